// Fixture model files for the model reader's tests: the source tree's fixtures, edits of them,
// and a texture bitmap to go with a textured model.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"
#include "tests/engine/texture_bitmap.h"
#include "tests/support/temp_dir.h"

// A model fixture of tests/engine/fixtures/models/, by its file name.
inline std::string modelFixturePath(const std::string& name) {
    return sourcePath("tests/engine/fixtures/models/" + name).string();
}

inline std::string modelFixture(const std::string& name) {
    std::ifstream in(modelFixturePath(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with its one occurrence of from replaced by to.
inline std::string edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture lacks: " << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "fixture has twice: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every model test works in a folder of its own (a load rewrites the dumps there), with the
// angle tables filled and a texture list of the game's size.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { fillAngleTables(); }

    // Loads the file as the object store does, with the given grid cell size.
    Object3D* load(const std::string& fileName, int gridCellSize = 40, const char* name = "M") {
        models_.push_back(std::make_unique<Object3D>(name, fileName.c_str(), Mat3(), Vec3(),
                                                     &textures, 0, gridCellSize, Vec3(), Vec3()));
        return models_.back().get();
    }
    // Writes the text as a model file in the test's folder and loads it.
    Object3D* loadText(const std::string& text, int gridCellSize = 40) {
        dir.write("model.qvd", text);
        return load("model.qvd", gridCellSize);
    }

    ScopedTempDir dir;
    TextureManager textures{TEXTURE_LIST_CAPACITY};

private:
    std::vector<std::unique_ptr<Object3D>> models_;
};

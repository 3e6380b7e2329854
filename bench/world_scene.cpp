// Reading the game's scenes for the benchmark, and their viewpoints.
#include "bench/world_scene.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/kit/mgl.h"

namespace {

// Continues an FNV-1a hash from h, so several calls chain into one value that depends on their
// order.
void mix(unsigned long long& h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

}  // namespace

// Any early return leaves loaded false and the fingerprint partial, so callers test loaded first.
// The folder must be absolute, since main has already moved to the scratch folder.
WorldScene::WorldScene(const std::string& folder) : fingerprint(14695981039346656037ull) {
    // Set before the first model is built, because its textures are looked up during construction.
    setenv("MGL_ROOT", folder.c_str(), 1);
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const char* files[] = {"city.qvd", "house1.qvd", "house2.qvd"};
    const char* names[] = {"LAB", "LAB2", "LAB3"};
    for (int scene = 0; scene < 3; ++scene) {
        const std::string path = folder + "/" + files[scene];
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        mix(fingerprint, bytes.data(), bytes.size());
        // No collision grid: drawing does not need one.
        models.push_back(std::make_unique<Object3D>(names[scene], path.c_str(), identity, Vec3(),
                                                    &textures, scene, -1, Vec3(), Vec3()));
        if (models.back()->loadFailed != 0) return;
    }
    // Runs after the loop because all three models share this texture list; entry order affects
    // the result.
    for (int i = 0; i < textures.count; ++i)
        mix(fingerprint, textures.entries[i]->bitmap->surface, 256 * 256);
    loaded = true;
}

// The last number indexes WorldScene::models: house2_hall's 2 picks the model read from
// house2.qvd.
const WorldViewpoint worldViewpoints[] = {
    {{"city_start", Vec3(100, 30, -100), 0, 0, 0x556c896bda20cd0bull}, 0},
    {{"city_street", Vec3(300, 80, -400), 200, -15, 0x481a86d9b233f3b6ull}, 0},
    {{"house1_hall", Vec3(225, 30, -150), 180, 0, 0xc25c25688705ec85ull}, 1},
    {{"house2_hall", Vec3(255, 30, -150), 180, 0, 0x4332acc3dc8eac33ull}, 2},
};
const int worldViewpointCount = sizeof(worldViewpoints) / sizeof(worldViewpoints[0]);
// Must change together with the frame hashes above, as main compares this first and stops on a
// mismatch.
const unsigned long long recordedWorldFingerprint = 0x7aecf318193be5b6ull;

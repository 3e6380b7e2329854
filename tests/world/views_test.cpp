// Views of the built world made with qvdview, as docs/world.md describes them: the start, a room in
// each house, a robot and a terminal close up. Each is written as a PNG beside the build
// (build/world-views/) and checked through its depth buffer: something is drawn in the middle
// of the view, at the distance the view is made from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"
#include "tests/world/game_folder.h"

namespace {

struct View {
    const char* name;
    const char* arguments;  // qvdview's arguments, models by bare name
    float nearest, farthest;  // the distance of what the middle of the view shows
};

const View kViews[] = {
    {"start", "--eye 100 30 -100 city.qvd", 100, 200},
    {"house1", "--eye 700 30 -480 --turn 200 house1.qvd frage.qvd --at 740 0 -645 r2d2.qvd --at 810 0 -760", 50, 600},
    {"house2", "--eye 300 30 -180 --turn 160 house2.qvd health30.qvd --at 228 0 -340", 50, 600},
    {"robot", "--eye 165 26 -100 --turn 163 city.qvd r2d2.qvd --at 150 0 -150 --orientation 0 0 1 0 1 0 -1 0 0", 40, 60},
    {"terminal", "--eye 70 130 -1372 --turn 180 city.qvd frage.qvd --at 70 100 -1430", 50, 65},
};

void PrintTo(const View& v, std::ostream* os) { *os << v.name; }

class QvdviewViews : public ::testing::TestWithParam<View> {};

TEST_P(QvdviewViews, DrawsTheViewWithSomethingAtItsDistanceInTheMiddle) {
    const View& v = GetParam();
    ScopedTempDir scratch;  // qvdview rewrites the model dump where it runs
    std::filesystem::path out = std::filesystem::path(ORVAN_BINARY_DIR) / "world-views";
    std::filesystem::create_directories(out);
    std::string png = (out / (std::string(v.name) + ".png")).string();
    std::string depth = (scratch.path() / "depth.bin").string();
    // Models and textures are found in the game folder through MGL_ROOT and the model paths.
    std::string args = v.arguments, withPaths;
    for (std::size_t at = 0; at < args.size();) {
        std::size_t end = args.find(' ', at);
        std::string word = args.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (word.size() > 4 && word.substr(word.size() - 4) == ".qvd") word = gameFile(word).string();
        withPaths += word + " ";
        at = end == std::string::npos ? args.size() : end + 1;
    }
    std::string command = "MGL_ROOT='" + std::string(ORVAN_GAME_DIR) + "' '" + builtProgram("qvdview") + "' " +
                          withPaths + "--out '" + png + "' --depth '" + depth + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 10000u);

    std::ifstream in(depth, std::ios::binary);
    std::vector<float> z(640 * 480);
    in.read(reinterpret_cast<char*>(z.data()), std::streamsize(z.size() * sizeof(float)));
    ASSERT_TRUE(in);
    for (float w : z) EXPECT_GT(w, 0.0f) << "every pixel of the view is drawn";
    float middle = z[240 * 640 + 320];
    ASSERT_GT(middle, 0.0f);
    EXPECT_GE(1 / middle, v.nearest);
    EXPECT_LE(1 / middle, v.farthest);
}

INSTANTIATE_TEST_SUITE_P(World, QvdviewViews, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<View>& info) { return std::string(info.param.name); });

}  // namespace

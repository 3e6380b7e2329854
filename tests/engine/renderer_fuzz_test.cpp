// Random viewers over random convex polygons, through the whole renderer: traversal, clipping,
// projection and both rasterisers. Under the sanitizers this shows that no view writes outside
// the frame and depth buffers and that nothing is undefined; and a second draw of a scene gives
// the same bytes, also with every depth added and with the other texel lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/angles.h"
#include "engine/face.h"
#include "engine/filling_type.h"
#include "engine/depth_steps.h"
#include "engine/mat3.h"
#include "engine/texel_lookup.h"
#include "game/globals.h"
#include "tests/engine/model_fixture.h"
#include "tests/engine/render_fixture.h"

namespace {

// Random numbers from a fixed engine, mapped by hand so that every library gives the same scene.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
    }
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }

private:
    std::mt19937 engine_;
};

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vec3 normalised(const Vec3& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vec3(v.x / l, v.y / l, v.z / l);
}

// A scene of convex polygons (ellipses cut into 3 to 12 corners) of sizes from a hand's width to
// thousands of units, in a random BSP tree with coplanar chains, every face textured or flat.
struct RandomScene {
    std::vector<std::unique_ptr<TestTexture>> textures;
    std::unique_ptr<Object3D> model;
    std::vector<Vec3> centres;

    RandomScene(Random& r, int polygonCount) {
        for (int t = 0; t < 3; ++t) {
            const int salt = t * 37;
            textures.push_back(std::make_unique<TestTexture>(
                [salt](int c, int row) { return ((c * 7) ^ (row * 3) ^ salt) | 1; }));
        }
        std::vector<Vec3> points;
        std::vector<ModelPolygon> polygons;
        std::vector<Face> faces;
        for (int i = 0; i < polygonCount; ++i) {
            const float size = std::pow(10.0f, r.uniform(-1.0f, 3.5f));
            const float spread = r.below(4) == 0 ? 6000.0f : 300.0f;
            const Vec3 c(r.uniform(-spread, spread), r.uniform(-spread, spread),
                         r.uniform(-spread, spread));
            const Vec3 n = normalised(Vec3(r.uniform(-1, 1), r.uniform(-1, 1), r.uniform(-1, 1) + 0.01f));
            const Vec3 helper = std::fabs(n.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            const Vec3 a = normalised(cross(n, helper));
            const Vec3 b = cross(n, a);
            const float ra = size * r.uniform(0.2f, 1.0f), rb = size * r.uniform(0.2f, 1.0f);
            const int corners = 3 + r.below(10);
            ModelPolygon p;
            p.face = i;
            const float turn = r.uniform(0.0f, 6.2831853f);
            for (int k = 0; k < corners; ++k) {
                const float angle = turn + 6.2831853f * static_cast<float>(k) / static_cast<float>(corners);
                const float ca = std::cos(angle) * ra, sb = std::sin(angle) * rb;
                p.corners.push_back(static_cast<int>(points.size()));
                points.emplace_back(c.x + a.x * ca + b.x * sb, c.y + a.y * ca + b.y * sb,
                                    c.z + a.z * ca + b.z * sb);
                p.texCoords.emplace_back(r.uniform(-2000, 2000), r.uniform(-2000, 2000), 1.0f);
            }
            polygons.push_back(p);
            centres.push_back(c);
            Face f;
            f.normal = n;
            if (r.below(3) != 0) {
                f.fillingType = AFFTEX_SHAD + r.below(3);
                f.texture = textures[static_cast<std::size_t>(r.below(3))]->bitmap();
            } else {
                f.fillingType = r.below(3);
                f.colour = r.below(1024);
            }
            faces.push_back(f);
        }
        // Node i holds polygon i. Each later node hangs below a random tree node, in a free
        // subtree slot or at the end of one of its two chains.
        std::vector<BspNode> nodes(static_cast<std::size_t>(polygonCount));
        std::vector<int> treeNodes{0};
        nodes[0].polygon = 0;
        for (int i = 1; i < polygonCount; ++i) {
            nodes[i].polygon = i;
            const int parent = treeNodes[static_cast<std::size_t>(r.below(static_cast<int>(treeNodes.size())))];
            BspNode& p = nodes[parent];
            switch (r.below(4)) {
                case 0:
                case 1:
                    if (p.frontTree == -1 || p.backTree == -1) {
                        (p.frontTree == -1 ? p.frontTree : p.backTree) = i;
                        treeNodes.push_back(i);
                        break;
                    }
                    [[fallthrough]];
                case 2: {
                    int at = parent;
                    while (nodes[at].frontList != -1) at = nodes[at].frontList;
                    nodes[at].frontList = i;
                    break;
                }
                default: {
                    int* link = &p.backList;
                    while (*link != -1) link = &nodes[*link].backList;
                    *link = i;
                }
            }
        }
        model = buildModel(points, polygons, faces, nodes);
    }
};

// A random view: turned and tilted by whole degrees, and sometimes rolled.
Mat3 randomView(Random& r) {
    Mat3 view(1, 0, 0, 0, 1, 0, 0, 0, 1);
    view.yaw(r.below(719) - 359);
    view.pitch(r.below(181) - 90);
    if (r.below(2) == 0) view.yaw(r.below(719) - 359);
    return view;
}

class RendererFuzz : public RenderTest {
protected:
    void SetUp() override {
        fillAngleTables();
        // The frame lies inside a larger block whose margins must stay untouched.
        block_.assign(kMargin + W * H + kMargin, kGuard);
        RenderTest::SetUp();
        frameBuffer = block_.data() + kMargin;
        std::memset(frameBuffer, 0, W * H);
    }
    void clear() {
        std::memset(frameBuffer, 0, W * H);
        std::fill(zBuffer, zBuffer + W * H, 0.0f);
        resetSpanBuffer();
    }
    bool marginsIntact() const {
        for (int i = 0; i < kMargin; ++i)
            if (block_[i] != kGuard || block_[kMargin + W * H + i] != kGuard) return false;
        return true;
    }
    static constexpr int kMargin = 4096;
    static constexpr std::uint8_t kGuard = 0xA7;
    std::vector<std::uint8_t> block_;
};

TEST_F(RendererFuzz, RandomViewersOverRandomConvexPolygons) {
    Random r(20261218);
    int paintedFrames = 0;
    for (int scene = 0; scene < 60; ++scene) {
        RandomScene s(r, 4 + r.below(24));
        for (int viewNumber = 0; viewNumber < 6; ++viewNumber) {
            const Mat3 view = randomView(r);
            // From afar, from inside the scene, or right at a polygon.
            Vec3 eye(r.uniform(-400, 400), r.uniform(-400, 400), r.uniform(-400, 400));
            if (viewNumber % 3 == 2) {
                const Vec3& c = s.centres[static_cast<std::size_t>(r.below(static_cast<int>(s.centres.size())))];
                eye = Vec3(c.x + r.uniform(-2, 2), c.y + r.uniform(-2, 2), c.z + r.uniform(-2, 2));
            }
            clear();
            drawModel(*s.model, view, eye);
            ASSERT_TRUE(marginsIntact()) << "scene " << scene << " view " << viewNumber;
            const std::vector<std::uint8_t> first(frameBuffer, frameBuffer + W * H);
            const std::vector<float> firstDepth(zBuffer, zBuffer + W * H);
            for (int y = 0; y < H; ++y) ASSERT_LE(usedSpanRecords[y], SPAN_RECORDS_PER_ROW);

            // Again, with every depth added, and with the other texel lookup where this
            // processor has both.
            const TexelLookup usual = texelLookup();
            const bool other = useTexelLookup(usual == TexelLookup::extracted
                                                  ? TexelLookup::shifted
                                                  : TexelLookup::extracted);
            useDepthSteps(false);
            clear();
            drawModel(*s.model, view, eye);
            useDepthSteps(true);
            useTexelLookup(usual);
            ASSERT_EQ(std::memcmp(first.data(), frameBuffer, W * H), 0)
                << "scene " << scene << " view " << viewNumber
                << ", drawn again with the depths added"
                << (other ? " and the other texel lookup" : "");
            ASSERT_EQ(std::memcmp(firstDepth.data(), zBuffer, sizeof(float) * W * H), 0);
            if (std::any_of(first.begin(), first.end(), [](std::uint8_t p) { return p != 0; }))
                ++paintedFrames;
        }
    }
    // The views must actually show something for the test to mean anything.
    EXPECT_GT(paintedFrames, 100);
}

TEST_F(RendererFuzz, PointsThatAreNotFiniteDrawNothingOutsideTheBuffers) {
    // A model file may give any number for a point, NaN and infinities included. Polygons in
    // plain view, facing the eye, with some corners spoilt.
    Random r(7);
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 3e38f};
    TestTexture texture([](int c, int row) { return (c + row) | 1; });
    int painted = 0;
    for (int scene = 0; scene < 40; ++scene) {
        std::vector<Vec3> points;
        std::vector<ModelPolygon> polygons;
        std::vector<Face> faces;
        std::vector<BspNode> nodes;
        const int count = 2 + r.below(6);
        for (int i = 0; i < count; ++i) {
            const Vec3 c(r.uniform(-10, 10), r.uniform(-10, 10), r.uniform(15, 40));
            const float radius = r.uniform(1, 8), tilt = r.uniform(-0.5f, 0.5f);
            const int corners = 3 + r.below(6);
            ModelPolygon p{{}, {}, i};
            for (int k = 0; k < corners; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(corners);
                p.corners.push_back(static_cast<int>(points.size()));
                points.emplace_back(c.x + radius * std::cos(a), c.y + radius * std::sin(a),
                                    c.z + radius * std::cos(a) * tilt);
                p.texCoords.emplace_back(r.uniform(0, 256), r.uniform(0, 256), 1.0f);
            }
            polygons.push_back(p);
            Face f;
            f.normal = Vec3(0, 0, -1);
            f.fillingType = r.below(2) == 0 ? FLAT_SHAD : PERSPTEX_SHAD;
            f.texture = texture.bitmap();
            f.colour = 1 + r.below(200);
            faces.push_back(f);
            nodes.push_back(bspNode(i, -1, i + 1 < count ? i + 1 : -1));
        }
        for (int k = 0; k < 1 + r.below(3); ++k) {
            Vec3& p = points[static_cast<std::size_t>(r.below(static_cast<int>(points.size())))];
            float* component = r.below(3) == 0 ? &p.x : (r.below(2) == 0 ? &p.y : &p.z);
            *component = values[r.below(6)];
        }
        auto model = buildModel(points, polygons, faces, nodes);
        clear();
        drawModel(*model, kCameraAxes, Vec3());
        ASSERT_TRUE(marginsIntact()) << "scene " << scene;
        if (std::any_of(frameBuffer, frameBuffer + W * H, [](std::uint8_t p) { return p != 0; }))
            ++painted;
    }
    EXPECT_GT(painted, 30);  // the sound polygons still show
}

}  // namespace

// The polygon renderer: screen vertices of corners, the fan of triangles, the per-draw
// projection cache, and the renderer's real-to-integer conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/face.h"
#include "engine/filling_type.h"
#include "engine/projection.h"
#include "engine/real_to_int.h"
#include "engine/renderer.h"
#include "tests/engine/model_fixture.h"
#include "tests/engine/render_fixture.h"

namespace {

TEST(ScreenVertex, FromAProjectedCorner) {
    Vec3 screen;
    project(Vec3(2, -1, 4), screen);
    const ScreenVertex v = toScreenVertex(screen, TexCoord(128, 64, 1));
    EXPECT_EQ(v.x, 480);
    EXPECT_EQ(v.y, 180);
    EXPECT_EQ(v.uOverZ, 32.0f);
    EXPECT_EQ(v.vOverZ, 16.0f);
    EXPECT_EQ(v.oneOverZ, 0.25f);

    struct Case {
        float x, y;
        int column, row;
    };
    const Case cases[] = {{639.99f, 479.99f, 639, 479}, {640.0f, 480.0f, 640, 480}, {0.5f, 0.0f, 0, 0}};
    for (const Case& c : cases) {
        const ScreenVertex s = toScreenVertex(Vec3(c.x, c.y, 1), TexCoord());
        EXPECT_EQ(s.x, c.column);
        EXPECT_EQ(s.y, c.row);
    }
}

TEST(RealToInt, ValuesThatDoNotFitGiveTheIndefiniteInteger) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float f : {2147483648.0f, -2147483904.0f, 1e20f, -1e20f, inf, -inf, nan}) {
        EXPECT_EQ(truncateToInt(f), INT32_MIN) << f;
        EXPECT_EQ(roundToInt(f), INT32_MIN) << f;
    }
    EXPECT_EQ(roundToInt(-2147483648.0f), INT32_MIN);  // fits exactly
    EXPECT_EQ(roundToInt(2147483520.0f), 2147483520);
    struct Case {
        float value;
        int truncated, rounded;
    };
    const Case cases[] = {{2.5f, 2, 2}, {3.5f, 3, 4}, {-2.5f, -2, -2}, {-1.7f, -1, -2}, {0.49f, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(truncateToInt(c.value), c.truncated) << c.value;
        EXPECT_EQ(roundToInt(c.value), c.rounded) << c.value;
    }
}

// A flat polygon of n corners on a circle at depth 10, fully on screen.
std::unique_ptr<Object3D> circleModel(int n) {
    std::vector<Vec3> points;
    ModelPolygon p;
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
        points.emplace_back(5.0f * std::cos(a), 5.0f * std::sin(a), 10.0f);
        p.corners.push_back(k);
    }
    Face f;
    f.fillingType = FLAT_SHAD;
    f.colour = 9;
    f.normal = Vec3(0, 0, -1);
    return buildModel(points, {p}, {f}, {bspNode(0)});
}

using PolygonRenderer = RenderTest;

TEST_F(PolygonRenderer, PolygonOfNCornersIsAFanOfNMinusTwoTriangles) {
    for (int n : {3, 4, 7, 50}) {
        auto m = circleModel(n);
        const long locks = MGL_lockCount();
        drawModel(*m, kCameraAxes, Vec3());
        EXPECT_EQ(MGL_lockCount() - locks, n - 2) << n;  // each drawn triangle locks once
        EXPECT_GT(paintedCount(), 0u);
    }
    // Fewer than three corners left after clipping draw nothing.
    auto m = circleModel(3);
    for (int corners : {0, 1, 2}) {
        m->workPolygonB->vertexCount = corners;
        m->workPolygonB->faceId = 0;
        for (int k = 0; k < corners; ++k) {
            m->workPolygonB->vertexIndices[k] = k;
            m->generatedFlagsB[k] = 0;
        }
        const long locks = MGL_lockCount();
        m->drawPolygon(m->workPolygonB, m->generatedFlagsB);
        EXPECT_EQ(MGL_lockCount(), locks);
    }
}

TEST_F(PolygonRenderer, ModelPointsAreProjectedOncePerDraw) {
    auto m = circleModel(4);
    drawModel(*m, kCameraAxes, Vec3());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m->pointProjected[i], 1);
        Vec3 screen;
        project(m->cameraPoints[i], screen);
        EXPECT_EQ(m->screenPoints[i].x, screen.x);
        EXPECT_EQ(m->screenPoints[i].y, screen.y);
    }
    // A cached projection is used as it stands: move every cached corner 100 columns right.
    const std::vector<int> before = paintedBox();
    clearFrame();
    for (int i = 0; i < 4; ++i) {
        m->pointTransformed[i] = 0;
        m->screenPoints[i].x += 100.0f;
    }
    m->drawBspTree(0);
    const std::vector<int> moved = paintedBox();
    EXPECT_NEAR(moved[0], before[0] + 100, 1);
    EXPECT_NEAR(moved[2], before[2] + 100, 1);
    EXPECT_EQ(moved[1], before[1]);
}

TEST_F(PolygonRenderer, OnlyPointsOfDrawnPolygonsAreTransformed) {
    // Two triangles sharing points 1 and 2; the second is seen from behind and not drawn.
    std::vector<Vec3> points{{0, 0, 10}, {4, 0, 10}, {0, 4, 10}, {4, 4, 10}};
    Face front, back;
    front.normal = Vec3(0, 0, -1);
    back.normal = Vec3(0, 0, 1);
    auto m = buildModel(points, {{{0, 1, 2}, {}, 0}, {{1, 3, 2}, {}, 1}}, {front, back},
                        {bspNode(0, -1, 1), bspNode(1)});
    // Eye at (1, 2, −3) in the model, looking along z: camera = model − eye.
    drawModel(*m, kCameraAxes, Vec3(1, 2, -3));
    const int transformed[4] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m->pointTransformed[i], transformed[i]) << i;
    EXPECT_EQ(m->cameraPoints[1].x, 3.0f);
    EXPECT_EQ(m->cameraPoints[1].y, -2.0f);
    EXPECT_EQ(m->cameraPoints[1].z, 13.0f);
}

TEST_F(PolygonRenderer, GeneratedCornersAreProjectedEachTime) {
    // A square that the left edge of the view cuts: its clipped corners are generated.
    std::vector<Vec3> points{{-20, -2, 10}, {2, -2, 10}, {2, 2, 10}, {-20, 2, 10}};
    ModelPolygon p{{0, 1, 2, 3}, {}, 0};
    Face f;
    f.colour = 4;
    f.normal = Vec3(0, 0, -1);
    auto m = buildModel(points, {p}, {f}, {bspNode(0)});
    drawModel(*m, kCameraAxes, Vec3());
    // Columns 0 to 383 (x = 2 at depth 10 is column 384), rows 192 to 287.
    EXPECT_EQ(paintedBox(), (std::vector<int>{0, 192, 383, 287}));
    EXPECT_EQ(m->pointProjected[0], 0);  // clipped away, never projected
    EXPECT_EQ(m->pointProjected[1], 1);
}

TEST_F(PolygonRenderer, GrazingTexturedFaceNearTheHorizonDrawsSafely) {
    // A floor seen almost edge-on, reaching far beyond the far plane: 1/z runs down to almost
    // 0 across rows and the runs' ends extrapolate past it.
    TestTexture texture([](int c, int r) { return (c + r) | 1; });
    std::vector<Vec3> points{{-9000, 1, 0.02f}, {9000, 1, 0.02f}, {9000, 1, 9000}, {-9000, 1, 9000}};
    ModelPolygon p{{0, 1, 2, 3}, {{0, 0, 1}, {1e6f, 0, 1}, {1e6f, 1e6f, 1}, {0, 1e6f, 1}}, 0};
    Face f;
    f.fillingType = PERSPTEX_SHAD;
    f.texture = texture.bitmap();
    f.normal = Vec3(0, -1, 0);
    auto m = buildModel(points, {p}, {f}, {bspNode(0)});
    drawModel(*m, kCameraAxes, Vec3());
    EXPECT_GT(paintedCount(), 0u);
    EXPECT_EQ(pixel(320, 239), 0);  // above the horizon nothing
}

}  // namespace

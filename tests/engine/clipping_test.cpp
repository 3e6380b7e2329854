// Projection and frustum clipping: the planes' inside tests, edge crossings with their texture
// coordinates, the polygon clip of a model's work polygons and the shot beam's segment clip.
#include <gtest/gtest.h>

#include "engine/clipping.h"
#include "engine/drawing_state.h"
#include "engine/object3d.h"
#include "engine/projection.h"
#include "tests/engine/model_fixture.h"

namespace {

// Compares component by component with an absolute tolerance. The default of 1e-3 still suits the
// far plane, where neighbouring floats near 5000 lie about 0.0005 apart.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Projection, MapsCameraSpaceOntoTheScreen) {
    struct Case {
        Vec3 p, screen;
    };
    // The screen centre is (320, 240), positive y runs downwards, and the third component becomes
    // 1/z. For (1, -1, 2), 1/z is 0.5, so x is 320 + 1 · 160 = 480 and y is 240 - 1 · 120 = 120.
    const Case cases[] = {
        {{1, -1, 2}, {480, 120, 0.5f}},
        {{2, -1, 4}, {480, 180, 0.25f}},
        {{0, 0, 1}, {320, 240, 1}},
        {{-3, 3, 3}, {0, 480, 1.0f / 3.0f}},
        // 1/z and then the scale 1/z · 320 are rounded to float before the scale multiplies x:
        // x/z = −0.75 lands a hair left of column 80.
        {{-2.25f, 0, 3}, {80.0f - 1.0f / 65536.0f, 240, 1.0f / 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.x);
        Vec3 out;
        project(c.p, out);
        // Compared exactly, without a tolerance, so a change in the order of the roundings shows
        // up here.
        EXPECT_EQ(out.x, c.screen.x);
        EXPECT_EQ(out.y, c.screen.y);
        EXPECT_EQ(out.z, c.screen.z);
    }
    // Input and output may be the same vector, so x, y and z must be read before they are
    // overwritten. With z already replaced by 0.5, x would come out as 320 + 320 / 0.5 = 960
    // instead of 480.
    Vec3 inPlace(1, -1, 2);
    project(inPlace, inPlace);
    EXPECT_EQ(inPlace.x, 480.0f);
    EXPECT_EQ(inPlace.y, 120.0f);
}

TEST(Clipping, PointsOnAPlaneAreOutsideIt) {
    struct Case {
        Vec3 p;
        int plane;
        bool inside;
    };
    // The tests are strict: a point is inside when 0.01 < z < 5000, |x| < z and |y| < z. The
    // numbers 6 and -1 name no plane, and for them the answer is false.
    const Case cases[] = {
        {{0, 0, 0.01f}, NEAR_PLANE, false},  {{0, 0, 0.0101f}, NEAR_PLANE, true},
        {{0, 0, 5000}, FAR_PLANE, false},    {{0, 0, 4999}, FAR_PLANE, true},
        {{2, 0, 2}, RIGHT_PLANE, false},     {{1.9f, 0, 2}, RIGHT_PLANE, true},
        {{-2, 0, 2}, LEFT_PLANE, false},     {{-1.9f, 0, 2}, LEFT_PLANE, true},
        {{0, -2, 2}, TOP_PLANE, false},      {{0, -1.9f, 2}, TOP_PLANE, true},
        {{0, 2, 2}, BOTTOM_PLANE, false},    {{0, 1.9f, 2}, BOTTOM_PLANE, true},
        {{0, 0, 1}, 6, false},               {{0, 0, 1}, -1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(insidePlane(c.p, c.plane), c.inside) << c.plane;
}

TEST(Clipping, EdgeCrossingCarriesItsTextureCoordinate) {
    const Vec3 a(0, 0, -10), b(0, 0, 10);
    const TexCoord ta(0, 256, 1), tb(0, 0, 1);
    // The crossing's texture coordinate comes back through this shared variable, not through a
    // parameter. It starts at values that differ from the expected u and v, so a call that left it
    // alone would be noticed.
    clipTexCoord = TexCoord(7, 7, 1);
    Vec3 out;
    // The edge runs from outside to inside here. The crossing lies (0.01 + 10) / 20 = 0.5005 of
    // the way along, so v is 256 · (1 - 0.5005) = 127.872.
    clipEdge(&a, &ta, &b, &tb, NEAR_PLANE, &out);
    expectNear(out, Vec3(0, 0, 0.01f), 1e-5f);
    EXPECT_NEAR(clipTexCoord.u, 0.0f, 1e-4f);
    EXPECT_NEAR(clipTexCoord.v, 127.872f, 1e-3f);
    EXPECT_EQ(clipTexCoord.w, 1.0f);

    // A crossing of a side plane lands on the screen's edge: right column 640, left column 0,
    // bottom row 480, top row 0; a quarter of the way along these edges, with the texture
    // coordinate a quarter of the way too.
    struct Crossing {
        Vec3 outside;
        int plane;
        float screenX, screenY;
    };
    const Vec3 in(0, 0, 10);
    const Crossing crossings[] = {{{40, 0, 10}, RIGHT_PLANE, 640, 240},
                                  {{-40, 0, 10}, LEFT_PLANE, 0, 240},
                                  {{0, 40, 10}, BOTTOM_PLANE, 320, 480},
                                  {{0, -40, 10}, TOP_PLANE, 320, 0}};
    for (const Crossing& c : crossings) {
        Vec3 screen;
        // Now the inside point comes first, the opposite direction to the call above. For the
        // right plane x reaches z at (10, 0, 10), which projects to 320 + 10 · 32 = 640, and v is
        // 256 - 64 = 192.
        clipEdge(&in, &ta, &c.outside, &tb, c.plane, &out);
        project(out, screen);
        EXPECT_NEAR(screen.x, c.screenX, 1e-3f) << c.plane;
        EXPECT_NEAR(screen.y, c.screenY, 1e-3f) << c.plane;
        EXPECT_NEAR(clipTexCoord.v, 192.0f, 1e-3f) << c.plane;
    }

    // An unknown plane changes nothing.
    Vec3 untouched(1, 2, 3);
    clipTexCoord = TexCoord(5, 6, 1);
    clipEdge(&a, &ta, &b, &tb, 6, &untouched);
    EXPECT_EQ(untouched.x, 1.0f);
    EXPECT_EQ(clipTexCoord.u, 5.0f);
}

TEST(Clipping, SegmentKeepsOnlyWhatItsStartAllows) {
    struct Case {
        const char* name;
        Vec3 a, b;
        int plane;
        int kept;
        Vec3 bAfter;
    };
    // The return value is 1 for a kept segment and 0 for a dropped one. A start outside the plane
    // drops the segment even if its end is inside, and an end outside is moved to the crossing:
    // from (20, 0, 10) to (10, 0, 10) at the right plane.
    const Case cases[] = {
        {"both inside", {0, 0, 1}, {0, 0, 9}, NEAR_PLANE, 1, {0, 0, 9}},
        {"both outside", {0, 0, -1}, {0, 0, -9}, NEAR_PLANE, 0, {0, 0, -9}},
        {"end outside moves", {0, 0, 10}, {0, 0, -10}, NEAR_PLANE, 1, {0, 0, 0.01f}},
        {"start outside drops", {0, 0, -10}, {0, 0, 10}, NEAR_PLANE, 0, {0, 0, 10}},
        {"right edge", {0, 0, 10}, {20, 0, 10}, RIGHT_PLANE, 1, {10, 0, 10}},
        {"far plane", {0, 0, 10}, {0, 0, 6000}, FAR_PLANE, 1, {0, 0, 5000}},
        {"unknown plane", {0, 0, 1}, {0, 0, 2}, 9, 0, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        Vec3 a = c.a, b = c.b;
        EXPECT_EQ(clipSegment(&a, &b, c.plane), c.kept) << c.name;
        // Checked for dropped segments too: their end must stay as it was. The start is not moved
        // in either case.
        expectNear(b, c.bAfter);
        EXPECT_EQ(a.x, c.a.x);
        EXPECT_EQ(a.z, c.a.z);
    }
}

// A model whose camera-space points are given directly.
class PolygonClip : public testing::Test {
protected:
    void SetUp() override {
        model = buildModel({{0, 0, 10}, {10, 0, 10}, {0, 0, -10}},
                           {{{0, 1, 2}, {{0, 0, 1}, {256, 0, 1}, {0, 256, 1}}, 0}}, {Face()},
                           {bspNode(0)});
        // No camera transform runs in these tests, so the points are copied unchanged to where
        // clipPolygon reads them.
        for (int i = 0; i < 3; ++i) model->cameraPoints[i] = model->points[i];
    }
    std::unique_ptr<Object3D> model;
};

TEST_F(PolygonClip, TriangleThroughTheNearPlaneBecomesAQuadrilateral) {
    Object3D& m = *model;
    // clipPolygon appends its new vertices from this count onwards and does not reset it, so it
    // has to be zeroed before a polygon's first plane, but not between planes.
    m.generatedCount = 0;
    // Null flags mean that the corners are the model's own points, as they are before any plane
    // has cut the polygon.
    m.clipPolygon(&m.polygons[0], nullptr, m.workPolygonA, m.generatedFlagsA, NEAR_PLANE);
    const Polygon& out = *m.workPolygonA;
    ASSERT_EQ(out.vertexCount, 4);
    EXPECT_EQ(out.faceId, 0);
    EXPECT_EQ(m.generatedCount, 2);
    // Generated corner 0, corner 0, corner 1, generated corner 1.
    const int flags[4] = {1, 0, 0, 1};
    // A flag of 1 makes the index point into generatedVertices, 0 into cameraPoints. The order
    // shows that the closing edge from corner 2 to corner 0 is handled first, which is why its
    // crossing leads the list.
    const int indices[4] = {0, 0, 1, 1};
    const TexCoord tex[4] = {{0, 127.872f, 1}, {0, 0, 1}, {256, 0, 1}, {128.128f, 127.872f, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m.generatedFlagsA[k], flags[k]) << k;
        EXPECT_EQ(out.vertexIndices[k], indices[k]) << k;
        EXPECT_NEAR(out.texCoords[k].u, tex[k].u, 1e-3f) << k;
        EXPECT_NEAR(out.texCoords[k].v, tex[k].v, 1e-3f) << k;
        EXPECT_EQ(out.texCoords[k].w, 1.0f);
    }
    expectNear(m.generatedVertices[0], Vec3(0, 0, 0.01f), 1e-5f);
    // On the edge from corner 1 to corner 2 the crossing is 9.99 / 20 = 0.4995 of the way along,
    // giving x = 10 · 0.5005 = 5.005 and u = 256 · 0.5005 = 128.128.
    expectNear(m.generatedVertices[1], Vec3(5.005f, 0, 0.01f), 1e-4f);

    // The next plane reads the generated corners through their flags.
    m.clipPolygon(m.workPolygonA, m.generatedFlagsA, m.workPolygonB, m.generatedFlagsB, FAR_PLANE);
    // Nothing reaches the far plane, so the corners pass through with their flags and no further
    // vertex is generated.
    EXPECT_EQ(m.workPolygonB->vertexCount, 4);
    EXPECT_EQ(m.generatedFlagsB[0], 1);
    EXPECT_EQ(m.generatedFlagsB[3], 1);
    EXPECT_EQ(m.generatedCount, 2);
}

TEST_F(PolygonClip, PolygonWhollyOutsideLeavesNoCorners) {
    Object3D& m = *model;
    for (int i = 0; i < 3; ++i) m.cameraPoints[i] = Vec3(static_cast<float>(i), 0, -1);
    m.generatedCount = 0;
    m.clipPolygon(&m.polygons[0], nullptr, m.workPolygonA, m.generatedFlagsA, NEAR_PLANE);
    EXPECT_EQ(m.workPolygonA->vertexCount, 0);
    // An empty polygon must stay empty through the remaining planes without generating vertices.
    for (int plane = FAR_PLANE; plane <= BOTTOM_PLANE; ++plane) {
        m.clipPolygon(m.workPolygonA, m.generatedFlagsA, m.workPolygonB, m.generatedFlagsB, plane);
        EXPECT_EQ(m.workPolygonB->vertexCount, 0);
        // The output becomes the next plane's input. Polygon and flags have to be swapped
        // together, or indices would be looked up in the wrong vertex array.
        std::swap(m.workPolygonA, m.workPolygonB);
        std::swap(m.generatedFlagsA, m.generatedFlagsB);
    }
    EXPECT_EQ(m.generatedCount, 0);
}

TEST(PolygonClipCapacity, ClipThatWouldPassTheWorkArraysDropsThePolygon) {
    // 100 corners alternately in front of and behind the near plane: clipped, they would need
    // 150 corners.
    std::vector<Vec3> points;
    for (int i = 0; i < 100; ++i) points.emplace_back(static_cast<float>(i), 0, i % 2 == 0 ? 1 : -1);
    // The model's single triangle just makes it valid to build; the hundred-corner polygon is
    // written straight into work polygon A below.
    auto model = buildModel(points, {{{0, 1, 2}, {}, 0}}, {Face()}, {bspNode(0)});
    Object3D& m = *model;
    for (int i = 0; i < 100; ++i) {
        m.cameraPoints[i] = points[i];
        m.workPolygonA->vertexIndices[i] = i;
        m.generatedFlagsA[i] = 0;
    }
    m.workPolygonA->vertexCount = 100;
    m.workPolygonA->faceId = 0;
    m.generatedCount = 0;
    m.clipPolygon(m.workPolygonA, m.generatedFlagsA, m.workPolygonB, m.generatedFlagsB, NEAR_PLANE);
    EXPECT_EQ(m.workPolygonB->vertexCount, 0);
    // Vertices may already have been generated when the polygon is dropped, so the count need not
    // return to 0, but it must stay within the capacity.
    EXPECT_LE(m.generatedCount, WORK_POLYGON_CAPACITY);

    // A polygon that needs two more generated vertices when 99 are in use is dropped too.
    m.cameraPoints[0] = Vec3(0, 0, 1);
    m.cameraPoints[1] = Vec3(1, 0, 1);
    m.cameraPoints[2] = Vec3(0, 0, -1);
    // Corner 2 alone is behind the plane, so the edges 1-2 and 2-0 are both cut. The result would
    // have just four corners: here it is the room for generated vertices that runs out, not the
    // room for corners.
    m.generatedCount = 99;
    m.clipPolygon(&m.polygons[0], nullptr, m.workPolygonB, m.generatedFlagsB, NEAR_PLANE);
    EXPECT_EQ(m.workPolygonB->vertexCount, 0);
    EXPECT_LE(m.generatedCount, WORK_POLYGON_CAPACITY);
}

}  // namespace

// The frustum test that lets the BSP traversal pass polygons by the six clip stages: it may call a
// polygon inside or outside only where the stages would pass it on unchanged or leave it no
// corners, since the traversal then draws the polygon as it stands or not at all.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clipping.h"
#include "engine/object3d.h"
#include "engine/polygon.h"
#include "tests/engine/model_fixture.h"

namespace {

// The traversal's six clip stages, from the model's polygon 0 into workPolygonB.
Polygon& clipThroughTheFrustum(Object3D& m) {
    m.generatedCount = 0;
    return clipToFrustum(m, m.polygons[0]);
}

TEST(FrustumSide, CallsAPolygonInsideOrOutsideOnlyWhereTheClipStagesAgree) {
    struct Case {
        const char* what;
        std::vector<Vec3> corners;  // in camera space
        FrustumSide side;
    };
    const Case cases[] = {
        {"wholly inside", {{-1, -1, 10}, {1, -1, 10}, {0, 1, 10}}, FrustumSide::INSIDE},
        {"behind the viewer", {{-1, -1, -5}, {1, -1, -5}, {0, 1, 0.01f}}, FrustumSide::OUTSIDE},
        {"beyond the far plane", {{0, 0, 5000}, {1, 0, 6000}, {0, 1, 7000}}, FrustumSide::OUTSIDE},
        {"right of the screen", {{20, 0, 10}, {30, 0, 10}, {20, 5, 10}}, FrustumSide::OUTSIDE},
        {"below the screen", {{0, 20, 10}, {1, 20, 10}, {0, 30, 10}}, FrustumSide::OUTSIDE},
        {"on the right plane", {{10, 0, 10}, {10, 1, 10}, {10, 0, 11}}, FrustumSide::CROSSING},
        {"across the right edge", {{5, 0, 10}, {20, 0, 10}, {5, 5, 10}}, FrustumSide::CROSSING},
        {"one corner on an edge", {{-1, 0, 10}, {10, 0, 10}, {0, 5, 10}}, FrustumSide::CROSSING},
        // Right of the screen, but first cut by the near plane: the cut makes new corners, so
        // only the stages can tell what remains.
        {"through the near plane, right of the screen",
         {{20, 0, 10}, {30, 0, 10}, {20, 5, -10}},
         FrustumSide::CROSSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.corners.size());
        std::vector<int> indices;
        for (int k = 0; k < n; ++k) indices.push_back(k);
        auto model = buildModel(c.corners, {{indices, {}, 0}}, {Face()}, {bspNode(0)});
        Object3D& m = *model;
        for (int k = 0; k < n; ++k) m.cameraPoints[k] = c.corners[static_cast<std::size_t>(k)];

        EXPECT_EQ(frustumSide(m, m.polygons[0]), c.side);
        const Polygon& clipped = clipThroughTheFrustum(m);
        if (c.side == FrustumSide::OUTSIDE) {
            EXPECT_EQ(clipped.vertexCount, 0);
        }
        if (c.side == FrustumSide::INSIDE) {
            ASSERT_EQ(clipped.vertexCount, n);
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(clipped.vertexIndices[k], k);
                EXPECT_EQ(m.generatedFlagsB[k], 0);
            }
            EXPECT_EQ(m.generatedCount, 0);
        }
    }
}

TEST(FrustumSide, APolygonOfMoreCornersThanAWorkPolygonIsLeftToTheClipStages) {
    std::vector<Vec3> points;
    std::vector<int> indices;
    for (int k = 0; k <= WORK_POLYGON_CAPACITY; ++k) {
        points.emplace_back(0.001f * static_cast<float>(k), 0.0f, 10.0f);
        indices.push_back(k);
    }
    auto model = buildModel(points, {{indices, {}, 0}}, {Face()}, {bspNode(0)});
    for (std::size_t k = 0; k < points.size(); ++k) model->cameraPoints[k] = points[k];
    EXPECT_EQ(frustumSide(*model, model->polygons[0]), FrustumSide::CROSSING);
}

}  // namespace

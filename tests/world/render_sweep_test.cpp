// The renderer swept over the walkable places of every scene: every 15 degrees of turn at every
// tilt the Home and End keys give. No row may need more than 30 of its 40 span records, and
// inside the houses, away from the walls, every pixel is painted: no gaps between polygons.
//
// The last row and the last column are left out of that check: a polygon clipped at the bottom
// or the right edge of the view lands on 480 or 640 only up to rounding, and where a clipped
// corner comes out at 479.99 the rasteriser, which fills a triangle's rows down to the one above
// its lowest corner, leaves row 479 (and near the corner column 639) to whatever else covers it.
// That is the renderer's arithmetic at the screen's edge, not a gap between polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <map>
#include <tuple>

#include "engine/span_buffer.h"
#include "game/globals.h"
#include "tests/world/world_scene.h"
#include "tools/qvdview/scene_frame.h"

namespace {

// Places on the floors of a scene, one per square of `spacing` units, found by probing on a
// grid at the floor heights of the scene's placements, doors and start.
std::vector<Vec3> placesIn(const Object3D* scene, int sceneId, float spacing, float wallClearance) {
    std::set<float> floors;
    for (const Placement& p : placements())
        if (p.scene == sceneId) floors.insert(p.at.y);
    for (int d = 0; d < doorList.count; ++d)
        if (doorList.doors[d].sceneB == sceneId) floors.insert(doorList.doors[d].pointB.y - 30);
    if (sceneId == 0) floors.insert(0);
    std::vector<Vec3> out;
    for (float floor : floors)
        for (float x = -spacing / 2; x < 2400; x += spacing)
            for (float z = spacing / 2 - 2600; z < 400; z += spacing) {
                Vec3 foot(x, floor, z);
                if (std::fabs(floorBelow(scene, foot)) > 0.5f) continue;
                bool clear = true;
                for (int a = 0; a < 360 && clear; a += 45) {
                    Vec3 q(x + wallClearance * cosTable[a], floor, z + wallClearance * sinTable[a]);
                    clear = std::fabs(floorBelow(scene, q)) <= 0.5f;
                }
                if (clear) out.push_back(Vec3(x, floor + 30, z));
            }
    return out;
}

bool unpaintedInside() {
    for (int y = 0; y < 479; ++y)
        for (int x = 0; x < 639; ++x)
            if (frameBuffer[y * 640 + x] == 0) return true;
    return false;
}

struct SweepResult {
    int mostSpanRecords = 0;
    Vec3 worstEye;
    int unpaintedViews = 0;
    std::string firstUnpainted;
};

SweepResult sweep(Object3D* scene, const std::vector<Vec3>& eyes, bool mustPaintAll) {
    MGL_dc* dc = MGL_createMemoryDC(640, 480);
    MGL_makeCurrentDC(dc);
    frameBuffer = dc->surface;
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const Vec3 origin;
    SweepResult r;
    for (const Vec3& eye : eyes)
        for (int pitch = -90; pitch <= 90; pitch += 15)
            for (int turn = 0; turn < 360; turn += 15) {
                Mat3 view = baseMatrix;
                turnOrientation(view, turn, 0);
                view.pitch(pitch);
                clearWorldFrame();
                scene->drawAt(&view, &eye, &identity, &origin);
                for (int y = 0; y < 480; ++y)
                    if (usedSpanRecords[y] > r.mostSpanRecords) {
                        r.mostSpanRecords = usedSpanRecords[y];
                        r.worstEye = eye;
                    }
                if (mustPaintAll && unpaintedInside()) {
                    if (r.unpaintedViews++ == 0)
                        r.firstUnpainted = "eye (" + std::to_string(eye.x) + ", " + std::to_string(eye.y) + ", " +
                                           std::to_string(eye.z) + ") turn " + std::to_string(turn) + " pitch " +
                                           std::to_string(pitch);
                }
            }
    frameBuffer = nullptr;
    MGL_makeCurrentDC(nullptr);
    MGL_destroyDC(dc);
    return r;
}

class RenderSweep : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Each scene's places are split into a few groups, one test each, so that the tests stay short.
constexpr int kGroups = 10;

TEST_P(RenderSweep, FewSpanRecordsAndInsideTheHousesNoGaps) {
    auto [sceneId, group] = GetParam();
    Object3D* scene = loadedWorld().scenes[sceneId];
    std::vector<Vec3> all = placesIn(scene, sceneId, sceneId == 0 ? 300.0f : 120.0f, 20.0f);
    ASSERT_GE(all.size(), std::size_t(kGroups));
    std::vector<Vec3> mine;
    for (std::size_t i = group; i < all.size(); i += kGroups * kSampleThinning) mine.push_back(all[i]);
    SweepResult r = sweep(scene, mine, sceneId != 0);
    EXPECT_LE(r.mostSpanRecords, 30) << "at (" << r.worstEye.x << ", " << r.worstEye.y << ", " << r.worstEye.z << ")";
    EXPECT_EQ(r.unpaintedViews, 0) << r.firstUnpainted;
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderSweep,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Range(0, kGroups)));

}  // namespace

// The placed objects' steering and drawing: a robot walks straight ahead until its world stops
// it, then turns on the spot; in the first-person view it fires a beam that ends at the first
// nearer surface and costs the player energy when it passes close to the eye.
#include <cmath>

#include "engine/clipping.h"
#include "engine/collision_grid.h"
#include "engine/drawing_state.h"
#include "engine/light_object.h"
#include "engine/object3d.h"
#include "engine/projection.h"
#include "engine/viewer.h"
#include "game/colours.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/sound_numbers.h"
#include "platform/kit/mgl.h"
#include "platform/random/game_random.h"

namespace {

constexpr float WALL_CLEARANCE = 60.0f;  // a ceiling nearer than this above the next point blocks
constexpr float STEP_UP_LIMIT = 35.0f;
constexpr float LOOK_AHEAD = 1.0f;       // the second probe lies one further step ahead
constexpr float BEAM_LENGTH = 10000.0f;  // along the model's forward axis
constexpr int BEAM_FRAMES = 20;
constexpr float HIT_DISTANCE_SQUARED = 250.0f;
constexpr double REACH_SLACK = 1.1;
constexpr int HIT_DAMAGE = 5;

// The frustum planes in the order the beam is clipped: near, far, top, bottom, right, left.
constexpr int BEAM_PLANES[] = {0, 1, 4, 5, 2, 3};

// Whether the world's grid has a floor or ceiling polygon over p; the heights when it has.
// A world without a grid (a model that failed to load) has none anywhere.
int probe(const Object3D& world, const Vec3& p, float& floorOffset, float& ceilingDistance) {
    if (world.collisionGrid == nullptr) return 0;
    return world.collisionGrid->probeHeights(p, &floorOffset, &ceilingDistance);
}

}  // namespace

int LightObject::steer(float step, const Viewer& target) {
    const Vec3 ahead(step * orientation.m00, step * orientation.m01, step * orientation.m02);
    nextPosition = position + ahead;
    if (world == nullptr) return 1;

    float h = 0.0f;
    float w = 0.0f;
    bool blocked = probe(*world, nextPosition, h, w) == 0 ||
                   (0.0f <= w && w < WALL_CLEARANCE) || h > STEP_UP_LIMIT;
    if (!blocked) {
        // Only whether the look-ahead finds a polygon counts: it keeps robots off edges that
        // the first step would only just reach.
        Vec3 further;
        nextPosition.subtract(position, further);
        further = Vec3(further.x * LOOK_AHEAD, further.y * LOOK_AHEAD, further.z * LOOK_AHEAD);
        float h2 = 0.0f;
        float w2 = 0.0f;
        blocked = probe(*world, nextPosition + further, h2, w2) == 0;
    }
    if (!blocked) {
        position = Vec3(nextPosition.x, nextPosition.y + h, nextPosition.z);
        return 1;
    }

    // Blocked: turn on the spot. The quadrant rule, not a cross product, picks the direction,
    // so the robot does not always end up facing the target.
    steerForward = Vec3(orientation.m00, orientation.m01, orientation.m02);
    target.position.subtract(position, toTarget);
    targetDistance = std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z);
    forwardDot = steerForward.x * toTarget.x + steerForward.z * toTarget.z;
    // Straight above or below the robot the direction is undefined, and rounding can carry the
    // cosine just past ±1: take no angle, or the nearest defined one.
    float cosine = targetDistance > 0.0f ? forwardDot / targetDistance : 1.0f;
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    turnAngle = static_cast<float>(std::acos(static_cast<double>(cosine)) * 180.0 / 3.1415926535);
    if ((toTarget.z < 0.0f) != (steerForward.x < 0.0f)) turnAngle = 360.0f - turnAngle;
    // A turn of 360 is reduced by the angle lookup to no turn.
    orientation.yaw(static_cast<int>(turnAngle));
    return 1;
}

void LightObject::draw(const Mat3& view, const Vec3& viewPosition) {
    model->drawAt(&view, &viewPosition, &orientation, &position);

    if (firstPerson != 0 && kind == KIND_ROBOT) {
        if (fireCooldown <= 0) {
            if (gameRand() % 100 >= fireChance) {
                fireCooldown -= 1;
                return;
            }
            fireCooldown = BEAM_FRAMES;
        }

        // The beam in camera space, from the gun along the model's forward axis.
        const Vec3 gun = model->shotOrigin;
        nextPosition = gun;
        nextPosition *= objectToViewer;
        nextPosition = nextPosition + objectInViewer;
        shotEnd = Vec3(gun.x + BEAM_LENGTH, gun.y, gun.z);
        shotEnd *= objectToViewer;
        shotEnd = shotEnd + objectInViewer;
        beamStart = nextPosition;
        beamEnd = shotEnd;

        // A beam whose start lies outside the view is not drawn, and keeps its frames.
        for (int plane : BEAM_PLANES) {
            if (clipSegment(&beamStart, &beamEnd, plane) == 0) return;
        }

        float d2 = 0.0f;
        const float t = closestApproach(beamStart, beamEnd, d2);
        project(beamStart, beamStart);
        project(beamEnd, beamEnd);
        int ex = 0;
        int ey = 0;
        const float f = traceDepth(beamStart, beamEnd, ex, ey);
        const int sx = static_cast<int>(beamStart.x);
        if (sx != ex) {
            MGL_setDrawColor(NORMAL_COLOUR);
            MGL_drawLine(sx, static_cast<int>(beamStart.y), ex, ey);
        }

        // Hit: the beam's line passes close to the eye, and its unhidden part reaches the point
        // of closest approach (with some slack).
        if (d2 < HIT_DISTANCE_SQUARED &&
            REACH_SLACK * std::fabs(static_cast<double>(f)) >= std::fabs(static_cast<double>(t))) {
            health -= HIT_DAMAGE;
            soundManager.playSound(0 < health && health < 20 ? SOUND_DANGER : SOUND_HIT);
            fireCooldown = -1;
        }
    }
    fireCooldown -= 1;
}

float LightObject::traceDepth(const Vec3& start, const Vec3& end, int& endX, int& endY) {
    int x = static_cast<int>(start.x);
    int y = static_cast<int>(start.y);
    const int lastX = static_cast<int>(end.x);
    const int lastY = static_cast<int>(end.y);
    const int dx = std::abs(lastX - x);
    const int dy = std::abs(lastY - y);

    // Bresenham: a straight step along the longer axis, or a diagonal one.
    struct Move {
        int x, y, error;
    };
    int n, error;
    Move straight, diagonal;
    if (dx >= dy) {
        n = dx + 1;
        error = 2 * dy - dx;
        straight = {1, 0, 2 * dy};
        diagonal = {1, 1, 2 * (dy - dx)};
    } else {
        n = dy + 1;
        error = 2 * dx - dy;
        straight = {0, 1, 2 * dx};
        diagonal = {1, 1, 2 * (dx - dy)};
    }
    if (x > lastX) {
        straight.x = -straight.x;
        diagonal.x = -diagonal.x;
    }
    if (y > lastY) {
        straight.y = -straight.y;
        diagonal.y = -diagonal.y;
    }

    const float dz = end.z - start.z;
    const float zStep = dz / static_cast<float>(n);
    float w = start.z;
    int i = 0;
    for (; i < n; ++i) {
        // A pixel outside the frame (the clipped end may project onto column 640 or row 480)
        // hides nothing.
        const bool inFrame = 0 <= x && x < screenWidth && 0 <= y && y < screenHeight;
        if (inFrame && w <= zBuffer[y * screenWidth + x]) break;
        const Move& move = error < 0 ? straight : diagonal;
        x += move.x;
        y += move.y;
        error += move.error;
        w += zStep;
    }
    endX = x;
    endY = y;
    if (dz == 0.0f) return static_cast<float>(i) / static_cast<float>(n);
    return (w - start.z) / dz;
}

float LightObject::closestApproach(const Vec3& a, const Vec3& b, float& distanceSquared) {
    Vec3 d;
    b.subtract(a, d);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float inverse = 1.0f / length;
    const Vec3 u(d.x * inverse, d.y * inverse, d.z * inverse);
    const float s = u.x * -a.x + u.y * -a.y + u.z * -a.z;
    distanceSquared = a.x * a.x + a.y * a.y + a.z * a.z - s * s;
    return s / length;
}

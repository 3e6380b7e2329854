// The collision response of a world model: whether a proposed eye position is refused, taken at
// the height of the floor found 30 below it, or (in the air during a jump) taken as proposed.
#include "engine/collision_grid.h"
#include "engine/object3d.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/sound_numbers.h"

namespace {

constexpr float PROBE_DEPTH = 30.0f;   // the probe point lies this far below the eye
constexpr float HEAD_ROOM = 60.0f;     // a ceiling nearer than this above the probe point blocks
constexpr float STEP_UP_LIMIT = 35.0f; // the highest floor above the probe point that is climbed
constexpr float FALL_LIMIT = -200.0f;  // a floor further below than this hurts
constexpr int FALL_DAMAGE = 20;

// Probes the heights 30 below p. A model without a grid (one that failed to load) finds nothing,
// so every move in it is refused.
int probeBelow(const Object3D& world, const Vec3& p, float& floorOffset, float& ceilingDistance) {
    if (world.collisionGrid == nullptr) return 0;
    const Vec3 q(p.x, p.y - PROBE_DEPTH, p.z);
    return world.collisionGrid->probeHeights(q, &floorOffset, &ceilingDistance);
}

bool ceilingBlocks(float ceilingDistance) {
    return 0.0f <= ceilingDistance && ceilingDistance < HEAD_ROOM;
}

}  // namespace

int Object3D::tryMove(Vec3& out, const Vec3& p) {
    float h = 0.0f;
    float w = 0.0f;
    if (probeBelow(*this, p, h, w) == 0 || ceilingBlocks(w) || h > STEP_UP_LIMIT) {
        soundManager.playSound(SOUND_REFUSED);
        return 0;
    }
    out = Vec3(p.x, p.y + h, p.z);
    if (h < FALL_LIMIT) {
        health -= FALL_DAMAGE;
        soundManager.playSound(0 < health && health < 20 ? SOUND_DANGER : SOUND_FALL);
    }
    return 1;
}

int Object3D::settleStep(Vec3& out, const Vec3& p) {
    float h = 0.0f;
    float w = 0.0f;
    if (probeBelow(*this, p, h, w) == 0 || ceilingBlocks(w)) {
        soundManager.playSound(SOUND_REFUSED);
        return 0;
    }
    if (h < 0.0f) {  // the floor is below: the step is taken in the air
        out = p;
        return 1;
    }
    if (h < STEP_UP_LIMIT) {  // landed
        out = Vec3(p.x, p.y + h, p.z);
        return 0;
    }
    return 0;  // too high to land on: the jump ends where it is, silently
}

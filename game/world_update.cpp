// The world's movement per main-loop iteration: spinning objects, walking robots, and the
// player's held keys; and the jump, which the frame drawing takes one step per frame.
#include "game/world_update.h"

#include "engine/angles.h"
#include "engine/light_object.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/viewer.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/sound_numbers.h"
#include "platform/framework/framework.h"

namespace {

// Set-1 make codes of the held keys this file polls.
constexpr int SCAN_CTRL = 29;
constexpr int SCAN_LEFT_SHIFT = 42;
constexpr int SCAN_UP = 72;
constexpr int SCAN_DOWN = 80;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_DELETE = 83;
constexpr int SCAN_PAGE_DOWN = 81;

constexpr float ROBOT_STEP = 8.0f;
constexpr int SPIN_DEGREES = 15;
constexpr float WALK_STEP = 8.0f;
constexpr float RUN_STEP = 35.0f;
constexpr int TURN_DEGREES = 15;
constexpr int JUMP_FIRST_STEP = 8;

bool held(int scanCode) { return MGL_isScanCodeDown(scanCode) != 0; }

void moveObjects() {
    for (int i = 0; i < objectStore.lightObjectCount; ++i) {
        LightObject* object = objectStore.lightObjects[i];
        if (object->sceneId != objectStore.currentScene || object->visible == 0) continue;
        if (object->kind == KIND_ROBOT) {
            object->steer(ROBOT_STEP, viewer);
        } else {
            object->orientation.yaw(SPIN_DEGREES);
        }
    }
}

// The secret screen opens the first time the combination is held; afterwards it only bubbles.
void checkSecretCombination() {
    if (!held(SECRET_KEY_1) || !held(SECRET_KEY_2) || !held(SECRET_KEY_3)) return;
    if (secretUsed == 0) {
        gameMode = MODE_SECRET;
        soundManager.playSound(SOUND_SUPERB);
        secretScroller.openScroller("secret.qvd", &screenAnimation);
        secretUsed = 1;
    } else {
        soundManager.playSound(SOUND_BUBBLE);
    }
}

void startJump(JumpKind kind) {
    jumpStep = JUMP_FIRST_STEP;
    jumpKind = kind;
    savedViewerMatrix = viewer.orientation;
}

void pollJumpKeys() {
    if (held(SCAN_UP)) {
        startJump(JUMP_FORWARD);
    } else if (held(SCAN_DOWN)) {
        startJump(JUMP_BACK);
    } else if (held(SCAN_LEFT)) {
        startJump(JUMP_LEFT);
    } else if (held(SCAN_RIGHT)) {
        startJump(JUMP_RIGHT);
    }
}

void pollWalkKeys() {
    if (held(SCAN_UP)) viewer.moveForward(WALK_STEP);
    if (held(SCAN_DOWN)) viewer.moveForward(-WALK_STEP);
    if (held(SCAN_LEFT)) viewer.strafe(-WALK_STEP);
    if (held(SCAN_RIGHT)) viewer.strafe(WALK_STEP);
}

void pollRunKeys() {
    if (held(SCAN_UP)) viewer.moveForward(RUN_STEP);
    if (held(SCAN_DOWN)) viewer.moveForward(-RUN_STEP);
    if (held(SCAN_LEFT) || held(SCAN_DELETE)) viewer.turn(-TURN_DEGREES);
    if (held(SCAN_RIGHT) || held(SCAN_PAGE_DOWN)) viewer.turn(TURN_DEGREES);
}

const Vec3* jumpPath(JumpKind kind) {
    switch (kind) {
        case JUMP_FORWARD: return jumpPathForward;
        case JUMP_BACK: return jumpPathBack;
        case JUMP_LEFT: return jumpPathLeft;
        case JUMP_RIGHT: break;
    }
    return jumpPathRight;
}

const int* jumpAngles(JumpKind kind) {
    switch (kind) {
        case JUMP_FORWARD: return jumpTiltForward;
        case JUMP_BACK: return jumpTiltBack;
        case JUMP_LEFT: return jumpRollLeft;
        case JUMP_RIGHT: break;
    }
    return jumpRollRight;
}

// Tilts (forward and back jumps) or rolls (side jumps) the viewer's orientation by a degrees.
void tiltView(JumpKind kind, int a) {
    float c, s;
    angleLookup(a, c, s);
    Mat3& m = viewer.orientation;
    const bool tilt = kind == JUMP_FORWARD || kind == JUMP_BACK;
    auto row = [c, s, tilt](float& x, float& y, float& z) {
        const float x0 = x, y0 = y, z0 = z;
        if (tilt) {
            y = y0 * c - z0 * s;
            z = z0 * c + y0 * s;
        } else {
            x = x0 * c - y0 * s;
            y = y0 * c + x0 * s;
        }
    };
    row(m.m00, m.m01, m.m02);
    row(m.m10, m.m11, m.m12);
    row(m.m20, m.m21, m.m22);
}

}  // namespace

void updateWorld() {
    if (gameMode != MODE_WORLD) return;
    moveObjects();
    if (jumpStep != -1) return;

    checkSecretCombination();

    // With Ctrl held only a jump may start; nothing else moves.
    if (held(SCAN_CTRL)) {
        pollJumpKeys();
        return;
    }
    // Only the left Shift walks; the right one is not read.
    if (held(SCAN_LEFT_SHIFT)) {
        pollWalkKeys();
        return;
    }
    pollRunKeys();
}

void advanceJump() {
    // Each step starts from the orientation the jump began with, so the tilts do not add up.
    viewer.orientation = savedViewerMatrix;
    if (jumpStep == 0) soundManager.playSound(SOUND_JUMP_LANDING);

    const int ok = viewer.step(jumpPath(jumpKind)[jumpStep], jumpStep);
    if (ok) {
        --jumpStep;
    } else {
        // Refused, or landed on a floor on the way: the viewer settles where it stands.
        if (jumpStep != 0 && viewer.world != nullptr) {
            viewer.world->tryMove(viewer.position, viewer.position);
        }
        jumpStep = -1;
    }
    if (jumpStep >= 0) tiltView(jumpKind, jumpAngles(jumpKind)[jumpStep]);
}

// A placed object: a light copy of a stored model with a name, a kind, a placement and the few
// fields the game and the robots need. It shares its model's geometry and work arrays; the
// object store owns both the model and the placed object.
#pragma once

#include "engine/mat3.h"
#include "engine/vec3.h"

struct Object3D;
struct Viewer;

// What a placed object is (its `kind`).
enum LightObjectKind {
    KIND_PLAYER = 0,
    KIND_ROBOT = 1,        // walks, turns when blocked and shoots
    KIND_HEALTH_BIG = 2,   // energy to 100
    KIND_HEALTH_SMALL = 3, // energy + 20
    KIND_TERMINAL_FIRST = 4,  // 4 to 8: the question terminals of the five subjects
    KIND_TERMINAL_LAST = 8,
};

struct LightObject {
    char name[32] = {};
    int kind = 0;
    int canBeViewpoint = 0;  // nonzero: Tab may show the view from this object
    int visible = 0;         // nonzero: drawn, moved and reachable by Enter
    int heading = 0;         // degrees; extra turn of the view from this object
    int sceneId = 0;
    int fireChance = 0;      // percent per frame: an idle robot's chance to start a beam
    int fireCooldown = 0;    // frames; above 0 a beam is active, 0 or below the robot is idle
    Object3D* world = nullptr;  // whose collision grid constrains the object's steps
    Mat3 orientation;           // row 0 is a robot's forward axis
    Vec3 position;              // the foot point
    Object3D* model = nullptr;  // the stored model drawn for the object

    // Work fields of steer and draw: each holds an intermediate value of one call.
    Vec3 steerForward;
    Vec3 toTarget;
    float forwardDot = 0.0f;
    float targetDistance = 0.0f;
    float turnAngle = 0.0f;
    Vec3 nextPosition;
    Vec3 beamStart;
    Vec3 shotEnd;
    Vec3 beamEnd;

    // One step of `step` units along row 0 of the orientation, when the world's collision grid
    // allows it; otherwise the object stays and turns on the spot by an angle worked out from
    // the direction to the target. Always returns 1.
    int steer(float step, const Viewer& target);

    // Draws the model at the object's placement. A robot in the first-person view may also
    // fire: the beam is drawn up to the first nearer surface and can hit the player.
    void draw(const Mat3& view, const Vec3& viewPosition);

    // Walks the projected beam from start to end (screen x, screen y, 1/z) through the depth
    // buffer until a pixel at least as near as the beam hides it. endX, endY: the pixel where the
    // walk stopped, or one step past the end when nothing hid the beam. Returns the fraction of
    // the walk done. A pixel outside the 640 × 480 frame counts as not hidden and is never read.
    static float traceDepth(const Vec3& start, const Vec3& end, int& endX, int& endY);

    // The parameter along a→b of the line's point nearest to the origin (the eye), not clamped,
    // and that point's squared distance to the origin.
    static float closestApproach(const Vec3& a, const Vec3& b, float& distanceSquared);
};

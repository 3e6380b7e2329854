// The viewer: the camera and the player's body in one. Its moves propose a new eye position and
// ask the collision grid of its world whether the move is refused, taken at the height of the
// floor found there, or taken as proposed.
#pragma once

#include "engine/mat3.h"
#include "engine/vec3.h"

struct Object3D;

struct Viewer {
    Viewer(const Mat3& orientation_, const Vec3& position_)
        : orientation(orientation_), position(position_) {}

    // Sideways by d along the first column of the orientation (positive: to the right of the
    // view), whatever the tilt. 1 when moved (or without a world, where nothing moves), 0 when
    // refused.
    int strafe(float d);
    // By d along the forward direction without the tilt (positive: forward).
    int moveForward(float d);
    // By the step v in the viewer's own axes (x right, y down, z forward, without the tilt).
    // stepsLeft 0: the last step of a jump (tryMove, a long fall hurts); otherwise settleStep.
    int step(const Vec3& v, int stepsLeft);
    // Turns about the vertical axis of the un-tilted view; the tilt is kept.
    Viewer& turn(int a);

    Mat3 orientation;  // a world point q lies at (q − position)·orientation in camera space
    Vec3 position;     // the eye; after a move onto a floor it stands 30 above that floor
    int pitch = 0;     // the tilt held by orientation, in degrees (steps of 15 within ±90)
    Object3D* world = nullptr;  // the model whose grid constrains the moves; null: no move

private:
    // The orientation without its tilt.
    Mat3 level() const;
    int moveTo(const Vec3& proposed);
};

// The game's one viewer: built with orientation baseMatrix, position startPosition, pitch 0 and
// no world; the scene set-up gives it the city as world.
extern Viewer viewer;

// The viewer's moves. Each one proposes an eye position and leaves the decision to the world's
// collision response (Object3D::tryMove and settleStep, movement.cpp).
#include "engine/viewer.h"

#include "engine/object3d.h"

Mat3 Viewer::level() const {
    Mat3 t = orientation;
    t.pitch(-pitch);
    return t;
}

int Viewer::moveTo(const Vec3& proposed) {
    if (world == nullptr) return 1;
    return world->tryMove(position, proposed);
}

int Viewer::strafe(float d) {
    const Vec3 side(d * orientation.m00, d * orientation.m10, d * orientation.m20);
    return moveTo(position + side);
}

int Viewer::moveForward(float d) {
    const Mat3 t = level();
    const Vec3 forward(d * t.m02, d * t.m12, d * t.m22);
    return moveTo(position + forward);
}

int Viewer::step(const Vec3& v, int stepsLeft) {
    const Vec3 proposed = position + level() * v;
    if (world == nullptr) return 1;
    if (stepsLeft == 0) return world->tryMove(position, proposed);
    return world->settleStep(position, proposed);
}

Viewer& Viewer::turn(int a) {
    turnOrientation(orientation, a, pitch);
    return *this;
}

// Perspective projection of a camera-space point onto the 640 × 480 screen, centred on
// (screenCentreX, screenCentreY): x/z from −1 to 1 maps to columns 0 to 640, y/z to rows 0 to
// 480, a field of view of 90° across the width and across the height.
#pragma once

#include "engine/vec3.h"

// out = (screen x, screen y, 1/z) of the camera-space point p; out may be p itself. p.z must not
// be 0 (every point inside the near plane has z above 0.01).
void project(const Vec3& p, Vec3& out);

// The projection. The centre is a double constant: the scale 1/z · centre is formed in double
// precision and rounded to float before it multiplies the coordinate.
#include "engine/projection.h"

#include "game/globals.h"

void project(const Vec3& p, Vec3& out) {
    const float oneOverZ = 1.0f / p.z;
    const float x = static_cast<float>(screenCentreX) +
                    static_cast<float>(oneOverZ * screenCentreX) * p.x;
    const float y = static_cast<float>(screenCentreY) +
                    static_cast<float>(oneOverZ * screenCentreY) * p.y;
    out.x = x;
    out.y = y;
    out.z = oneOverZ;
}

// Face normal and slope class.
#include "engine/face.h"

#include "game/globals.h"

void Face::setNormal(Vec3 n) {
    normal = n;
    const float y = n.y;
    // The ceiling limit is 85 degrees, not 45: y = -0.5 gives SLOPED_CEILING, while y = 0.5 gives
    // WALL.
    if (y > cosTable[5])
        slopeClass = FLAT_FLOOR;
    else if (y > cosTable[45])
        slopeClass = SLOPED_FLOOR;
    else if (y < -cosTable[5])
        slopeClass = FLAT_CEILING;
    else if (y < -cosTable[85])
        slopeClass = SLOPED_CEILING;
    else
        slopeClass = WALL;
}

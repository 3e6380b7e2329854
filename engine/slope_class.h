// SlopeClass: what a face is for collisions, from the y of its normal (y is up). Only the
// classes below WALL enter the collision grid. A floor may slope by up to 45° from level, a
// ceiling by up to 85°.
#pragma once

enum SlopeClass {
    FLAT_FLOOR = 0,      // normal y > cos 5°
    SLOPED_FLOOR = 1,    // cos 45° < y <= cos 5°
    FLAT_CEILING = 2,    // y < −cos 5°
    SLOPED_CEILING = 3,  // −cos 5° <= y < −cos 85°
    WALL = 4,            // every other y, from −cos 85° to cos 45°, both included
};

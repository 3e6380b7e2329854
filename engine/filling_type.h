// FillingType: how a face's polygons are drawn. The three untextured types go to the
// depth-tested flat rasteriser in the face's colour, the three textured types to the span-buffer
// rasteriser with the face's texture; only the model dump tells the members of a group apart.
#pragma once

enum FillingType {
    NO_SHAD = 0,
    FLAT_SHAD = 1,
    GOURAUD_SHAD = 2,
    AFFTEX_SHAD = 3,
    PERSPTEX_SHAD = 4,
    IPOL1TEX_SHAD = 5,
};

// Filling types 3 to 5 carry a texture and texture coordinates.
constexpr bool isTexturedFilling(int fillingType) {
    return fillingType >= AFFTEX_SHAD && fillingType <= IPOL1TEX_SHAD;
}

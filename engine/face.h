// Face: what all polygons listed under one face share: colour or texture, normal, slope class
// and texture mapping. A face owns nothing; its texture belongs to the texture list.
#pragma once

#include "engine/filling_type.h"
#include "engine/mat3.h"
#include "engine/slope_class.h"
#include "engine/tex_coord.h"
#include "engine/vec3.h"

struct MGL_Bitmap;

struct Face {
    MGL_Bitmap* texture = nullptr;  // 256 × 256 8-bit texture of a textured face
    int colour = 7;                 // palette index of an untextured face
    int fillingType = FLAT_SHAD;    // a FillingType
    Vec3 normal;                    // exactly as the model file gives it, never normalised
    Vec3 originOffset;              // minus the first correspondence point
    TexCoord originTexCoord{0.0f, 0.0f, 0.0f};  // texture coordinate of that point, w 0
    Mat3 textureMatrix;             // rows 0 and 1 map point + originOffset to (u, v) offsets
    // A SlopeClass. WALL until setNormal runs, which is what a zero normal gives: a face that
    // never gets a normal stays out of the collision grid.
    int slopeClass = WALL;

    // Stores the normal and classifies it by the cosine table, which must be filled.
    void setNormal(Vec3 n);
    // Builds the linear map from model points to texture coordinates out of three
    // correspondences: c[0..2] the points P0, P1, P2, c[3..5] their texture coordinates
    // T0, T1, T2 as (u, v, ·). Sets the third number of T0..T2 to 0 in the caller's array.
    // Points that span no plane with the normal stop the program with "NO INVERSE POSSIBLE!".
    void setTextureMapping(Vec3* c);  // texture_mapping.cpp
};

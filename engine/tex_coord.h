// TexCoord: the texture coordinate of one polygon corner; after loading, u and v are texels of
// the face's 256 × 256 texture. w is 1 in every corner and the renderer does not read it.
#pragma once

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
    float w = 1.0f;

    constexpr TexCoord() = default;
    constexpr TexCoord(float u_, float v_, float w_) : u(u_), v(v_), w(w_) {}
};

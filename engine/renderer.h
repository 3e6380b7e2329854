// The renderer's entry points: drawing a model's BSP tree, the polygon renderer and the two
// triangle rasterisers. The model's own clipping and projection helpers are in clipping.h and
// projection.h.
#pragma once

#include "engine/screen_vertex.h"

struct MGL_Bitmap;

// Fills a screen triangle with a perspective-correct texture, only in columns that the span
// buffer still holds free, and claims them; writes 1/z to the depth buffer without testing it.
// top.y <= mid.y <= bot.y; every corner within 0..640 × 0..480. The texture is read as 256
// rows of 256 bytes; a face without a usable 256 × 256 8-bit bitmap draws nothing.
void drawTexturedTriangle(const ScreenVertex* top, const ScreenVertex* mid,
                          const ScreenVertex* bot, const MGL_Bitmap* texture);

// Fills a screen triangle in one palette colour (its low byte) where its 1/z is greater than
// the depth buffer's, and writes its 1/z there. The right end of a row is exclusive.
void drawFlatTriangle(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot,
                      int colour);

struct Face;
struct Vec3;
struct TexCoord;

// The screen vertex of a corner from its projection (screen x, screen y, 1/z) and its texture
// coordinate: x and y truncated toward zero, u and v times 1/z.
ScreenVertex toScreenVertex(const Vec3& screen, const TexCoord& texCoord);

// Orders the three corners by row (a stable sort: corners on one row keep their order) and
// hands them to the face's rasteriser: textured for filling types 3 to 5, flat otherwise. A
// triangle with a corner off the screen (0..640 × 0..480, which only corners made of numbers that
// are not finite can be) is not drawn.
void drawScreenTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                        const Face& face);

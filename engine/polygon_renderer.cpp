// The polygon renderer: a clipped polygon becomes a fan of screen triangles around its first
// corner, each sorted by row and handed to the rasteriser that the face's filling type names.
#include <utility>

#include "engine/face.h"
#include "engine/filling_type.h"
#include "engine/object3d.h"
#include "engine/polygon.h"
#include "engine/projection.h"
#include "engine/real_to_int.h"
#include "engine/renderer.h"
#include "engine/tex_coord.h"
#include "engine/vec3.h"

ScreenVertex toScreenVertex(const Vec3& screen, const TexCoord& texCoord) {
    ScreenVertex v;
    v.x = truncateToInt(screen.x);
    v.y = truncateToInt(screen.y);
    v.oneOverZ = screen.z;
    v.uOverZ = texCoord.u * screen.z;
    v.vOverZ = texCoord.v * screen.z;
    return v;
}

void drawScreenTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                        const Face& face) {
    // Corners of a clipped polygon lie on the screen, its edges included. Only corners made of
    // numbers that are not finite (a model with NaN or infinite coordinates) fall outside; such
    // a triangle is not drawn, so that no write can leave the frame and depth buffers.
    for (const ScreenVertex* v : {&a, &b, &c})
        if (v->x < 0 || v->x > 640 || v->y < 0 || v->y > 480) return;

    const ScreenVertex* top = &a;
    const ScreenVertex* mid = &b;
    const ScreenVertex* bot = &c;
    // Three passes of a bubble sort with strict comparisons keep corners of one row in order.
    if (top->y > mid->y) std::swap(top, mid);
    if (mid->y > bot->y) std::swap(mid, bot);
    if (top->y > mid->y) std::swap(top, mid);
    if (face.fillingType >= AFFTEX_SHAD) {
        drawTexturedTriangle(top, mid, bot, face.texture);
    } else {
        drawFlatTriangle(top, mid, bot, face.colour);
    }
}

void Object3D::drawPolygon(Polygon* polygon, int* generatedFlags) {
    if (polygon->vertexCount < 3) return;
    const Face& face = faces[polygon->faceId];
    // The screen position of corner k: a model point through the per-draw projection cache, a
    // clip-generated vertex projected anew each time.
    const auto screenVertex = [&](int k) {
        const int j = polygon->vertexIndices[k];
        if (generatedFlags[k] != 0) {
            Vec3 screen;
            project(generatedVertices[j], screen);
            return toScreenVertex(screen, polygon->texCoords[k]);
        }
        if (pointProjected[j] == 0) {
            project(cameraPoints[j], screenPoints[j]);
            pointProjected[j] = 1;
        }
        return toScreenVertex(screenPoints[j], polygon->texCoords[k]);
    };
    for (int i = 0; i + 2 < polygon->vertexCount; ++i) {
        const ScreenVertex a = screenVertex(0);
        const ScreenVertex b = screenVertex(i + 1);
        const ScreenVertex c = screenVertex(i + 2);
        drawScreenTriangle(a, b, c, face);
    }
}

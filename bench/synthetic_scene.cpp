// Building the benchmark's synthetic scene. Everything is made of whole numbers, so the scene is
// the same bit for bit on every build.
#include "bench/synthetic_scene.h"

#include <cstdint>
#include <utility>

#include "engine/filling_type.h"
#include "game/globals.h"
#include "tests/engine/model_fixture.h"

namespace {

constexpr int TEXTURE_COUNT = 4;

// Polygons are gathered here, then given to the model. Each quad gets its own face with the
// normal towards the side it is seen from. A look below TEXTURE_COUNT is a texture, any other a
// flat palette colour.
struct Builder {
    const std::vector<MGL_Bitmap>& textures;
    std::vector<Vec3> points;
    struct Quad {
        int corners[4];
        TexCoord tex[4];
        Face face;
    };
    std::vector<Quad> quads;

    // A quad from corner a along the edges e1 and e2 (a, a+e1, a+e1+e2, a+e2), seen from the side
    // of the normal n. Texture coordinates follow the edges, one texel per unit.
    void quad(Vec3 a, Vec3 e1, Vec3 e2, Vec3 n, float l1, float l2, int look) {
        const int base = static_cast<int>(points.size());
        points.push_back(a);
        points.push_back(a + e1);
        points.push_back(a + e1 + e2);
        points.push_back(a + e2);
        Quad q{{base, base + 1, base + 2, base + 3},
               {{0, 0, 1}, {l1, 0, 1}, {l1, l2, 1}, {0, l2, 1}},
               Face()};
        q.face.normal = n;
        if (look < TEXTURE_COUNT) {
            q.face.fillingType = PERSPTEX_SHAD;
            q.face.texture = const_cast<MGL_Bitmap*>(&textures[static_cast<std::size_t>(look)]);
        } else {
            q.face.fillingType = FLAT_SHAD;
            q.face.colour = look;
        }
        quads.push_back(q);
    }

    // The faces of an axis-aligned box from lo to hi, seen from outside or from inside; the
    // faces named in skip (bits: 1 x = lo, 2 x = hi) are left out.
    void box(Vec3 lo, Vec3 hi, bool inside, int sides, int floor, int top, int skip = 0) {
        const float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
        const float s = inside ? -1.0f : 1.0f;
        const Vec3 X(dx, 0, 0), Y(0, dy, 0), Z(0, 0, dz);
        quad(lo, X, Y, Vec3(0, 0, -s), dx, dy, sides);
        quad(Vec3(lo.x, lo.y, hi.z), Y, X, Vec3(0, 0, s), dy, dx, sides);
        if ((skip & 1) == 0) quad(lo, Y, Z, Vec3(-s, 0, 0), dy, dz, sides);
        if ((skip & 2) == 0) quad(Vec3(hi.x, lo.y, lo.z), Z, Y, Vec3(s, 0, 0), dz, dy, sides);
        quad(lo, Z, X, Vec3(0, -s, 0), dz, dx, floor);
        quad(Vec3(lo.x, hi.y, lo.z), X, Z, Vec3(0, s, 0), dx, dz, top);
    }
};

// The BSP tree is one chain: node i draws polygon i when the viewer is in front of it and then
// goes on to node i + 1, so pillars come before the walls behind them and back faces are not
// drawn.
std::vector<BspNode> chain(int count) {
    std::vector<BspNode> nodes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        nodes[i].polygon = i;
        nodes[i].backTree = i + 1 < count ? i + 1 : -1;
    }
    return nodes;
}

std::unique_ptr<Object3D> toModel(const Builder& b) {
    std::vector<ModelPolygon> polygons;
    std::vector<Face> faces;
    for (std::size_t i = 0; i < b.quads.size(); ++i) {
        const Builder::Quad& q = b.quads[i];
        polygons.push_back(ModelPolygon{{q.corners, q.corners + 4}, {q.tex, q.tex + 4}, static_cast<int>(i)});
        faces.push_back(q.face);
    }
    return buildModel(b.points, polygons, faces, chain(static_cast<int>(b.quads.size())));
}

}  // namespace

SyntheticScene::SyntheticScene() {
    // Textures: bricks, tiles, stripes and a checkerboard in the colour cube (never index 0).
    for (int t = 0; t < TEXTURE_COUNT; ++t) {
        std::vector<std::uint8_t> px(256 * 256);
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) {
                int v = 0;
                switch (t) {
                    case 0: v = (r % 32 < 2 || (c + (r / 32) * 32) % 64 < 2) ? 172 : 3 + 6 * ((c ^ r) % 3); break;
                    case 1: v = (r % 64 < 3 || c % 64 < 3) ? 86 : 36 * 3 + 6 * (r / 64) + c / 64; break;
                    case 2: v = 1 + 36 * ((c / 16) % 6) + 6 * ((r / 128) * 3); break;
                    default: v = ((r / 32 + c / 32) % 2 == 0) ? 215 : 43; break;
                }
                px[r * 256 + c] = static_cast<std::uint8_t>(v);
            }
        texels.push_back(std::move(px));
    }
    for (int t = 0; t < TEXTURE_COUNT; ++t)
        textures.push_back(MGL_Bitmap{256, 256, 8, 256, texels[t].data(), nullptr});

    Builder b{textures, {}, {}};
    // Pillars first (nearer than the walls from every viewpoint), in two rows along the hall;
    // every other one textured.
    for (int i = 0; i < 12; ++i) {
        const float z = static_cast<float>(-2200 + 400 * i);
        const float x = (i % 2 == 0) ? -300.0f : 300.0f;
        const int sides = (i % 2 == 0) ? i / 2 % TEXTURE_COUNT : 20 + 7 * i;
        b.box(Vec3(x - 30, 0, z - 30), Vec3(x + 30, 300, z + 30), false, sides, 180, 180);
    }
    // The dividing wall at x = 600 with three doorways, seen from both sides.
    for (int i = 0; i < 4; ++i) {
        const Vec3 at(600, 0, static_cast<float>(-3000 + 1500 * i));
        b.quad(at, Vec3(0, 0, 1200), Vec3(0, 300, 0), Vec3(-1, 0, 0), 1200, 300, 1);
        b.quad(at, Vec3(0, 300, 0), Vec3(0, 0, 1200), Vec3(1, 0, 0), 300, 1200, 2);
        if (i < 3) {
            const Vec3 lintel(600, 200, at.z + 1200);
            b.quad(lintel, Vec3(0, 0, 300), Vec3(0, 100, 0), Vec3(-1, 0, 0), 300, 100, 2);
            b.quad(lintel, Vec3(0, 100, 0), Vec3(0, 0, 300), Vec3(1, 0, 0), 100, 300, 150);
        }
    }
    // The side rooms behind it and the hall itself, seen from inside, open towards each other;
    // the hall is longer than the far plane.
    b.quad(Vec3(600, 0, -7000), Vec3(0, 0, 4000), Vec3(0, 300, 0), Vec3(-1, 0, 0), 4000, 300, 0);
    b.quad(Vec3(600, 0, 3000), Vec3(0, 0, 4000), Vec3(0, 300, 0), Vec3(-1, 0, 0), 4000, 300, 0);
    b.box(Vec3(600, 0, -3000), Vec3(1600, 300, 3000), true, 2, 3, 150, 1);
    b.box(Vec3(-1000, 0, -7000), Vec3(600, 300, 7000), true, 0, 1, 109, 2);
    model = toModel(b);
}

SyntheticScene::~SyntheticScene() = default;

const Viewpoint syntheticViewpoints[] = {
    {"hall_end_to_end", Vec3(0, 150, -6500), 0, 0, 0x75341dea775bf4d5ull},
    {"beside_pillar", Vec3(-330, 120, -2260), 20, 0, 0x77071d9dc2cb6c8aull},
    {"doorway_tilted", Vec3(500, 100, -1700), 70, 15, 0x3a534ed3e5ead642ull},
    {"side_room_down", Vec3(1300, 60, 2500), 200, -30, 0x8c038276ebc2d6a0ull},
};
const int syntheticViewpointCount = sizeof(syntheticViewpoints) / sizeof(syntheticViewpoints[0]);

Mat3 viewOf(const Viewpoint& v) {
    Mat3 view = baseMatrix;
    turnOrientation(view, v.turn, 0);
    view.pitch(v.tilt);
    return view;
}

// Which faces a frame shows: the BSP traversal's order within a model, and the rules between
// models (textured faces take their columns first come, first served; flat faces test depth).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/face.h"
#include "engine/filling_type.h"
#include "tests/engine/model_fixture.h"
#include "tests/engine/render_fixture.h"

namespace {

// Camera space is model space here: the model at the origin, the eye there too, no turn.
void drawFromOrigin(Object3D& m) { drawModel(m, kCameraAxes, Vec3()); }

// Appends the rectangle x0..x1 × y0..y1 at depth z (camera space) to the points and returns its
// corners, in screen order.
ModelPolygon rectangle(std::vector<Vec3>& points, float x0, float x1, float y0, float y1, float z,
                       int face) {
    const int base = static_cast<int>(points.size());
    points.insert(points.end(), {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    return ModelPolygon{{base, base + 1, base + 2, base + 3},
                        {{0, 0, 1}, {64, 0, 1}, {64, 64, 1}, {0, 64, 1}},
                        face};
}

Face textured(const MGL_Bitmap* texture, Vec3 normal = Vec3(0, 0, -1)) {
    Face f;
    f.fillingType = AFFTEX_SHAD;
    f.texture = const_cast<MGL_Bitmap*>(texture);
    f.normal = normal;
    return f;
}

Face flat(int colour, Vec3 normal = Vec3(0, 0, -1)) {
    Face f;
    f.fillingType = NO_SHAD;
    f.colour = colour;
    f.normal = normal;
    return f;
}

// --- Order within a model ---------------------------------------------------------------
//
// Polygon k is a strip at depth 10 from column start(k) to the right edge. Drawn textured in
// the expected order with start columns falling (400, 300, 200, 100, 0), each keeps exactly the
// part up to the previous one's start; any other order hides a polygon completely. A polygon
// that must not be drawn lies above, in rows 192 to 239, where nothing else is.
struct TraversalCase {
    const char* name;
    std::vector<BspNode> nodes;
    std::vector<Vec3> nodeNormals;  // the face normal of polygon k (polygon k is node k's)
    std::vector<int> drawnOrder;    // the polygons that show, in the order drawn
    std::vector<int> notDrawn;
};

class Traversal : public RenderTest, public testing::WithParamInterface<TraversalCase> {};

TEST_P(Traversal, DrawsFrontToBack) {
    const TraversalCase& c = GetParam();
    const int n = static_cast<int>(c.nodes.size());
    std::vector<std::unique_ptr<TestTexture>> textures;
    std::vector<Vec3> points;
    std::vector<ModelPolygon> polygons;
    std::vector<Face> faces;
    std::vector<int> start(n, 0);
    for (std::size_t i = 0; i < c.drawnOrder.size(); ++i)
        start[c.drawnOrder[i]] = 400 - 100 * static_cast<int>(i);
    for (int k = 0; k < n; ++k) {
        textures.push_back(std::make_unique<TestTexture>([k](int, int) { return k + 1; }));
        faces.push_back(textured(textures.back()->bitmap(), c.nodeNormals[k]));
        const bool hidden = std::find(c.notDrawn.begin(), c.notDrawn.end(), k) != c.notDrawn.end();
        // Columns to x at depth 10: column = 320 + 32·x. Every first corner has y = 0.
        const float x0 = (static_cast<float>(hidden ? 100 * k : start[k]) - 320.0f) / 32.0f;
        const float x1 = hidden ? x0 + 2.0f : 10.0f;
        polygons.push_back(rectangle(points, x0, x1, 0.0f, hidden ? -2.0f : 2.0f, 10.0f, k));
    }
    auto model = buildModel(points, polygons, faces, c.nodes);
    drawFromOrigin(*model);

    std::vector<int> expected(640, 0);
    for (std::size_t i = 0; i < c.drawnOrder.size(); ++i) {
        const int k = c.drawnOrder[i];
        const int end = i == 0 ? 639 : start[c.drawnOrder[i - 1]] - 1;
        for (int x = start[k]; x <= end; ++x) expected[x] = k + 1;
    }
    std::vector<int> shown(640);
    for (int x = 0; x < 640; ++x) shown[x] = pixel(x, 260);
    EXPECT_EQ(shown, expected);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, 220), 0) << "column " << x;
}

const Vec3 kToViewer(0, 0, -1);  // the viewer is on the side the normal points to
const Vec3 kAway(0, 0, 1);       // the viewer is behind the plane
const Vec3 kAcross(0, 1, 0);     // the viewer lies in the plane (first corner y = 0)

INSTANTIATE_TEST_SUITE_P(
    Cases, Traversal,
    testing::Values(
        // Front subtree, the front chain from the node itself, then the back subtree.
        TraversalCase{"viewer in front",
                      {bspNode(0, 1, 2, 3, 5), bspNode(1), bspNode(2), bspNode(3, -1, -1, 4),
                       bspNode(4), bspNode(5)},
                      {kToViewer, kToViewer, kToViewer, kToViewer, kToViewer, kToViewer},
                      {1, 0, 3, 4, 2},
                      {5}},
        // Back subtree, the back chain without the node's own polygon, then the front subtree.
        TraversalCase{"viewer behind",
                      {bspNode(0, 1, 2, 3, 4), bspNode(1), bspNode(2), bspNode(3), bspNode(4, -1, -1, -1, 5),
                       bspNode(5)},
                      {kAway, kToViewer, kToViewer, kToViewer, kToViewer, kToViewer},
                      {2, 4, 5, 1},
                      {0, 3}},
        TraversalCase{"viewer in the plane",
                      {bspNode(0, 1, 2, -1, 3), bspNode(1), bspNode(2), bspNode(3)},
                      {kAcross, kToViewer, kToViewer, kToViewer},
                      {2, 3, 1},
                      {0}},
        TraversalCase{"behind without back chain",
                      {bspNode(0, 1, 2), bspNode(1), bspNode(2)},
                      {kAway, kToViewer, kToViewer},
                      {2, 1},
                      {0}},
        // A node without polygon: front subtree, then back subtree, wherever the viewer is.
        TraversalCase{"node without polygon",
                      {bspNode(-1, 1, 2), bspNode(1), bspNode(2, 3), bspNode(3)},
                      {kToViewer, kToViewer, kToViewer, kToViewer},
                      {1, 3, 2},
                      {0}},
        // A leaf seen from behind draws nothing of its own.
        TraversalCase{"leaf seen from behind",
                      {bspNode(0, 1, 2), bspNode(1), bspNode(2)},
                      {kToViewer, kAway, kToViewer},
                      {0, 2},
                      {1}}),
    caseName<TraversalCase>);

void PrintTo(const TraversalCase& c, std::ostream* os) { *os << c.name; }

// --- Between models ------------------------------------------------------------------------
//
// A wall at depth 10 over columns 192..448, and a smaller object in front of it (depth 5) or
// behind it (depth 20) around the centre. Each scene draws its parts in the order given; the
// centre pixel and a pixel of the wall alone tell what shows.
struct Part {
    bool isWall;
    float z;
    bool isTextured;
    int colour;  // the flat colour, or the texture's only texel
};

struct SceneCase {
    const char* name;
    std::vector<std::vector<Part>> models;  // each model's parts, drawn front to back
    int centre;
    int wallOnly;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class Visibility : public RenderTest, public testing::WithParamInterface<SceneCase> {};

TEST_P(Visibility, FollowsDrawingOrderAndDepth) {
    const SceneCase& c = GetParam();
    std::vector<std::unique_ptr<TestTexture>> textures;
    for (const std::vector<Part>& parts : c.models) {
        std::vector<Vec3> points;
        std::vector<ModelPolygon> polygons;
        std::vector<Face> faces;
        std::vector<BspNode> nodes;
        for (const Part& p : parts) {
            const int k = static_cast<int>(polygons.size());
            // The same screen rectangle at any depth: corners scale with z.
            const float half = p.isWall ? 4.0f / 10.0f : 1.0f / 10.0f;
            const float halfY = p.isWall ? 3.0f / 10.0f : 1.0f / 10.0f;
            polygons.push_back(
                rectangle(points, -half * p.z, half * p.z, -halfY * p.z, halfY * p.z, p.z, k));
            if (p.isTextured) {
                const int texel = p.colour;
                textures.push_back(std::make_unique<TestTexture>([texel](int, int) { return texel; }));
                faces.push_back(textured(textures.back()->bitmap()));
            } else {
                faces.push_back(flat(p.colour));
            }
            // A chain of back subtrees: the parts in the order listed.
            nodes.push_back(bspNode(k, -1, -1));
            if (k > 0) nodes[k - 1].backTree = k;
        }
        auto model = buildModel(points, polygons, faces, nodes);
        drawFromOrigin(*model);
    }
    EXPECT_EQ(pixel(320, 240), c.centre);
    EXPECT_EQ(pixel(200, 240), c.wallOnly);
}

const Part kTexturedWall{true, 10, true, 1};
const Part kFlatWall{true, 10, false, 1};
const Part kTexturedNear{false, 5, true, 2};
const Part kFlatNear{false, 5, false, 2};
const Part kFlatFar{false, 20, false, 2};
const Part kTexturedFar{false, 20, true, 2};

INSTANTIATE_TEST_SUITE_P(
    Scenes, Visibility,
    testing::Values(
        SceneCase{"textured object after textured wall is hidden", {{kTexturedWall}, {kTexturedNear}}, 1, 1},
        SceneCase{"flat object after textured wall shows where nearer", {{kTexturedWall}, {kFlatNear}}, 2, 1},
        SceneCase{"flat object after textured wall hidden where farther", {{kTexturedWall}, {kFlatFar}}, 1, 1},
        SceneCase{"textured object before textured wall shows", {{kTexturedNear}, {kTexturedWall}}, 2, 1},
        SceneCase{"textured object behind, drawn first, shows", {{kTexturedFar}, {kTexturedWall}}, 2, 1},
        SceneCase{"flat object before textured wall is painted over", {{kFlatNear}, {kTexturedWall}}, 1, 1},
        SceneCase{"near flat face then farther textured face of one model", {{kFlatNear, kTexturedWall}}, 1, 1},
        SceneCase{"flat object after flat wall", {{kFlatWall}, {kFlatNear}}, 2, 1},
        SceneCase{"flat object before flat wall", {{kFlatNear}, {kFlatWall}}, 2, 1},
        SceneCase{"farther flat object after flat wall", {{kFlatWall}, {kFlatFar}}, 1, 1}),
    caseName<SceneCase>);

// A failed model, and one without a tree, draw nothing.
TEST_F(RenderTest, ModelWithoutTreeOrGeometryDrawsNothing) {
    std::vector<Vec3> points;
    TestTexture texture([](int, int) { return 3; });
    std::vector<ModelPolygon> polygons{rectangle(points, -1, 1, -1, 1, 5, 0)};
    auto noTree = buildModel(points, polygons, {textured(texture.bitmap())}, {});
    drawFromOrigin(*noTree);
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Object3D failed("failed", "no such model file.qvd", identity, Vec3(), nullptr, 0, -1, Vec3(),
                    Vec3());
    ASSERT_EQ(failed.loadFailed, 1);
    failed.drawBspTree(0);
    EXPECT_EQ(paintedCount(), 0u);
}

}  // namespace

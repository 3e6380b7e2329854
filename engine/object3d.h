// Object3D: one loaded model. Its constructor reads a model file ("#BSP V1.1 ascii": a header
// line, four counts and nine keyword sections) into points, polygons, faces and a BSP tree, gives
// the textured corners their texture coordinates, builds the collision grid when a cell size is
// given and rewrites the two debug dumps. A file that cannot be read leaves the model failed
// (loadFailed 1, no geometry) without a message.
//
// The model owns every array below, the two work polygons and its collision grid; it owns
// neither the texture list nor the bitmaps. Placed copies share all of it.
#pragma once

#include "engine/bsp_node.h"
#include "engine/face.h"
#include "engine/mat3.h"
#include "engine/polygon.h"
#include "engine/vec3.h"

struct CollisionGrid;
class LineReader;
struct TextureManager;

// Most points, polygons, faces and BSP nodes of one model.
constexpr int MAX_MODEL_COUNT = 2000;
// Most numbers on one "#polygons" or "#faces" line.
constexpr int MAX_POLYGON_CORNERS = 50;
// Longest model name kept; the name field holds it and a terminating zero.
constexpr int MAX_MODEL_NAME = 31;

struct Object3D {
    int loadFailed = 0;          // 1 after a failed load
    char name[MAX_MODEL_NAME + 1] = {};
    int sceneId = -1;            // the scene that shows the model; −1: drawn only through copies
    Mat3 orientation;            // in the world
    Vec3 position;               // the model's origin in the world
    Vec3 startPosition;          // a start position for the viewer
    Vec3 shotOrigin;             // model-space point where a robot's shot beam starts
    int numberOfPoints = 0;      // 0 to MAX_MODEL_COUNT each
    int numberOfPolygons = 0;
    int numberOfFaces = 0;
    int numberOfBspNodes = 0;
    TextureManager* textures = nullptr;  // where the model declares its textures; not owned
    Vec3* points = nullptr;              // numberOfPoints model-space points
    Vec3* pointNormals = nullptr;        // numberOfPoints; only the dump reads them
    Polygon* polygons = nullptr;         // numberOfPolygons
    Face* faces = nullptr;               // numberOfFaces
    BspNode* bspNodes = nullptr;         // numberOfBspNodes; node 0 is the root
    CollisionGrid* collisionGrid = nullptr;  // null when none was built

    // Drawing work arrays, allocated once with the geometry so that drawing allocates nothing.
    Vec3* cameraPoints = nullptr;   // numberOfPoints: each point in camera space, this draw
    Vec3* screenPoints = nullptr;   // numberOfPoints: screen x, screen y and 1/z, this draw
    int* pointTransformed = nullptr;  // numberOfPoints: 1 where cameraPoints is valid
    int* pointProjected = nullptr;    // numberOfPoints: 1 where screenPoints is valid
    Polygon* workPolygonA = nullptr;  // clipping scratch, WORK_POLYGON_CAPACITY corners
    Polygon* workPolygonB = nullptr;  // holds the clipped polygon that is drawn
    int* generatedFlagsA = nullptr;   // per corner of workPolygonA: 1 = indexes generatedVertices
    int* generatedFlagsB = nullptr;   // the same for workPolygonB
    Vec3* generatedVertices = nullptr;  // WORK_POLYGON_CAPACITY camera-space clip vertices
    int generatedCount = 0;             // entries of generatedVertices in use

    // Reads the model file fileName. gridCellSize is the edge of a collision-grid cell in model
    // units, or −1 for no grid. name is cut to MAX_MODEL_NAME characters. Afterwards loadFailed
    // tells whether the read succeeded.
    Object3D(const char* name, const char* fileName, const Mat3& orientation,
             const Vec3& position, TextureManager* textures, int sceneId, int gridCellSize,
             const Vec3& startPosition, const Vec3& shotOrigin);
    // Frees whatever the model still holds, its collision grid included.
    ~Object3D();
    Object3D(const Object3D&) = delete;
    Object3D& operator=(const Object3D&) = delete;

    // Frees the geometry and the work arrays, sets the counts to 0 and marks the model failed.
    // The other fields keep their values.
    void release();

    // The renderer (bsp_traversal.cpp, clipping.cpp, polygon_renderer.cpp). drawBspTree draws
    // the subtree below a node, front to back; callers pass 0, the root, after setting the
    // per-object drawing globals and clearing pointTransformed and pointProjected. A model that
    // failed to load, or has no tree, draws nothing.
    void drawBspTree(int node);
    // Clips in against one frustum plane (clipping.h) into out. The flag arrays tell which
    // corners index generatedVertices; inGenerated is null for a model polygon.
    void clipPolygon(Polygon* in, int* inGenerated, Polygon* out, int* outGenerated, int plane);
    // Projects a clipped polygon and draws it as the fan (0, 1, 2), (0, 2, 3), ... of screen
    // triangles, each with the rasteriser of its face's filling type.
    void drawPolygon(Polygon* polygon, int* generatedFlags);

    // 1 when a line beginning with keyword was read (after going back to the start of the file
    // when rewind is nonzero); the stream stands after that line. 0 otherwise.
    int findKeyword(LineReader& stream, const char* keyword, int rewind);

    // The section readers after "#faces" (model_sections.cpp), in the order the constructor
    // runs them: each reads its section from the stream and returns 1, or 0 when the load must
    // fail.
    int readTextures(LineReader& stream);
    int readFaceNormals(LineReader& stream);
    int readFaceProperties(LineReader& stream);
    int readCorrespondences(LineReader& stream);
    int readBspTree(LineReader& stream);
    int readPointNormals(LineReader& stream);

    // Rewrites "bspbaum.txt" in the working folder: a readable listing of the model
    // (model_dumps.cpp).
    void writeDebugDump() const;

    // Drawing (the BSP traversal and clipping) and movement against the collision grid are
    // operations of the model too; they are declared below by their own modules.

    // ---- Drawing at a placement and movement against the grid (object_store.cpp, movement.cpp)
    // Sets pointTransformed and pointProjected to 0 for every point, before each draw.
    void clearPointFlags();
    // Draws the model at the given placement instead of its own: sets the per-object drawing
    // globals, clears the point flags and draws the tree from node 0. A model that failed to
    // load is never drawn.
    void drawAt(const Mat3* view, const Vec3* viewPosition, const Mat3* placement,
                const Vec3* at);
    // The collision response for one move to the proposed eye position p, with this model as
    // the world: refused (0, sound 13) where the probe 30 below p finds nothing, a ceiling is
    // within 60 of it or a floor more than 35 above it; otherwise out = p on the floor found
    // (eye 30 above it) and 1, and a drop of more than 200 costs 20 energy (sound 15, or 8
    // when the energy is then 1 to 19). out may be p. A model without a grid refuses every move.
    int tryMove(Vec3& out, const Vec3& p);
    // A step of a jump that further steps follow: 1 and out = p when the floor is below the
    // probe point (in the air); 0 and landed on a floor less than 35 above it; 0 and unmoved,
    // silently, on a higher one; refused as tryMove is (sound 13) otherwise. No fall damage.
    int settleStep(Vec3& out, const Vec3& p);
    // ---- end of drawing at a placement and movement

private:
    bool load(const char* fileName, int gridCellSize);
    bool readCounts(LineReader& stream);
    void allocate();
    bool readVertices(LineReader& stream);
    bool readPolygons(LineReader& stream);
    bool readFaces(LineReader& stream);
    bool bspTreeIsDrawable() const;
    bool textureCoordinatesFit();
    bool buildCollisionGrid(int gridCellSize);
    void freeAll();
};

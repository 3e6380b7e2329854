// The model reader: the header, the counts and the three geometry sections, then the section
// readers of model_sections.cpp, the texture coordinates, the collision grid and the dumps.
#include "engine/object3d.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision_grid.h"
#include "engine/filling_type.h"
#include "engine/line_reader.h"
#include "engine/model_lines.h"
#include "engine/texture_mapping.h"

namespace {
// Largest texture coordinate a model may have before the shift and the scaling, in texture
// widths (after the scaling: 2^24 texels, still exact in a float).
constexpr float MAX_TEXTURE_WIDTHS = 65536.0f;
}  // namespace

Object3D::Object3D(const char* name_, const char* fileName, const Mat3& orientation_,
                   const Vec3& position_, TextureManager* textures_, int sceneId_,
                   int gridCellSize, const Vec3& startPosition_, const Vec3& shotOrigin_)
    : sceneId(sceneId_),
      orientation(orientation_),
      position(position_),
      startPosition(startPosition_),
      shotOrigin(shotOrigin_),
      textures(textures_) {
    std::strncpy(name, name_, MAX_MODEL_NAME);
    name[MAX_MODEL_NAME] = '\0';
    // A fatal error raised while the file is read (a texture that cannot be loaded, a face
    // without a texture mapping, a full grid cell) does not return; where the fatal-error
    // routine unwinds instead (tests, tools), nothing the model holds may leak.
    try {
        if (!load(fileName, gridCellSize)) release();
    } catch (...) {
        freeAll();
        throw;
    }
}

Object3D::~Object3D() { freeAll(); }

bool Object3D::load(const char* fileName, int gridCellSize) {
    LineReader stream;
    if (!stream.open(fileName)) return false;
    if (!findKeyword(stream, "#BSP V1.1 ascii", 0)) return false;
    if (!readCounts(stream)) return false;
    allocate();
    if (!readVertices(stream) || !readPolygons(stream) || !readFaces(stream)) return false;
    if (!readTextures(stream) || !readFaceNormals(stream) || !readFaceProperties(stream) ||
        !readCorrespondences(stream) || !readBspTree(stream) || !readPointNormals(stream)) {
        return false;
    }
    if (!textureCoordinatesFit()) return false;
    mapTextureCoordinates(polygons, numberOfPolygons, points, faces);
    if (gridCellSize != -1 && !buildCollisionGrid(gridCellSize)) return false;
    writeDebugDump();
    return true;
}

int Object3D::findKeyword(LineReader& stream, const char* keyword, int rewind) {
    return stream.findKeyword(keyword, rewind != 0) ? 1 : 0;
}

bool Object3D::readCounts(LineReader& stream) {
    static const char* const keywords[4] = {"#numberOfPoints", "#numberOfPolygons",
                                            "#numberOfFaces", "#numberOfBspNodes"};
    int* const counts[4] = {&numberOfPoints, &numberOfPolygons, &numberOfFaces,
                            &numberOfBspNodes};
    int values[4];
    char line[LINE_BUFFER_SIZE];
    for (int i = 0; i < 4; ++i) {
        stream.readLine(line);
        if (std::strncmp(line, keywords[i], std::strlen(keywords[i])) != 0) return false;
        stream.readLine(line);
        long value = 0;
        if (!LineScanner(line).readInt(value) || value < 0 || value > MAX_MODEL_COUNT) {
            return false;
        }
        values[i] = static_cast<int>(value);
    }
    for (int i = 0; i < 4; ++i) *counts[i] = values[i];
    return true;
}

void Object3D::allocate() {
    points = new Vec3[numberOfPoints];
    cameraPoints = new Vec3[numberOfPoints];
    screenPoints = new Vec3[numberOfPoints];
    pointNormals = new Vec3[numberOfPoints];
    polygons = new Polygon[numberOfPolygons];
    faces = new Face[numberOfFaces];
    bspNodes = new BspNode[numberOfBspNodes];
    workPolygonA = new Polygon(WORK_POLYGON_CAPACITY);
    workPolygonB = new Polygon(WORK_POLYGON_CAPACITY);
    generatedVertices = new Vec3[WORK_POLYGON_CAPACITY];
    // The renderer clears and fills these before it reads them.
    generatedFlagsA = new int[WORK_POLYGON_CAPACITY];
    generatedFlagsB = new int[WORK_POLYGON_CAPACITY];
    pointTransformed = new int[numberOfPoints];
    pointProjected = new int[numberOfPoints];
}

bool Object3D::readVertices(LineReader& stream) {
    if (!findKeyword(stream, "#vertices", 0)) return false;
    return readSectionLines(stream, numberOfPoints, [this](int k, const char* line) {
        return readPointLine(line, points[k]);
    });
}

bool Object3D::readPolygons(LineReader& stream) {
    if (!findKeyword(stream, "#polygons", 0)) return false;
    return readSectionLines(stream, numberOfPolygons, [this](int k, const char* line) {
        int corners[MAX_POLYGON_CORNERS];
        int count = 0;
        if (!readNumberList(line, numberOfPoints, corners, count)) return false;
        polygons[k].setVertices(count, corners);
        return true;
    });
}

bool Object3D::readFaces(LineReader& stream) {
    if (!findKeyword(stream, "#faces", 0)) return false;
    return readSectionLines(stream, numberOfFaces, [this](int k, const char* line) {
        int members[MAX_POLYGON_CORNERS];
        int count = 0;
        if (!readNumberList(line, numberOfPolygons, members, count)) return false;
        for (int i = 0; i < count; ++i) polygons[members[i]].faceId = k;
        return true;
    });
}

bool Object3D::textureCoordinatesFit() {
    // The same first pass as mapTextureCoordinates, which repeats it: the model's shift is a
    // whole number of texture widths, so the coordinates must be finite and stay well inside
    // the int range (a face with its correspondences far from its polygons, or near-singular
    // ones, can put them anywhere).
    float minU = 0.0f, minV = 0.0f;
    for (int i = 0; i < numberOfPolygons; ++i) {
        Polygon& p = polygons[i];
        if (p.faceId < 0 || !isTexturedFilling(faces[p.faceId].fillingType)) continue;
        p.computeTextureCoordinates(points, faces, minU, minV);
        for (int k = 0; k < p.vertexCount; ++k) {
            const float u = p.texCoords[k].u, v = p.texCoords[k].v;
            if (!(std::fabs(u) <= MAX_TEXTURE_WIDTHS && std::fabs(v) <= MAX_TEXTURE_WIDTHS)) {
                return false;
            }
        }
    }
    return true;
}

bool Object3D::buildCollisionGrid(int gridCellSize) {
    // A model without points has no extent, and so no grid.
    if (numberOfPoints == 0) return true;
    float minX = points[0].x, maxX = points[0].x;
    float minZ = points[0].z, maxZ = points[0].z;
    for (int i = 1; i < numberOfPoints; ++i) {
        if (points[i].x < minX) minX = points[i].x;
        if (points[i].x > maxX) maxX = points[i].x;
        if (points[i].z < minZ) minZ = points[i].z;
        if (points[i].z > maxZ) maxZ = points[i].z;
    }
    if (!CollisionGrid::fits(minX, maxX, minZ, maxZ, gridCellSize)) return false;
    collisionGrid =
        new CollisionGrid(minX, maxX, minZ, maxZ, gridCellSize, points, polygons, faces);
    std::FILE* out = std::fopen("collPoly.txt", "w");
    for (int i = 0; i < numberOfPolygons; ++i) {
        // Walls stay out of the grid, and so does a polygon that no face lists.
        const int faceId = polygons[i].faceId;
        if (faceId < 0 || faces[faceId].slopeClass >= WALL) continue;
        collisionGrid->addPolygon(&polygons[i], i);
        if (out) collisionGrid->writeCellList(out, i);
    }
    if (out) std::fclose(out);
    return true;
}

void Object3D::release() {
    loadFailed = 1;
    freeAll();
}

namespace {
template <typename T>
void freeArray(T*& p) {
    delete[] p;
    p = nullptr;
}
template <typename T>
void freeOne(T*& p) {
    delete p;
    p = nullptr;
}
}  // namespace

void Object3D::freeAll() {
    freeArray(points);
    freeArray(cameraPoints);
    freeArray(screenPoints);
    freeArray(pointNormals);
    freeArray(polygons);
    freeArray(faces);
    freeArray(bspNodes);
    numberOfPoints = numberOfPolygons = numberOfFaces = numberOfBspNodes = 0;
    freeArray(pointTransformed);
    freeArray(pointProjected);
    freeArray(generatedVertices);
    freeArray(generatedFlagsA);
    freeArray(generatedFlagsB);
    freeOne(workPolygonA);
    freeOne(workPolygonB);
    freeOne(collisionGrid);
}

// Models built in memory for the renderer's tests and benchmark: an Object3D whose file does not
// exist (a failed, empty model) is given points, polygons, faces and BSP nodes as the reader
// would allocate them, and drawn from a viewer as the object store draws a model at the origin.
#pragma once

#include <memory>
#include <vector>

#include "engine/bsp_node.h"
#include "engine/drawing_state.h"
#include "engine/face.h"
#include "engine/mat3.h"
#include "engine/object3d.h"
#include "engine/polygon.h"
#include "engine/tex_coord.h"
#include "engine/vec3.h"

struct ModelPolygon {
    std::vector<int> corners;
    std::vector<TexCoord> texCoords;  // empty: all (0, 0, 1)
    int face = 0;
};

inline std::unique_ptr<Object3D> buildModel(const std::vector<Vec3>& points,
                                            const std::vector<ModelPolygon>& polygons,
                                            const std::vector<Face>& faces,
                                            const std::vector<BspNode>& nodes) {
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    auto m = std::make_unique<Object3D>("memory", "no such model file.qvd", identity, Vec3(),
                                        nullptr, 0, -1, Vec3(), Vec3());
    m->loadFailed = 0;
    m->numberOfPoints = static_cast<int>(points.size());
    m->numberOfPolygons = static_cast<int>(polygons.size());
    m->numberOfFaces = static_cast<int>(faces.size());
    m->numberOfBspNodes = static_cast<int>(nodes.size());
    m->points = new Vec3[points.size()];
    m->cameraPoints = new Vec3[points.size()];
    m->screenPoints = new Vec3[points.size()];
    m->pointNormals = new Vec3[points.size()];
    m->pointTransformed = new int[points.size()];
    m->pointProjected = new int[points.size()];
    for (std::size_t i = 0; i < points.size(); ++i) m->points[i] = points[i];
    m->polygons = new Polygon[polygons.size()];
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const ModelPolygon& p = polygons[i];
        m->polygons[i].setVertices(static_cast<int>(p.corners.size()), p.corners.data());
        for (std::size_t k = 0; k < p.texCoords.size(); ++k) m->polygons[i].texCoords[k] = p.texCoords[k];
        m->polygons[i].faceId = p.face;
    }
    m->faces = new Face[faces.size()];
    for (std::size_t i = 0; i < faces.size(); ++i) m->faces[i] = faces[i];
    m->bspNodes = new BspNode[nodes.size()];
    for (std::size_t i = 0; i < nodes.size(); ++i) m->bspNodes[i] = nodes[i];
    m->workPolygonA = new Polygon(WORK_POLYGON_CAPACITY);
    m->workPolygonB = new Polygon(WORK_POLYGON_CAPACITY);
    m->generatedVertices = new Vec3[WORK_POLYGON_CAPACITY];
    m->generatedFlagsA = new int[WORK_POLYGON_CAPACITY];
    m->generatedFlagsB = new int[WORK_POLYGON_CAPACITY];
    return m;
}

// A BSP node holding one polygon, with its links.
inline BspNode bspNode(int polygon, int frontTree = -1, int backTree = -1, int frontList = -1,
                       int backList = -1) {
    BspNode n;
    n.polygon = polygon;
    n.frontTree = frontTree;
    n.backTree = backTree;
    n.frontList = frontList;
    n.backList = backList;
    return n;
}

// Draws the model standing at the origin, unturned, from the eye through the view matrix (a
// world point w lies in camera space at (w − eye) · view), as the object store does.
inline void drawModel(Object3D& m, const Mat3& view, const Vec3& eye) {
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const Vec3 origin;
    m.drawAt(&view, &eye, &identity, &origin);
}

// The camera-space axes themselves: x right, y down, z ahead.
inline const Mat3 kCameraAxes(1, 0, 0, 0, 1, 0, 0, 0, 1);

// Drawing a model front to back by its BSP tree. At each tree node the viewer's side of the
// node polygon's plane decides the order: the subtree on the viewer's side, then the chain of
// coplanar polygons that face the viewer, then the subtree on the far side. Textured faces claim
// screen columns first come, first served, so this order is what hides a model's farther faces
// behind its nearer ones. Every tree node is visited; nothing is culled by bounding boxes.
#include "engine/clipping.h"
#include "engine/drawing_state.h"
#include "engine/object3d.h"
#include "engine/point_transform.h"

namespace {

// One polygon of a chain: its corners into camera space (once per draw), then clipped through
// the six planes, the work polygons taking turns, and drawn from workPolygonB.
void drawChainPolygon(Object3D& m, int polygonIndex) {
    Polygon& polygon = m.polygons[polygonIndex];
    for (int k = 0; k < polygon.vertexCount; ++k) {
        const int i = polygon.vertexIndices[k];
        if (m.pointTransformed[i] == 0) {
            m.cameraPoints[i] = toCameraSpace(m.points[i]);
            m.pointTransformed[i] = 1;
        }
    }
    m.generatedCount = 0;
    // Most polygons lie wholly inside the frustum or wholly outside one of its planes; those are
    // told by their corners at once instead of being copied through the six clip stages.
    const FrustumSide side = frustumSide(m, polygon);
    if (side == FrustumSide::OUTSIDE) return;
    if (side == FrustumSide::INSIDE) {
        static int noGeneratedCorners[WORK_POLYGON_CAPACITY] = {};
        m.drawPolygon(&polygon, noGeneratedCorners);
        return;
    }
    m.drawPolygon(&clipToFrustum(m, polygon), m.generatedFlagsB);
}

void drawSubtree(Object3D& m, int node) {
    const BspNode& n = m.bspNodes[node];
    // A node without a polygon has no plane to test against: it only groups two subtrees,
    // drawn front then back from wherever the viewer is; chains it may list are not drawn.
    if (n.polygon == -1) {
        if (n.frontTree != -1) drawSubtree(m, n.frontTree);
        if (n.backTree != -1) drawSubtree(m, n.backTree);
        return;
    }
    // Side test in model space against the node polygon's face normal.
    const Polygon& polygon = m.polygons[n.polygon];
    const Vec3& p0 = m.points[polygon.vertexIndices[0]];
    const Vec3& normal = m.faces[polygon.faceId].normal;
    const Vec3 d(p0.x - viewerInObject.x, p0.y - viewerInObject.y, p0.z - viewerInObject.z);
    const float s = d.x * normal.x + d.y * normal.y + d.z * normal.z;

    if (s < 0.0f) {
        // The viewer is on the side the normal points to.
        if (n.frontTree != -1) drawSubtree(m, n.frontTree);
        for (int c = node; c != -1; c = m.bspNodes[c].frontList)
            drawChainPolygon(m, m.bspNodes[c].polygon);
        if (n.backTree != -1) drawSubtree(m, n.backTree);
    } else {
        // Behind the plane or in it: the node's own polygon is not in the back chain.
        if (n.backTree != -1) drawSubtree(m, n.backTree);
        for (int c = n.backList; c != -1; c = m.bspNodes[c].backList)
            drawChainPolygon(m, m.bspNodes[c].polygon);
        if (n.frontTree != -1) drawSubtree(m, n.frontTree);
    }
}

}  // namespace

void Object3D::drawBspTree(int node) {
    // A model that failed to load, or has no tree, draws nothing.
    if (loadFailed != 0 || bspNodes == nullptr || node < 0 || node >= numberOfBspNodes) return;
    drawSubtree(*this, node);
}

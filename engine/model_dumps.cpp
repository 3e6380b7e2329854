// The two debug dumps a successful model load leaves in the working folder: "bspbaum.txt", a
// readable listing of the model, and "collPoly.txt", the collision grid's cells per polygon.
// Nothing reads them back. Every line is flushed as it is written, and a file that cannot be
// created is skipped without a message.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/collision_grid.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"

namespace {

// A real as %g writes it with 6 significant digits, but with an exponent of at least three
// digits ("1e-005", "1e+006"), so that the dumps read the same wherever they were made.
struct RealText {
    char text[32];
};

RealText real(float value) {
    RealText r;
    std::snprintf(r.text, sizeof r.text, "%g", static_cast<double>(value));
    char* e = std::strchr(r.text, 'e');
    if (e) {
        char* digits = e + 2;  // after the exponent's sign
        const std::size_t count = std::strlen(digits);
        if (count < 3) {
            const std::size_t pad = 3 - count;
            std::memmove(digits + pad, digits, count + 1);
            std::memset(digits, '0', pad);
        }
    }
    return r;
}

// Writes one line (the text and a line break) and flushes it.
[[gnu::format(printf, 2, 3)]] void line(std::FILE* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fflush(out);
}

void writeVec3Line(std::FILE* out, const Vec3& v, int index) {
    line(out, "%s,\t%s,\t%s\t; %d", real(v.x).text, real(v.y).text, real(v.z).text, index);
}

// "(x, y, z)" after a label, as the face and node lines show a vector.
void writeLabelledVec3(std::FILE* out, const char* label, const Vec3& v) {
    line(out, "%s(%s, %s, %s)", label, real(v.x).text, real(v.y).text, real(v.z).text);
}

void writeFaceLine(std::FILE* out, const Face& face) {
    static const char* const names[6] = {"NO_SHAD (",   "FLAT_SHAD (",    "GOURAUD_SHAD(",
                                         "AFFTEX_SHAD\t", "PERSPTEX_SHAD\t", "IPOL1TEX_SHAD\t"};
    const int type = face.fillingType;
    if (type < NO_SHAD || type > IPOL1TEX_SHAD) {
        line(out, "Unknown filling type!");
        return;
    }
    const Vec3& n = face.normal;
    if (isTexturedFilling(type)) {
        line(out, "%snorm(%s, %s, %s)", names[type], real(n.x).text, real(n.y).text,
             real(n.z).text);
    } else {
        line(out, "%s%d, %d, %d)\tnorm(%s, %s, %s)", names[type], face.colour, face.colour,
             face.colour, real(n.x).text, real(n.y).text, real(n.z).text);
    }
}

void writeNode(std::FILE* out, const BspNode& node, int index) {
    line(out, ";-----------------------------\tnode %d", index);
    line(out, "poly(%d)\tFrontList(%d)\tBackList(%d)", node.polygon, node.frontList,
         node.backList);
    line(out, "FrontTree(%d)\tBackTree(%d)\tPlaneDistance(%s)", node.frontTree, node.backTree,
         real(node.planeDistance).text);
    writeLabelledVec3(out, "planeNormal", node.planeNormal);
    writeLabelledVec3(out, "boundingBoxMin", node.boundingBoxMin);
    writeLabelledVec3(out, "boundingBoxMax", node.boundingBoxMax);
}

}  // namespace

void Object3D::writeDebugDump() const {
    std::FILE* out = std::fopen("bspbaum.txt", "w");
    if (!out) return;
    line(out, "#numberOfPoints: %d", numberOfPoints);
    line(out, "%s", "");
    line(out, "#points");
    for (int i = 0; i < numberOfPoints; ++i) writeVec3Line(out, points[i], i);
    line(out, "%s", "");
    line(out, "#pointNormals");
    for (int i = 0; i < numberOfPoints; ++i) writeVec3Line(out, pointNormals[i], i);
    line(out, "%s", "");
    line(out, "%s", "");
    line(out, "#numberOfPolygons: %d", numberOfPolygons);
    line(out, "%s", "");
    line(out, "#polygons");
    for (int i = 0; i < numberOfPolygons; ++i) {
        const Polygon& p = polygons[i];
        for (int k = 0; k < p.vertexCount; ++k) std::fprintf(out, "%d, ", p.vertexIndices[k]);
        line(out, "FaceId = %d\t; %d", p.faceId, i);
    }
    line(out, "%s", "");
    line(out, "%s", "");
    line(out, "#textures");
    if (textures) textures->writeTextures(out);
    line(out, "%s", "");
    line(out, "%s", "");
    line(out, "#numberOfFaces: %d", numberOfFaces);
    line(out, "#faces");
    for (int i = 0; i < numberOfFaces; ++i) {
        line(out, ";-----------------------------\tface %d", i);
        writeFaceLine(out, faces[i]);
    }
    line(out, "%s", "");
    line(out, "#bsptree");
    for (int i = 0; i < numberOfBspNodes; ++i) writeNode(out, bspNodes[i], i);
    line(out, "%s", "");
    line(out, "#eof");
    std::fclose(out);
}

void CollisionGrid::writeCellList(std::FILE* out, int polygonIndex) const {
    static const char* const states[3] = {"INSIDE", "OUTSIDE", "INTERSECTED"};
    line(out, "%s", "");
    line(out, "Polygon %d:", polygonIndex);
    line(out, "%s", "");
    const int cellCount = columns * rows;
    for (int c = 0; c < cellCount; ++c) {
        const GridCell& cell = cells[c];
        for (int e = 0; e < cell.count; ++e) {
            if (cell.polygon[e] != polygonIndex) continue;
            const int state = cell.state[e];
            line(out, "Cell[%d]: %s", c, state >= 0 && state <= 2 ? states[state] : "UNKNOWN");
        }
    }
}

/*
 * Turns a compiled model or a list of doors into lines of text, gathered in a Writer and saved as
 * the last step. For a model, the surfaces are first split into output faces. The order of faceDef
 * and faceMembers, which run in parallel, then numbers the faces in all later sections. Indices
 * count from 0 in memory and from 1 in the file.
 */
#include "tools/modelbuild/qvd_writer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tools/common/output_file.h"

namespace modelbuild {
namespace {

// A face line lists its polygons; a surface with more polygons than fit on one line of 255
// characters is written as several faces with the same properties.
constexpr std::size_t kPolygonsPerFace = 30;

// Gathers a file's lines and writes the file whole at the end, so that a full disk leaves no
// model cut short.
class Writer {
public:
    explicit Writer(const std::string& path) : path_(path) {}
    void line(const std::string& s) {
        // With its newline a line of 254 characters takes 255. A longer one ends the program
        // before save, so nothing of this file is written.
        if (s.size() > 254) {
            std::fprintf(stderr, "modelbuild: %s: line of %zu characters\n", path_.c_str(), s.size());
            std::exit(1);
        }
        text_ += s;
        text_ += '\n';
    }
    void save() const { toolfiles::writeFileOrExit("modelbuild", path_, text_); }

private:
    std::string path_;
    std::string text_;
};

std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    std::string s = b;
    // A tiny negative value such as -0.00001 rounds to "-0.0000"; zero is given a single spelling.
    if (s == "-0.0000") s = "0.0000";
    return s;
}

std::string vec(V3 v) { return num(v.x) + ",\t" + num(v.y) + ",\t" + num(v.z); }

// The indices 0, 4 and 7 come out as 1, 5 and 8.
std::string list(const std::vector<int>& numbers) {
    std::string s;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) s += ",\t";
        s += std::to_string(numbers[i] + 1);
    }
    return s;
}

}  // namespace

void writeModelFile(const Model& model, const CompiledModel& c, const std::string& path) {
    // Output faces: each used surface, in chunks of kPolygonsPerFace polygons.
    std::vector<std::vector<int>> byFace(model.faces.size());
    // Polygon indices stay in ascending order within a surface. A surface that no polygon uses
    // keeps an empty list and yields no output face below.
    for (std::size_t i = 0; i < c.polygons.size(); ++i) byFace[c.polygons[i].face].push_back(int(i));
    std::vector<int> faceDef;              // output face -> surface
    std::vector<std::vector<int>> faceMembers;
    for (std::size_t f = 0; f < byFace.size(); ++f)
        for (std::size_t k = 0; k < byFace[f].size(); k += kPolygonsPerFace) {
            // A surface of 65 polygons gives three output faces, of 30, 30 and 5 polygons, and its
            // index stands in faceDef three times.
            faceDef.push_back(int(f));
            faceMembers.emplace_back(byFace[f].begin() + long(k),
                                     byFace[f].begin() + long(std::min(byFace[f].size(), k + kPolygonsPerFace)));
        }
    // The limit applies after the split, so a surface with many polygons counts more than once.
    if (faceDef.size() > 2000) {
        std::fprintf(stderr, "modelbuild: %s: more than 2000 faces\n", model.name.c_str());
        std::exit(1);
    }

    Writer w(path);
    w.line("#BSP V1.1 ascii");
    w.line("#numberOfPoints");
    w.line(std::to_string(c.points.size()));
    w.line("#numberOfPolygons");
    w.line(std::to_string(c.polygons.size()));
    w.line("#numberOfFaces");
    w.line(std::to_string(faceDef.size()));
    w.line("#numberOfBspNodes");
    w.line(std::to_string(c.nodes.size()));
    w.line("");

    w.line("#vertices");
    for (const V3& p : c.points) w.line(vec(p));
    w.line("");

    w.line("#polygons");
    for (const CompiledPolygon& p : c.polygons) w.line(list(p.corners));
    w.line("");

    w.line("#faces");
    for (const auto& members : faceMembers) w.line(list(members));
    w.line("");

    w.line("#textures");
    std::map<std::string, int> declared;
    // A texture is declared at the first output face that uses it and numbered from 1. The number
    // is taken before the insertion, because the assignment makes the map grow.
    for (int f : faceDef) {
        const FaceDef& d = model.faces[f];
        if (!d.textured || declared.count(d.texture)) continue;
        int k = int(declared.size()) + 1;
        declared[d.texture] = k;
        w.line(std::to_string(k) + "/" + std::to_string(k) + " " + d.texture + " " + d.texture + ".bmp");
    }
    w.line("");

    w.line("#facenormals");
    for (int f : faceDef) w.line(vec(model.faces[f].normal));
    w.line("");

    w.line("#faceproperties");
    for (int f : faceDef) {
        const FaceDef& d = model.faces[f];
        w.line(d.textured ? "4,\t" + d.texture : "1,\t" + std::to_string(d.colour));
    }
    w.line("");

    // Three points of the face's plane and their texture coordinates, in texture widths.
    w.line("#correspondences");
    for (std::size_t k = 0; k < faceDef.size(); ++k) {
        const FaceDef& d = model.faces[faceDef[k]];
        if (!d.textured) continue;
        // Any point of the plane would do. The chunk loop makes no empty chunk, so a first polygon
        // is there to take it from.
        V3 p0 = c.points[c.polygons[faceMembers[k][0]].corners[0]];
        // One step of uScale along uAxis adds exactly 1 to u and leaves v alone, as the axes are
        // perpendicular. With uScale 128 and p0 lying 320 from the anchor along uAxis, u0 is 2.5
        // and p1 has 3.5.
        V3 p1 = p0 + d.uAxis * d.uScale, p2 = p0 + d.vAxis * d.vScale;
        double u0 = dot(p0 - d.anchor, d.uAxis) / d.uScale, v0 = dot(p0 - d.anchor, d.vAxis) / d.vScale;
        auto pt = [](V3 v) { return num(v.x) + ", " + num(v.y) + ", " + num(v.z); };
        w.line("face " + std::to_string(k + 1));
        w.line(pt(p0));
        w.line(pt(p1));
        w.line(pt(p2));
        w.line(pt({u0, v0, 0}));
        w.line(pt({u0 + 1, v0, 0}));
        w.line(pt({u0, v0 + 1, 0}));
    }

    w.line("#bsptree");
    // Records are written in the order of c.nodes, so the printed number of a node is its index
    // plus 1, the same shift the tree links get. An index of -1 would come out as 0.
    for (std::size_t i = 0; i < c.nodes.size(); ++i) {
        const BspRecord& r = c.nodes[i];
        std::string s = std::to_string(i + 1) + ": polygon " + std::to_string(r.polygon + 1) +
                        " frontlist " + std::to_string(r.frontList + 1) + " backlist " +
                        std::to_string(r.backList + 1) + " fronttree " + std::to_string(r.frontTree + 1) +
                        " backtree " + std::to_string(r.backTree + 1) + " plane " + num(r.normal.x) + " " +
                        num(r.normal.y) + " " + num(r.normal.z) + " " + num(r.distance) + " boundingbox " +
                        num(r.boxMin.x) + " " + num(r.boxMin.y) + " " + num(r.boxMin.z) + " " +
                        num(r.boxMax.x) + " " + num(r.boxMax.y) + " " + num(r.boxMax.z);
        w.line(s);
    }
    w.line("");

    // Point normals only reach the debug dump: the average of the faces meeting at the point.
    std::vector<V3> normals(c.points.size());
    // Each polygon adds its face's normal once per corner, so a surface cut into several polygons
    // at a point weighs more there. The sum needs no division, since only its direction is
    // written.
    for (const CompiledPolygon& p : c.polygons)
        for (int k : p.corners) normals[k] = normals[k] + model.faces[p.face].normal;
    w.line("#pointnormals");
    // A point that no polygon uses, or whose normals cancel out, has no direction to normalise.
    // The marker keeps one line per point.
    for (V3 n : normals) w.line(length(n) > 1e-9 ? vec(normalised(n)) : "!!");
    w.save();
}

void writeDoorFile(const std::vector<DoorDef>& doors, const std::string& path) {
    Writer w(path);
    w.line(std::to_string(doors.size()));
    auto point = [](V3 v) { return num(v.x) + ", " + num(v.y) + ", " + num(v.z); };
    for (const DoorDef& d : doors) {
        w.line(d.label);
        w.line(d.fromModel);
        w.line(point(d.from));
        w.line(d.toModel);
        w.line(point(d.to));
    }
    w.save();
}

}  // namespace modelbuild

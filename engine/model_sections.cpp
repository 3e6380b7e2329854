// The model file's sections after "#faces": textures, face normals, face properties, texture
// correspondences, the BSP tree and the point normals. Each reader returns 1 when its section
// was read and 0 when the load must fail.
#include <climits>
#include <cstring>
#include <vector>

#include "engine/filling_type.h"
#include "engine/line_reader.h"
#include "engine/model_lines.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"

namespace {

// Texture and file names fit any line.
constexpr int TOKEN_SIZE = LINE_BUFFER_SIZE;

int clampToInt(long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A whole token as an integer (as atoi reads it) or a real (as atof does).
bool intFromToken(const char* token, long& value) { return LineScanner(token).readInt(value); }
bool realFromToken(const char* token, float& value) {
    return LineScanner(token).readReal(value);
}

}  // namespace

bool readPointLine(const char* line, Vec3& point) {
    LineScanner s(line);
    return s.readReal(point.x) && s.skip(2) && s.readReal(point.y) && s.skip(2) &&
           s.readReal(point.z);
}

bool readNumberList(const char* line, int limit, int* indices, int& count) {
    LineScanner s(line);
    count = 0;
    for (;;) {
        long number = 0;
        if (!s.readInt(number)) return false;
        if (number < 1 || number > limit || count == MAX_POLYGON_CORNERS) return false;
        indices[count++] = static_cast<int>(number - 1);
        if (s.peek() != ',') return true;
        if (!s.skip(2)) return false;
    }
}

int Object3D::readTextures(LineReader& stream) {
    if (!findKeyword(stream, "#textures", 0)) return 0;
    char line[LINE_BUFFER_SIZE];
    for (;;) {
        stream.readLine(line);
        if (line[0] == '\0') return 1;
        LineScanner s(line);
        long firstNumber = 0, secondNumber = 0;
        char textureName[TOKEN_SIZE], fileName[TOKEN_SIZE];
        if (!s.readInt(firstNumber) || !s.skip(1) || !s.readInt(secondNumber) ||
            !s.readToken(" ,\t", textureName, TOKEN_SIZE) ||
            !s.readToken(" ,\t", fileName, TOKEN_SIZE)) {
            return 0;
        }
        if (textures) textures->addTexture(clampToInt(firstNumber), clampToInt(secondNumber), textureName,
                             fileName);
    }
}

int Object3D::readFaceNormals(LineReader& stream) {
    if (!findKeyword(stream, "#facenormals", 1)) return 0;
    return readSectionLines(stream, numberOfFaces, [this](int k, const char* line) {
        Vec3 normal;
        if (!readPointLine(line, normal)) return false;
        faces[k].setNormal(normal);
        return true;
    }) ? 1 : 0;
}

int Object3D::readFaceProperties(LineReader& stream) {
    if (!findKeyword(stream, "#faceproperties", 0)) return 0;
    return readSectionLines(stream, numberOfFaces, [this](int k, const char* line) {
        LineScanner s(line);
        long type = 0;
        if (!s.readInt(type) || type < NO_SHAD || type > IPOL1TEX_SHAD || !s.skip(2)) {
            return false;
        }
        Face& face = faces[k];
        if (isTexturedFilling(static_cast<int>(type))) {
            char textureName[TOKEN_SIZE];
            if (!s.readToken(" ,\t", textureName, TOKEN_SIZE)) return false;
            face.texture = textures ? textures->findTexture(textureName) : nullptr;
        } else {
            long colour = 0;
            if (!s.readInt(colour)) return false;
            face.colour = clampToInt(colour);
        }
        face.fillingType = static_cast<int>(type);
        return true;
    }) ? 1 : 0;
}

int Object3D::readCorrespondences(LineReader& stream) {
    if (!findKeyword(stream, "#correspondences", 0)) return 0;
    char line[LINE_BUFFER_SIZE];
    for (int k = 0; k < numberOfFaces; ++k) {
        if (!isTexturedFilling(faces[k].fillingType)) continue;
        stream.readLine(line);  // the face's head line, whatever it holds
        // P0, P1, P2, then their texture coordinates T0, T1, T2 in texture widths.
        Vec3 c[6];
        for (Vec3& v : c) {
            stream.readLine(line);
            if (line[0] == '\0') return 0;
            LineScanner s(line);
            char token[TOKEN_SIZE];
            float* const parts[3] = {&v.x, &v.y, &v.z};
            for (float* part : parts) {
                if (!s.readToken(", ", token, TOKEN_SIZE) || !realFromToken(token, *part)) {
                    return 0;
                }
            }
        }
        faces[k].setTextureMapping(c);
    }
    return 1;
}

namespace {

// One "#bsptree" line into node k of a tree of nodeCount nodes over polygonCount polygons:
// "k+1:" and then entries, each a keyword and its values, in any order.
bool readBspLine(const char* line, int k, int nodeCount, int polygonCount, BspNode& node) {
    const char* const separators = " :";
    LineScanner s(line);
    char token[TOKEN_SIZE];
    long number = 0;
    if (!s.readToken(separators, token, TOKEN_SIZE) || !intFromToken(token, number) ||
        number != k + 1) {
        return false;
    }
    // A file number counts from 1; 0 stands for none (a node without a polygon, or no link).
    auto readIndex = [&](int& field, int limit) {
        long n = 0;
        if (!s.readToken(separators, token, TOKEN_SIZE) || !intFromToken(token, n)) return false;
        if (n < 0 || n > limit) return false;
        field = static_cast<int>(n - 1);
        return true;
    };
    auto readReals = [&](float* const* values, int count) {
        for (int i = 0; i < count; ++i) {
            if (!s.readToken(separators, token, TOKEN_SIZE) || !realFromToken(token, *values[i])) {
                return false;
            }
        }
        return true;
    };
    for (;;) {
        s.readToken(separators, token, TOKEN_SIZE);
        if (!s.ok()) return true;  // no entry left
        bool read = false;
        if (std::strcmp(token, "polygon") == 0) {
            read = readIndex(node.polygon, polygonCount);
        } else if (std::strcmp(token, "frontlist") == 0) {
            read = readIndex(node.frontList, nodeCount);
        } else if (std::strcmp(token, "backlist") == 0) {
            read = readIndex(node.backList, nodeCount);
        } else if (std::strcmp(token, "fronttree") == 0) {
            read = readIndex(node.frontTree, nodeCount);
        } else if (std::strcmp(token, "backtree") == 0) {
            read = readIndex(node.backTree, nodeCount);
        } else if (std::strcmp(token, "plane") == 0) {
            float* const values[4] = {&node.planeNormal.x, &node.planeNormal.y,
                                      &node.planeNormal.z, &node.planeDistance};
            read = readReals(values, 4);
        } else if (std::strcmp(token, "boundingbox") == 0) {
            float* const values[6] = {&node.boundingBoxMin.x, &node.boundingBoxMin.y,
                                      &node.boundingBoxMin.z, &node.boundingBoxMax.x,
                                      &node.boundingBoxMax.y, &node.boundingBoxMax.z};
            read = readReals(values, 6);
        }
        if (!read) return false;
    }
}

}  // namespace

int Object3D::readBspTree(LineReader& stream) {
    if (!findKeyword(stream, "#bsptree", 0)) return 0;
    const bool read = readSectionLines(stream, numberOfBspNodes, [this](int k, const char* line) {
        return readBspLine(line, k, numberOfBspNodes, numberOfPolygons, bspNodes[k]);
    });
    return read && bspTreeIsDrawable() ? 1 : 0;
}

bool Object3D::bspTreeIsDrawable() const {
    // Every node's polygon has corners and a face, so that drawing it finds both.
    for (int i = 0; i < numberOfBspNodes; ++i) {
        const int p = bspNodes[i].polygon;
        if (p >= 0 && (polygons[p].vertexCount == 0 || polygons[p].faceId < 0)) return false;
    }
    if (numberOfBspNodes == 0) return true;
    // Walk the tree from node 0 as drawing does: a tree node with a polygon leads into its front
    // and back chains, whose nodes must have polygons; a tree node without one only leads into
    // its subtrees, and any chains it lists are never drawn, so they are not looked at. Every
    // node is reached at most once, so drawing ends.
    std::vector<char> reached(static_cast<std::size_t>(numberOfBspNodes), 0);
    auto reach = [&](int node) {
        if (reached[static_cast<std::size_t>(node)]) return false;
        reached[static_cast<std::size_t>(node)] = 1;
        return true;
    };
    auto chainIsDrawable = [&](int node, int BspNode::*link) {
        for (; node != -1; node = bspNodes[node].*link) {
            if (!reach(node) || bspNodes[node].polygon < 0) return false;
        }
        return true;
    };
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        if (!reach(node)) return false;
        const BspNode& n = bspNodes[node];
        if (n.polygon >= 0 && (!chainIsDrawable(n.frontList, &BspNode::frontList) ||
                               !chainIsDrawable(n.backList, &BspNode::backList))) {
            return false;
        }
        if (n.frontTree != -1) pending.push_back(n.frontTree);
        if (n.backTree != -1) pending.push_back(n.backTree);
    }
    return true;
}

int Object3D::readPointNormals(LineReader& stream) {
    if (!findKeyword(stream, "#pointnormals", 0)) return 0;
    return readSectionLines(stream, numberOfPoints, [this](int k, const char* line) {
        if (std::strncmp(line, "!!", 2) == 0) {
            pointNormals[k] = Vec3(0.0f, 0.0f, 0.0f);
            return true;
        }
        return readPointLine(line, pointNormals[k]);
    }) ? 1 : 0;
}

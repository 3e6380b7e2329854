// Texture coordinates at load: the mapping from three correspondences, the snap of tiny values,
// the shift of a model by whole texture widths and the scaling to texels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/angles.h"
#include "engine/texture_mapping.h"
#include "tests/support/fatal_error.h"

namespace {

// The unit correspondences: P0 (0, 0, 0), P1 (1, 0, 0), P2 (0, 1, 0) with the normal (0, 0, 1),
// so that texture coordinates follow x and y from T0 = (u0, v0), one texture width per unit.
Face unitFace(float u0, float v0, int fillingType = AFFTEX_SHAD) {
    Face f;
    f.fillingType = fillingType;
    f.setNormal(Vec3(0, 0, 1));
    Vec3 c[6] = {Vec3(0, 0, 0),  Vec3(1, 0, 0),           Vec3(0, 1, 0),
                 Vec3(u0, v0, 9), Vec3(u0 + 1, v0, 9), Vec3(u0, v0 + 1, 9)};
    f.setTextureMapping(c);
    return f;
}

// A model of single-corner polygons, one per point, for watching the three passes.
struct MappedModel {
    std::vector<Vec3> points;
    std::vector<Face> faces;
    std::vector<int> faceOfPoint;

    // Runs the passes and returns the final (u, v) of each corner.
    std::vector<TexCoord> map() const {
        const int n = static_cast<int>(points.size());
        Polygon* polygons = new Polygon[n];
        for (int i = 0; i < n; ++i) {
            polygons[i].setVertices(1, &i);
            polygons[i].faceId = faceOfPoint[i];
        }
        mapTextureCoordinates(polygons, n, points.data(), faces.data());
        std::vector<TexCoord> out;
        for (int i = 0; i < n; ++i) out.push_back(polygons[i].texCoords[0]);
        delete[] polygons;
        return out;
    }
};

class TextureMappingTest : public ::testing::Test {
protected:
    void SetUp() override { fillAngleTables(); }
};

TEST_F(TextureMappingTest, SetTextureMappingStoresOriginAndClearsTheThirdNumbers) {
    Face f;
    f.setNormal(Vec3(0, 0, 2));
    Vec3 c[6] = {Vec3(3, 4, 5),       Vec3(5, 4, 5),       Vec3(3, 8, 5),
                 Vec3(0.25f, 0.5f, 7), Vec3(1.25f, 0.5f, 8), Vec3(0.25f, 1.5f, 9)};
    f.setTextureMapping(c);
    EXPECT_EQ(c[3].z, 0.0f);
    EXPECT_EQ(c[4].z, 0.0f);
    EXPECT_EQ(c[5].z, 0.0f);
    EXPECT_EQ(c[0].x, 3.0f);  // the points stay
    EXPECT_EQ(f.originOffset.x, -3.0f);
    EXPECT_EQ(f.originOffset.y, -4.0f);
    EXPECT_EQ(f.originOffset.z, -5.0f);
    EXPECT_EQ(f.originTexCoord.u, 0.25f);
    EXPECT_EQ(f.originTexCoord.v, 0.5f);
    EXPECT_EQ(f.originTexCoord.w, 0.0f);
    // d1 = (2, 0, 0) carries one width of u, d2 = (0, 4, 0) one of v, the normal nothing.
    const Mat3& m = f.textureMatrix;
    EXPECT_FLOAT_EQ(m.m00, 0.5f);
    EXPECT_FLOAT_EQ(m.m01, 0.0f);
    EXPECT_FLOAT_EQ(m.m02, 0.0f);
    EXPECT_FLOAT_EQ(m.m10, 0.0f);
    EXPECT_FLOAT_EQ(m.m11, 0.25f);
    EXPECT_FLOAT_EQ(m.m12, 0.0f);
}

TEST_F(TextureMappingTest, UnitCorrespondencesGiveTheIdentity) {
    const Face f = unitFace(0, 0);
    const Mat3& m = f.textureMatrix;
    const float got[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], identity[i]) << i;
}

// With sheared reference points and a skewed or turned texture, the map must still carry each
// reference point to its own texture coordinate, and a point off the face along the normal to
// the coordinate of its foot on the face.
TEST_F(TextureMappingTest, EachCorrespondencePointGetsItsOwnTextureCoordinate) {
    struct Case {
        const char* what;
        Vec3 p0, p1, p2, normal;
        float t[3][2];  // T0, T1, T2
    } const cases[] = {
        {"sheared floor, skewed texture", Vec3(1, 2, 3), Vec3(3, 2, 3), Vec3(2, 3, 3),
         Vec3(0, 0, 1), {{0.25f, 0.5f}, {1.25f, 1.0f}, {0.25f, 1.5f}}},
        {"wall, texture turned and skewed", Vec3(5, 0, 0), Vec3(5, 0, 4), Vec3(5, 2, 1),
         Vec3(1, 0, 0), {{0.0f, 0.0f}, {0.0f, 1.0f}, {-0.5f, 0.25f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Face faces[1];
        faces[0].fillingType = AFFTEX_SHAD;
        faces[0].setNormal(c.normal);
        Vec3 corr[6] = {c.p0, c.p1, c.p2, Vec3(c.t[0][0], c.t[0][1], 0),
                        Vec3(c.t[1][0], c.t[1][1], 0), Vec3(c.t[2][0], c.t[2][1], 0)};
        faces[0].setTextureMapping(corr);
        const Vec3 offFace(c.p1.x + 3 * c.normal.x, c.p1.y + 3 * c.normal.y,
                           c.p1.z + 3 * c.normal.z);
        const Vec3 points[] = {c.p0, c.p1, c.p2, offFace};
        const int expectedOf[] = {0, 1, 2, 1};
        Polygon p;
        const int corners[] = {0, 1, 2, 3};
        p.setVertices(4, corners);
        p.faceId = 0;
        float minU = 0, minV = 0;
        p.computeTextureCoordinates(points, faces, minU, minV);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(p.texCoords[k].u, c.t[expectedOf[k]][0], 1e-5f) << "corner " << k;
            EXPECT_NEAR(p.texCoords[k].v, c.t[expectedOf[k]][1], 1e-5f) << "corner " << k;
        }
    }
}

TEST_F(TextureMappingTest, CornersFollowThePlaneAndScaleToTexels) {
    struct Case {
        float u0, v0;
        float u, v;          // after computeTextureCoordinates
        float texU, texV;    // after the passes
    } const cases[] = {
        {0.0f, 0.0f, 0.5f, 0.25f, 128.0f, 64.0f},
        {0.5f, 0.5f, 1.0f, 0.75f, 256.0f, 192.0f},
    };
    const Vec3 points[] = {Vec3(0.5f, 0.25f, 7)};  // off the plane along the normal
    for (const Case& c : cases) {
        const Face faces[] = {unitFace(c.u0, c.v0)};
        Polygon p;
        const int corner = 0;
        p.setVertices(1, &corner);
        p.faceId = 0;
        float minU = 0, minV = 0;
        p.computeTextureCoordinates(points, faces, minU, minV);
        EXPECT_EQ(p.texCoords[0].u, c.u);
        EXPECT_EQ(p.texCoords[0].v, c.v);
        EXPECT_EQ(p.texCoords[0].w, 1.0f);
        EXPECT_EQ(minU, 0.0f);
        EXPECT_EQ(minV, 0.0f);
        p.scaleTextureCoordinates();
        EXPECT_EQ(p.texCoords[0].u, c.texU);
        EXPECT_EQ(p.texCoords[0].v, c.texV);
        EXPECT_EQ(p.texCoords[0].w, 1.0f);
    }
}

TEST_F(TextureMappingTest, RunningMinimaAreOnlyLowered) {
    const Face faces[] = {unitFace(0, 0)};
    const Vec3 points[] = {Vec3(-0.5f, 2, 0), Vec3(3, -0.25f, 0)};
    Polygon p;
    const int corners[] = {0, 1};
    p.setVertices(2, corners);
    p.faceId = 0;
    float minU = -0.75f, minV = 0.0f;
    p.computeTextureCoordinates(points, faces, minU, minV);
    EXPECT_EQ(minU, -0.75f);
    EXPECT_EQ(minV, -0.25f);
}

TEST_F(TextureMappingTest, ModelPasses) {
    struct Case {
        const char* what;
        std::vector<float> us;  // u of the textured corners, each with the v below
        bool withUntextured;    // one more corner on an untextured face
        std::vector<float> texUs;
        float texV;             // v of every textured corner at the end
        float untexturedU, untexturedV;  // the untextured corner at the end
        float v = 0.25f;
    } const cases[] = {
        {"tiny values snap to 0", {0.00005f, -0.00005f, 0.5f}, true, {0, 0, 128}, 64, 0, 0},
        {"exactly -0.0001 moves nothing", {-0.0001f, 0.5f}, true, {0, 128}, 64, 0, 0},
        {"just below -0.0001 moves both axes by 1",
         {-0.00011f, 0.5f}, true, {(1 - 0.00011f) * 256, 384}, 320, 256, 256},
        {"smallest u -0.5: every u and v grows by 1",
         {-0.5f, 2.0f}, true, {128, 768}, 320, 256, 256},
        {"smallest u -1.0: u grows by 2, v by 1",
         {-1.0f, 0.0f}, true, {256, 512}, 320, 512, 256},
        {"smallest u -2.5: u grows by 3", {-2.5f}, false, {128}, 320, 0, 0},
        {"a tiny v snaps to 0 as well", {0.5f}, true, {128}, 0, 0, 0, -0.00005f},
        // v alone below 0 moves both axes too, v by 1 − trunc(−1.5) = 2 and u by 1.
        {"smallest v -1.5, no u below 0", {0.5f, 0.0f}, true, {384, 256}, 128, 256, 512, -1.5f},
    };
    for (const Case& c : cases) {
        MappedModel m;
        m.faces = {unitFace(0, 0), unitFace(0, 0, GOURAUD_SHAD)};
        for (float u : c.us) {
            m.points.push_back(Vec3(u, c.v, 3));
            m.faceOfPoint.push_back(0);
        }
        if (c.withUntextured) {
            m.points.push_back(Vec3(-7, -7, -7));
            m.faceOfPoint.push_back(1);
        }
        const std::vector<TexCoord> got = m.map();
        for (size_t i = 0; i < c.us.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].u, c.texUs[i]) << c.what << ", corner " << i;
            EXPECT_EQ(got[i].v, c.texV) << c.what << ", corner " << i;
            EXPECT_EQ(got[i].w, 1.0f) << c.what;
        }
        if (c.withUntextured) {
            EXPECT_EQ(got.back().u, c.untexturedU) << c.what;
            EXPECT_EQ(got.back().v, c.untexturedV) << c.what;
            EXPECT_EQ(got.back().w, 1.0f) << c.what;
        }
    }
}

TEST_F(TextureMappingTest, ModelWithoutTexturedFacesKeepsItsCoordinates) {
    MappedModel m;
    m.faces = {unitFace(-3, -3, NO_SHAD), unitFace(-3, -3, FLAT_SHAD)};
    m.points = {Vec3(1, 1, 1), Vec3(-5, -5, -5)};
    m.faceOfPoint = {0, 1};
    for (const TexCoord& t : m.map()) {
        EXPECT_EQ(t.u, 0.0f);
        EXPECT_EQ(t.v, 0.0f);
        EXPECT_EQ(t.w, 1.0f);
    }
}

TEST_F(TextureMappingTest, PolygonWithoutAFaceIsLeftAlone) {
    MappedModel m;
    m.faces = {unitFace(0, 0)};
    m.points = {Vec3(0.5f, 0.5f, 0)};
    m.faceOfPoint = {-1};
    const std::vector<TexCoord> got = m.map();
    EXPECT_EQ(got[0].u, 0.0f);
    EXPECT_EQ(got[0].v, 0.0f);
}

TEST_F(TextureMappingTest, CorrespondencesThatSpanNoPlaneEndTheProgram) {
    struct Case {
        const char* what;
        Vec3 p1, p2, normal;
    } const cases[] = {
        {"points on one line", Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(0, 0, 1)},
        {"normal in their plane", Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)},
        {"zero normal", Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Face f;
        f.setNormal(c.normal);
        Vec3 v[6] = {Vec3(0, 0, 0), c.p1, c.p2, Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
        EXPECT_EQ(fatalMessageOf([&] { f.setTextureMapping(v); }), "NO INVERSE POSSIBLE!")
            << c.what;
    }
}

}  // namespace

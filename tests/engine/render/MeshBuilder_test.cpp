/*
 * Measures generated meshes instead of comparing them with stored vertices: volume, area, winding
 * and bounds are worked out from the vertex and index lists, then held against the exact values
 * for the shape. The helpers walk the indices in steps of three, so they rely on whole triangles.
 * MeshBuilder::byName takes a shape name with an optional @ and segment count, and gives null for
 * what it can't build. Mesh files in JSON are checked at the end for the same kind of refusal.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Signed volume by the divergence theorem: positive only when every triangle
// faces outwards, and close to the shape's volume when the surface is closed.
double signedVolume(const Mesh& m) {
    double v = 0;
    const auto& vs = m.vertices();
    const auto& ix = m.indices();
    for (size_t t = 0; t < ix.size(); t += 3) {
        // Widened to double before the products, so that summing many small signed terms keeps the
        // precision that the 1e-6 cases ask for.
        const glm::dvec3 a = vs[ix[t]].position, b = vs[ix[t + 1]].position,
                         c = vs[ix[t + 2]].position;
        // Each term is the signed volume of the tetrahedron between the triangle and the origin;
        // parts outside the shape cancel out when the surface is closed.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

double area(const Mesh& m) {
    double s = 0;
    const auto& vs = m.vertices();
    const auto& ix = m.indices();
    for (size_t t = 0; t < ix.size(); t += 3) {
        s += 0.5 * glm::length(glm::cross(glm::dvec3(vs[ix[t + 1]].position - vs[ix[t]].position),
                                          glm::dvec3(vs[ix[t + 2]].position - vs[ix[t]].position)));
    }
    return s;
}

// Every triangle's winding agrees with the normals of its corners.
int trianglesAgainstNormals(const Mesh& m) {
    int bad = 0;
    const auto& vs = m.vertices();
    const auto& ix = m.indices();
    for (size_t t = 0; t < ix.size(); t += 3) {
        const Vertex &a = vs[ix[t]], &b = vs[ix[t + 1]], &c = vs[ix[t + 2]];
        const glm::vec3 g = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle without area has a zero cross product and counts as bad too, because the
        // comparison includes 0.
        if (glm::dot(g, a.normal + b.normal + c.normal) <= 0) ++bad;
    }
    return bad;
}

}  // namespace

TEST(MeshBuilder, ClosedShapesFaceOutwardsAndHaveTheirVolume) {
    constexpr double pi = 3.14159265358979;
    struct Case {
        const char* name;
        double volume;
        double tolerance;
    };
    // The round shapes have radius 0.5, so the sphere holds 4/3 * pi * 0.125 = pi / 6. Flat-sided
    // shapes must match to 1e-6, while round ones lose a little volume to their facets and get a
    // wider tolerance.
    const Case cases[] = {
        {"box", 1.0, 1e-6},
        {"box@8", 1.0, 1e-6},
        {"wedge", 0.5, 1e-6},
        {"wedge@5", 0.5, 1e-6},
        {"sphere", pi / 6, 0.03},
        {"cylinder", pi / 4, 0.02},
        {"cone", pi / 12, 0.01},
        // two pillars 0.2 x 0.5 and a half ring of radii 0.5 and 0.3, one unit deep
        {"arch", 0.2 + pi / 2 * (0.25 - 0.09), 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = MeshBuilder::byName(c.name);
        ASSERT_TRUE(m);
        EXPECT_EQ(trianglesAgainstNormals(*m), 0);
        EXPECT_NEAR(signedVolume(*m), c.volume, c.tolerance);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(m->boundsMin()[a], -0.5f - 1e-5f);
            EXPECT_LE(m->boundsMax()[a], 0.5f + 1e-5f);
        }
    }
}

TEST(MeshBuilder, ADomeIsTheUpperHalfOfTheSphereInHalfTheTriangles) {
    auto sphere = MeshBuilder::byName("sphere");
    auto dome = MeshBuilder::byName("dome");
    ASSERT_TRUE(dome);
    EXPECT_EQ(trianglesAgainstNormals(*dome), 0);
    EXPECT_NEAR(area(*dome), area(*sphere) / 2, 1e-4);
    for (const Vertex& v : dome->vertices()) {
        // No vertex may lie off the sphere, so a dome has no floor; being open, it is measured by
        // area and left out of the volume cases.
        EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
        EXPECT_GE(v.position.y, -1e-5f);
    }
    EXPECT_NEAR(dome->boundsMin().y, 0.0f, 1e-5f);
    EXPECT_LE(dome->triangleCount() * 2, sphere->triangleCount() + 20);
    // Its coarser versions go with the sphere's: half of each.
    ASSERT_EQ(dome->lods().size(), sphere->lods().size());
    for (size_t i = 0; i < dome->lods().size(); ++i) {
        const Mesh& d = *dome->lods()[i].mesh;
        const Mesh& s = *sphere->lods()[i].mesh;
        SCOPED_TRACE(i);
        EXPECT_EQ(dome->lods()[i].maxScreenRadius, sphere->lods()[i].maxScreenRadius);
        // Coarser versions may differ by 5 percent of the sphere's area, against 1e-4 for the full
        // mesh.
        EXPECT_NEAR(area(d), area(s) / 2, area(s) * 0.05);
        EXPECT_LT(d.triangleCount(), s.triangleCount());
        EXPECT_EQ(trianglesAgainstNormals(d), 0);
    }
}

TEST(MeshBuilder, FlatShapesFaceTheirWay) {
    auto plane = MeshBuilder::byName("plane@10");
    ASSERT_TRUE(plane);
    // The number after @ cuts the plane into 10 strips of two triangles, which leaves its area at
    // 1.
    EXPECT_EQ(plane->triangleCount(), 20u);
    EXPECT_NEAR(area(*plane), 1.0, 1e-6);
    for (const Vertex& v : plane->vertices()) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(trianglesAgainstNormals(*plane), 0);

    auto quad = MeshBuilder::byName("quad");
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->vertices()[0].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(trianglesAgainstNormals(*quad), 0);
}

TEST(MeshBuilder, StripsAlongZOnlyWhereTheFaceRunsAlongZ) {
    // 8 strips on the four long faces, the two end faces stay single quads.
    EXPECT_EQ(MeshBuilder::byName("box@8")->triangleCount(), 4u * 8 * 2 + 2 * 2);
    EXPECT_EQ(MeshBuilder::byName("box")->triangleCount(), 12u);
}

TEST(MeshBuilder, RejectsUnknownNamesAndBadSegmentCounts) {
    // The count has bounds that 0 and 65 both break, trailing characters aren't ignored, and a
    // count on a shape that takes none is an error.
    for (const char* bad : {"", "teapot", "box@0", "box@65", "box@x", "box@3x", "sphere@4", "@3"}) {
        EXPECT_FALSE(MeshBuilder::byName(bad)) << bad;
    }
}

TEST(Mesh, ReadsMeshFilesAndRejectsBrokenOnes) {
    auto m = Mesh::fromJsonText(
        R"({"positions":[0,0,0, 1,0,0, 0,0,1], "uvs":[0,0, 1,0, 0,1], "indices":[0,2,1]})", "tri");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->triangleCount(), 1u);
    // Normals computed from the face: (0,0,1) x (1,0,0) points up.
    EXPECT_NEAR(m->vertices()[0].normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(m->vertices()[1].uv, glm::vec2(1, 0));

    // The last two entries have uvs for one vertex out of three, and a negative index, which would
    // turn into a huge one if it were read as unsigned.
    const char* broken[] = {
        "not json",
        R"({"positions":[0,0,0, 1,0,0, 0,0,1], "indices":[0,1,3]})",  // index out of range
        R"({"positions":[0,0,0, 1,0,0, 0,0], "indices":[0,1,2]})",    // not whole vertices
        R"({"positions":[0,0,0, 1,0,0, 0,0,1], "indices":[0,1]})",    // not whole triangles
        R"({"positions":[0,0,0, 1,0,0, 0,0,1], "uvs":[0,0], "indices":[0,1,2]})",
        R"({"positions":[0,0,0, 1,0,0, 0,0,1], "indices":[0,1,-2]})",
    };
    for (const char* text : broken) EXPECT_FALSE(Mesh::fromJsonText(text, "broken")) << text;
}

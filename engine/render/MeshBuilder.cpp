/*
 * Generates the built-in shapes, which all fit in a unit cube around the origin, and finds them by
 * name. Each maker fills a local Builder with vertices and triangles, and build() moves both into
 * a Mesh. The Builder settles the winding from the normals, so a maker has to get its normals
 * right but not its corner order. byName also reads a segment count from the name and gives the
 * round shapes their coarser versions; a mesh taken straight from a maker has none.
 */
#include "engine/render/MeshBuilder.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles; every triangle is turned so that its
// winding agrees with the normals given for its corners. That keeps the
// builders free of winding mistakes.
struct Builder {
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;

    // Returns the new vertex's index. The normal may have any length except zero. Equal positions
    // are not merged, so faces that meet at a hard edge can each keep their own normal.
    uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        verts.push_back({p, glm::normalize(n), uv});
        return static_cast<uint32_t>(verts.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 pa = verts[a].position, pb = verts[b].position, pc = verts[c].position;
        const glm::vec3 g = glm::cross(pb - pa, pc - pa);
        // The length of g is twice the area, so this drops triangles smaller than about 5e-8, such
        // as the collapsed half of each quad at a sphere's pole.
        if (glm::dot(g, g) < 1e-14f) return;  // degenerate
        const glm::vec3 n = verts[a].normal + verts[b].normal + verts[c].normal;
        // Swapping two corners reverses the winding. For (0,0,0), (1,0,0), (0,0,1) with normals
        // up, g is (0,-1,0), the dot product is negative, and b and c change places.
        if (glm::dot(g, n) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must follow each other around the rim, since the split runs along a-c. Each half
    // is tested and turned on its own.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A flat rectangle origin + s*u + t*v (s, t in 0..1) split into a grid.
    void grid(glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 n, int su, int sv) {
        // Indices start after the vertices already there, so several grids can share one Builder.
        // su and sv must be at least 1, as both are divided by.
        const uint32_t base = static_cast<uint32_t>(verts.size());
        for (int j = 0; j <= sv; ++j) {
            for (int i = 0; i <= su; ++i) {
                const float s = float(i) / float(su), t = float(j) / float(sv);
                add(origin + u * s + v * t, n, {s, t});
            }
        }
        for (int j = 0; j < sv; ++j) {
            for (int i = 0; i < su; ++i) {
                // A row holds su + 1 vertices. With su = 1 the first cell is a, a + 1, a + 3, a +
                // 2, which goes around the rim as quad needs.
                const uint32_t a = base + uint32_t(j * (su + 1) + i);
                quad(a, a + 1, a + uint32_t(su + 2), a + uint32_t(su + 1));
            }
        }
    }
    std::shared_ptr<Mesh> build(const std::string& name) {
        // The vectors are moved out, so this must be the last call on a Builder.
        return std::make_shared<Mesh>(name, std::move(verts), std::move(idx));
    }
};

int segs(const glm::vec3& edge, int zSegments) {
    // Only edges that run along z are split. The exact comparison works because the callers pass
    // axis vectors whose z is exactly 0 or 1.
    return std::abs(edge.z) > 0.0f ? zSegments : 1;
}

// Gives the form that byName reads back: "box" for one segment, "box@4" for four.
std::string nameWithSegments(const char* base, int z) {
    return z <= 1 ? std::string(base) : std::string(base) + "@" + std::to_string(z);
}

}  // namespace

namespace MeshBuilder {

std::shared_ptr<Mesh> box(int zSegments) {
    zSegments = std::max(1, zSegments);
    Builder b;
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    struct Face {
        glm::vec3 n, u, v;
    };
    // Opposite faces share u and v, so for one of each pair the corner order disagrees with the
    // normal, and tri turns its triangles.
    const Face faces[] = {{X, Z, Y}, {-X, Z, Y}, {Y, X, Z}, {-Y, X, Z}, {Z, X, Y}, {-Z, X, Y}};
    for (const Face& f : faces) {
        // The corner where s and t are 0: for the +x face (0.5, -0.5, -0.5).
        const glm::vec3 origin = f.n * 0.5f - f.u * 0.5f - f.v * 0.5f;
        // With four segments the x faces become 4 by 1 cells, the y faces 1 by 4, and the z faces
        // stay one cell.
        b.grid(origin, f.u, f.v, f.n, segs(f.u, zSegments), segs(f.v, zSegments));
    }
    return b.build(nameWithSegments("box", zSegments));
}

namespace {
// Rings of a sphere of radius 0.5 from the top pole down to the polar angle
// `bottom` (pi for the whole sphere).
Builder sphereRings(int rings, int segments, float bottom) {
    Builder b;
    for (int i = 0; i <= rings; ++i) {
        const float th = bottom * float(i) / float(rings);
        // The last column repeats the first one's position with u = 1; with a shared column the
        // texture would run backwards across the last segment.
        for (int j = 0; j <= segments; ++j) {
            const float ph = 2.0f * kPi * float(j) / float(segments);
            const glm::vec3 n{std::sin(th) * std::cos(ph), std::cos(th),
                              std::sin(th) * std::sin(ph)};
            // v runs from 1 at the top pole to 0 at the bottom one, as on the whole sphere.
            b.add(n * 0.5f, n,
                  {float(j) / float(segments), 1.0f - (bottom / kPi) * float(i) / float(rings)});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = uint32_t(i * (segments + 1) + j);
            // c lies straight below a, one ring further down; a ring holds segments + 1 vertices.
            const uint32_t c = a + uint32_t(segments + 1);
            b.quad(a, a + 1, c + 1, c);
        }
    }
    return b;
}
}  // namespace

std::shared_ptr<Mesh> sphere(int rings, int segments) {
    return sphereRings(std::max(3, rings), std::max(3, segments), kPi).build("sphere");
}

std::shared_ptr<Mesh> dome(int rings, int segments) {
    // Stopping at pi / 2 leaves the upper half, from y = 0.5 down to 0, with v from 1 to 0.5. The
    // underside stays open.
    return sphereRings(std::max(2, rings), std::max(3, segments), kPi / 2).build("dome");
}

namespace {
// Side and caps of a cylinder-like shape along y, from radius r0 at y = -0.5 to r1 at 0.5.
std::shared_ptr<Mesh> lathe(const char* name, int segments, float r0, float r1) {
    segments = std::max(3, segments);
    Builder b;
    // This holds because the height is 1. For the cone the side runs (-0.5, 1) in radius and y,
    // and the normal (1, 0.5) is at right angles to it.
    const float slope = r0 - r1;  // normal tilt for a cone
    for (int j = 0; j < segments; ++j) {
        const float a0 = 2.0f * kPi * float(j) / float(segments);
        const float a1 = 2.0f * kPi * float(j + 1) / float(segments);
        const glm::vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        const glm::vec3 n0 = d0 + glm::vec3(0, slope, 0), n1 = d1 + glm::vec3(0, slope, 0);
        const float u0 = float(j) / float(segments), u1 = float(j + 1) / float(segments);
        const uint32_t p = b.add(d0 * r0 + glm::vec3(0, -0.5f, 0), n0, {u0, 0});
        const uint32_t q = b.add(d1 * r0 + glm::vec3(0, -0.5f, 0), n1, {u1, 0});
        if (r1 > 0.0f) {
            const uint32_t r = b.add(d1 * r1 + glm::vec3(0, 0.5f, 0), n1, {u1, 1});
            const uint32_t s = b.add(d0 * r1 + glm::vec3(0, 0.5f, 0), n0, {u0, 1});
            b.quad(p, q, r, s);
        } else {
            // Each segment gets its own tip vertex, with a normal halfway between its two sides; a
            // single shared tip could hold only one normal for the whole cone.
            const uint32_t tip =
                b.add({0, 0.5f, 0}, glm::normalize(n0 + n1), {(u0 + u1) * 0.5f, 1});
            b.tri(p, q, tip);
        }
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float r = cap == 0 ? r0 : r1;
        // A cone has no top cap, because its upper radius is 0.
        if (r <= 0.0f) continue;
        const float y = cap == 0 ? -0.5f : 0.5f;
        const glm::vec3 n{0, cap == 0 ? -1.0f : 1.0f, 0};
        const uint32_t centre = b.add({0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j < segments; ++j) {
            const float a0 = 2.0f * kPi * float(j) / float(segments);
            const float a1 = 2.0f * kPi * float(j + 1) / float(segments);
            // The rim is added again instead of reusing the side's vertices: the cap's normal
            // points along y, which keeps the edge hard. The uvs lay the disc out as a circle of
            // radius 0.5 around the texture's centre.
            const uint32_t p = b.add({r * std::cos(a0), y, r * std::sin(a0)}, n,
                                     {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)});
            const uint32_t q = b.add({r * std::cos(a1), y, r * std::sin(a1)}, n,
                                     {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
            b.tri(centre, p, q);
        }
    }
    return b.build(name);
}
}  // namespace

std::shared_ptr<Mesh> cylinder(int segments) {
    return lathe("cylinder", segments, 0.5f, 0.5f);
}

std::shared_ptr<Mesh> cone(int segments) {
    return lathe("cone", segments, 0.5f, 0.0f);
}

std::shared_ptr<Mesh> wedge(int zSegments) {
    zSegments = std::max(1, zSegments);
    Builder b;
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    b.grid({-0.5f, -0.5f, -0.5f}, X, Z, -Y, 1, zSegments);                       // bottom
    b.grid({-0.5f, -0.5f, 0.5f}, X, Y, Z, 1, 1);                                 // back wall
    // The slope is the plane y = z, rising towards +z; its normal (0, 1, -1) is at right angles to
    // Y + Z and is normalised in add.
    b.grid({-0.5f, -0.5f, -0.5f}, X, Y + Z, glm::vec3(0, 1, -1), 1, zSegments);  // slope
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.5f : 0.5f;
        const glm::vec3 n{x * 2.0f, 0, 0};
        for (int k = 0; k < zSegments; ++k) {
            const float z0 = -0.5f + float(k) / float(zSegments);
            const float z1 = -0.5f + float(k + 1) / float(zSegments);
            const uint32_t p = b.add({x, -0.5f, z0}, n, {z0 + 0.5f, 0});
            const uint32_t q = b.add({x, -0.5f, z1}, n, {z1 + 0.5f, 0});
            // The upper corners use z as their height because the slope is y = z. In the first
            // strip s falls on p, so the quad's second half is degenerate and dropped, leaving one
            // triangle.
            const uint32_t r = b.add({x, z1, z1}, n, {z1 + 0.5f, z1 + 0.5f});
            const uint32_t s = b.add({x, z0, z0}, n, {z0 + 0.5f, z0 + 0.5f});
            b.quad(p, q, r, s);
        }
    }
    return b.build(nameWithSegments("wedge", zSegments));
}

std::shared_ptr<Mesh> plane(int zSegments) {
    zSegments = std::max(1, zSegments);
    Builder b;
    b.grid({-0.5f, 0, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1, zSegments);
    return b.build(nameWithSegments("plane", zSegments));
}

std::shared_ptr<Mesh> quad() {
    Builder b;
    // The quad faces -z, while the plane above faces up.
    b.grid({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1, 1);
    return b.build("quad");
}

std::shared_ptr<Mesh> arch(int segments) {
    segments = std::max(2, segments);
    constexpr float ro = 0.5f, ri = 0.3f;
    Builder b;
    // The outline of the cross-section in x/y as cells (for the two faces) and
    // edges with outward normals (for the walls along z).
    auto face = [&](glm::vec2 a, glm::vec2 c, glm::vec2 d, glm::vec2 e) {
        for (int s = 0; s < 2; ++s) {
            const float z = s == 0 ? -0.5f : 0.5f;
            const glm::vec3 n{0, 0, s == 0 ? -1.0f : 1.0f};
            auto v = [&](glm::vec2 q) { return b.add({q, z}, n, q + glm::vec2(0.5f)); };
            // C++ leaves open which of the four vertices is added first, but each index still
            // reaches its own parameter, so the rim order holds.
            b.quad(v(a), v(c), v(d), v(e));
        }
    };
    // The two ends take separate normals: different ones shade the ring smoothly, equal ones keep
    // the pillars flat. u follows the outline and v runs along z.
    auto wall = [&](glm::vec2 p0, glm::vec2 p1, glm::vec2 n0, glm::vec2 n1, float u0, float u1) {
        const uint32_t a = b.add({p0, -0.5f}, {n0, 0}, {u0, 0});
        const uint32_t c = b.add({p1, -0.5f}, {n1, 0}, {u1, 0});
        const uint32_t d = b.add({p1, 0.5f}, {n1, 0}, {u1, 1});
        const uint32_t e = b.add({p0, 0.5f}, {n0, 0}, {u0, 1});
        b.quad(a, c, d, e);
    };
    // Pillars.
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;
        // The pillars are 0.2 wide and end at y = 0, where the half ring starts. No wall closes
        // their tops, since the ring sits on them.
        const glm::vec2 outB{s * ro, -0.5f}, outT{s * ro, 0}, inB{s * ri, -0.5f}, inT{s * ri, 0};
        face(outB, inB, inT, outT);
        wall(outB, outT, {s, 0}, {s, 0}, 0, 0.5f);   // outer side
        wall(inB, inT, {-s, 0}, {-s, 0}, 0, 0.5f);   // inner side
        wall(outB, inB, {0, -1}, {0, -1}, 0, 0.2f);  // foot
    }
    // The half ring.
    for (int k = 0; k < segments; ++k) {
        const float a0 = kPi * float(k) / float(segments),
                    a1 = kPi * float(k + 1) / float(segments);
        // The angle goes from 0 at +x over the top to pi at -x, so the ring's ends meet the two
        // pillars.
        const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        face(d0 * ro, d1 * ro, d1 * ri, d0 * ri);
        const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
        wall(d0 * ro, d1 * ro, d0, d1, u0, u1);
        // The inner wall's normals point back to the axis, into the opening.
        wall(d0 * ri, d1 * ri, -d0, -d1, u0, u1);
    }
    return b.build("arch");
}

namespace {
// A polygon of n sides inscribed in a circle of r pixels strays from it by
// r (1 - cos(pi / n)); it is good enough while that stays under a pixel.
float maxRadiusFor(int sides) {
    constexpr float kPixelError = 1.0f;
    // For 14 sides, cos(pi / 14) is about 0.975, which allows about 40 pixels; for 5 sides it is
    // about 5.2.
    return kPixelError / (1.0f - std::cos(kPi / float(sides)));
}

// Coarser versions of a round mesh, by the number of sides around.
std::shared_ptr<Mesh> withLods(std::shared_ptr<Mesh> fine,
                               std::shared_ptr<Mesh> (*make)(int sides)) {
    std::vector<Mesh::Lod> lods;
    // The side counts must go down: the limits then fall too (about 40, 20, 10 and 5 pixels), the
    // order Mesh::forScreenRadius relies on. The coarser meshes come straight from the maker and
    // have no versions of their own.
    for (const int sides : {14, 10, 7, 5}) lods.push_back({make(sides), maxRadiusFor(sides)});
    fine->setLods(std::move(lods));
    return fine;
}
}  // namespace

// Every successful call builds a new mesh with a new id. Unknown names and bad suffixes give null.
std::shared_ptr<Mesh> byName(const std::string& name) {
    std::string base = name;
    int z = 1;
    if (const size_t at = name.find('@'); at != std::string::npos) {
        base = name.substr(0, at);
        const char* first = name.data() + at + 1;
        const char* last = name.data() + name.size();
        auto [ptr, ec] = std::from_chars(first, last, z);
        // The end test refuses trailing text such as "box@4x"; "box@" already fails in from_chars
        // for want of a digit.
        if (ec != std::errc() || ptr != last || z < 1 || z > 64) return nullptr;
    }
    if (base == "box") return box(z);
    if (base == "wedge") return wedge(z);
    if (base == "plane") return plane(z);
    // The shapes below take no segment count, so "sphere@2" is null, while "sphere@1" still
    // passes.
    if (z != 1) return nullptr;
    // Rings shrink along with the sides: 14, 10, 7 and 5 sides get 8, 6, 4 and 3 rings.
    if (base == "sphere")
        return withLods(sphere(),
                        [](int sides) { return sphere(std::max(3, sides * 3 / 5), sides); });
    // The dome takes half the sphere's rings, rounded up, for its half of the height: 4, 3, 2 and
    // 2.
    if (base == "dome")
        return withLods(
            dome(), [](int sides) { return dome(std::max(2, (sides * 3 / 5 + 1) / 2), sides); });
    if (base == "cylinder") return withLods(cylinder(), [](int sides) { return cylinder(sides); });
    if (base == "cone") return withLods(cone(), [](int sides) { return cone(sides); });
    if (base == "quad") return quad();
    if (base == "arch") return arch();
    return nullptr;
}

}  // namespace MeshBuilder

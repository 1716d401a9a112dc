/*
 * Measures a mesh once at construction (box, sphere, longest edge), reads meshes from JSON and
 * picks a coarser version by size on screen. fromJsonText checks array sizes and every index
 * before it builds vertices, but the constructor is public and takes any data, so its edge loop
 * tests indices again.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {
std::atomic<uint32_t> nextMeshId{1};

// An absent array counts as success and leaves `out` empty, which is how normals and uvs stay
// optional; absent positions fail the later count test. After a failure `out` may hold the numbers
// read so far.
bool readFloats(const nlohmann::json& j, const char* key, std::vector<float>& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return false;
    out.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_number()) return false;
        out.push_back(v.get<float>());
    }
    return true;
}
}  // namespace

const Mesh& Mesh::forScreenRadius(float screenRadius) const {
    const Mesh* best = this;
    // There is no early exit: the last match wins, which is the coarsest because the list runs
    // finest first. With limits 40, 20, 10 and 5, a radius of 8 passes the first three and returns
    // the third.
    for (const Lod& l : lods_) {
        if (screenRadius <= l.maxScreenRadius && l.mesh) best = l.mesh.get();
    }
    return *best;
}

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : name_(std::move(name)),
      id_(nextMeshId++),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)) {
    if (vertices_.empty()) return;
    // Starting from a real vertex and not from zero keeps the origin out of the box of a mesh that
    // lies away from it.
    boundsMin_ = boundsMax_ = vertices_[0].position;
    for (const Vertex& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
    // The sphere is centred on the box, so it holds all vertices but need not be the smallest one.
    boundsCentre_ = (boundsMin_ + boundsMax_) * 0.5f;
    for (const Vertex& v : vertices_) {
        boundsRadius_ = glm::max(boundsRadius_, glm::length(v.position - boundsCentre_));
    }
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle: corners 0-1, 1-2, then 2-0.
            const uint32_t a = indices_[t + size_t(k)], b = indices_[t + size_t((k + 1) % 3)];
            if (a < vertices_.size() && b < vertices_.size())
                longestEdge_ = glm::max(longestEdge_,
                                        glm::length(vertices_[a].position - vertices_[b].position));
        }
    }
}

std::shared_ptr<Mesh> Mesh::fromJsonText(const std::string& text, const std::string& name) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::error("mesh '{}': not a JSON object", name);
        return nullptr;
    }
    std::vector<float> pos, nrm, uv;
    if (!readFloats(j, "positions", pos) || !readFloats(j, "normals", nrm) ||
        !readFloats(j, "uvs", uv)) {
        Log::error("mesh '{}': positions, normals and uvs must be arrays of numbers", name);
        return nullptr;
    }
    // Nine position numbers make three vertices, which then need nine normal numbers and six uv
    // numbers, or none.
    const size_t count = pos.size() / 3;
    if (count == 0 || pos.size() % 3 != 0 || (!nrm.empty() && nrm.size() != count * 3) ||
        (!uv.empty() && uv.size() != count * 2)) {
        Log::error("mesh '{}': array sizes do not match ({} positions)", name, pos.size());
        return nullptr;
    }
    std::vector<uint32_t> indices;
    auto it = j.find("indices");
    if (it == j.end() || !it->is_array() || it->size() % 3 != 0 || it->empty()) {
        Log::error("mesh '{}': indices must be a non-empty array of triangles", name);
        return nullptr;
    }
    for (const auto& v : *it) {
        // The unsigned test turns away negative and fractional numbers. Comparing in 64 bits
        // before narrowing stops 4294967296 from wrapping to index 0.
        if (!v.is_number_unsigned() || v.get<uint64_t>() >= count) {
            Log::error("mesh '{}': index {} out of range", name, v.dump());
            return nullptr;
        }
        indices.push_back(v.get<uint32_t>());
    }
    std::vector<Vertex> verts(count);
    for (size_t i = 0; i < count; ++i) {
        verts[i].position = {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
        if (!uv.empty()) verts[i].uv = {uv[i * 2], uv[i * 2 + 1]};
        if (!nrm.empty()) verts[i].normal = {nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]};
    }
    if (nrm.empty()) {
        // Area-weighted vertex normals from the faces.
        for (Vertex& v : verts) v.normal = glm::vec3(0.0f);
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            Vertex& a = verts[indices[t]];
            Vertex& b = verts[indices[t + 1]];
            Vertex& c = verts[indices[t + 2]];
            // The cross product is twice the triangle's area long; adding it without normalising
            // gives the weighting.
            const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        for (Vertex& v : verts) {
            const float len = glm::length(v.normal);
            // A vertex that no triangle uses, or whose faces cancel out, has no direction to
            // normalise and gets straight up.
            v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0, 1, 0);
        }
    }
    return std::make_shared<Mesh>(name, std::move(verts), std::move(indices));
}

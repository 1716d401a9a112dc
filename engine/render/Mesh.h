#pragma once
// A triangle mesh in local space: positions, normals, texture coordinates and
// 32-bit indices (counter-clockwise front faces seen from outside).
// Meshes are immutable once built; the GL backend uploads each one once and
// keeps its buffers under the mesh's id.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

class Mesh {
public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    const std::string& name() const { return name_; }
    // Unique for the life of the process; never reused.
    uint32_t id() const { return id_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    uint32_t triangleCount() const { return static_cast<uint32_t>(indices_.size() / 3); }

    // Bounding sphere in local space (used for distance culling).
    glm::vec3 boundsCentre() const { return boundsCentre_; }
    float boundsRadius() const { return boundsRadius_; }
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }
    // The longest edge of any triangle, in local space.
    float longestEdge() const { return longestEdge_; }

    // Reads the mesh file format (JSON):
    //   {"positions":[x,y,z,...], "normals":[...], "uvs":[u,v,...], "indices":[...]}
    // normals and uvs are optional (flat normals are computed, uvs default to 0).
    // Returns null with an error in the log when the text is malformed or an index
    // is out of range.
    static std::shared_ptr<Mesh> fromJsonText(const std::string& text, const std::string& name);

    // Coarser versions of this mesh for when it is small on screen, finest
    // first. Each is good enough up to `maxScreenRadius` pixels (its outline
    // then strays less than about a pixel from the fine one's). Built-in
    // curved meshes have them; the draw list picks one per instance.
    struct Lod {
        std::shared_ptr<Mesh> mesh;
        float maxScreenRadius = 0.0f;
    };
    void setLods(std::vector<Lod> lods) { lods_ = std::move(lods); }
    const std::vector<Lod>& lods() const { return lods_; }
    // The coarsest version good enough at `screenRadius` pixels (this mesh when none is).
    const Mesh& forScreenRadius(float screenRadius) const;

private:
    std::string name_;
    uint32_t id_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    glm::vec3 boundsCentre_{0.0f};
    float boundsRadius_ = 0.0f;
    float longestEdge_ = 0.0f;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    std::vector<Lod> lods_;
};

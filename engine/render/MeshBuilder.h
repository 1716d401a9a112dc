#pragma once
// The built-in meshes. Each fits the unit cube centred on the origin
// (x, y, z in -0.5 .. 0.5) unless said otherwise, so a node's scale is its size.
//
// Long pieces of track bend with the world (the bend moves vertices, not
// objects), so the builders can split the faces that run along z into
// `zSegments` strips; a road plane 10 units long then curves smoothly.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace MeshBuilder {

std::shared_ptr<Mesh> box(int zSegments = 1);
std::shared_ptr<Mesh> sphere(int rings = 12, int segments = 20);
// The upper half of that sphere (y 0 .. 0.5), open below: the same surface for
// a round shape sunk to its middle or deeper into the ground, in half the triangles.
std::shared_ptr<Mesh> dome(int rings = 6, int segments = 20);
// Axis along y.
std::shared_ptr<Mesh> cylinder(int segments = 20);
// Base (radius 0.5) at y = -0.5, tip at y = 0.5.
std::shared_ptr<Mesh> cone(int segments = 20);
// A ramp: low edge at z = -0.5, rising to full height at z = +0.5.
std::shared_ptr<Mesh> wedge(int zSegments = 1);
// 1 x 1 in x and z at y = 0, facing up.
std::shared_ptr<Mesh> plane(int zSegments = 1);
// 1 x 1 in x and y at z = 0, facing -z (towards a camera looking along +z);
// particles and billboards.
std::shared_ptr<Mesh> quad();
// A gate: two pillars and a half ring on top, extruded along z; the opening is
// 0.6 wide and 0.8 high.
std::shared_ptr<Mesh> arch(int segments = 16);

// Builds a mesh by name: "box", "sphere", "dome", "cylinder", "cone", "wedge", "plane",
// "quad", "arch", optionally followed by "@N" for N strips along z
// ("plane@16"), N in 1..64. Null for an unknown name.
std::shared_ptr<Mesh> byName(const std::string& name);

}  // namespace MeshBuilder

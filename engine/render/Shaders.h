#pragma once
// GLSL sources of the backend. The bodies are written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; only the first lines differ.
//
// The mesh programs come in variants, so that a pixel pays only for what its
// material uses: untextured materials sample no texture, and only two-sided
// lit materials carry the light of their back faces. Pieces whose triangles
// are small for their distance take their fog per vertex (kVertexFog), which
// spares each pixel the distance to the camera.
#include <string>

enum class ProgramKind { Lit, Unlit, Overlay };

namespace Shaders {
constexpr int kTextured = 1;
constexpr int kTwoSided = 2;  // lit only
constexpr int kVertexFog = 4;
constexpr int kVariants = 8;

std::string vertex(ProgramKind kind, int variant, bool es);
std::string fragment(ProgramKind kind, int variant, bool es);
}  // namespace Shaders

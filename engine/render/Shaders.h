#pragma once
// GLSL sources of the backend. The bodies are written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; only the first lines differ.
//
// The mesh programs come in variants, so that a pixel pays only for what its
// material uses: untextured materials sample no texture, and only two-sided
// lit materials carry the light of their back faces.
#include <string>

enum class ProgramKind { Lit, Unlit, Overlay };

namespace Shaders {
constexpr int kTextured = 1;
constexpr int kTwoSided = 2;  // lit only
constexpr int kVariants = 4;

std::string vertex(ProgramKind kind, int variant, bool es);
std::string fragment(ProgramKind kind, int variant, bool es);
}  // namespace Shaders

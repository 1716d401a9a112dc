#pragma once
// GLSL sources of the backend. The bodies are written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; only the first lines differ.
#include <string>

enum class ProgramKind { Lit, Unlit, Overlay };

namespace Shaders {
std::string vertex(ProgramKind kind, bool es);
std::string fragment(ProgramKind kind, bool es);
}  // namespace Shaders

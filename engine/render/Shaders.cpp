#include "engine/render/Shaders.h"

namespace {

// Lighting is one directional light and an ambient that blends from the
// ground's colour below to the sky's above, with no highlight: every surface
// is matte. For a matte surface the light changes slowly across a face (not at
// all across a flat one), so it is computed per vertex and interpolated, and
// the pixel only multiplies it with its texture and fogs it.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;

uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uBendForward;
uniform vec3 uBendRight;
uniform vec4 uBend;     // sideways, vertical, start distance, scale (0 = off)
uniform vec4 uTiling;   // uv scale (xy) and offset (zw)
uniform vec3 uLightDir;      // from the light into the scene, normalised
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#ifdef VERTEX_FOG
uniform highp vec4 uFogColor;  // alpha 1 = fog on for this material
uniform highp vec2 uFogRange;  // start, end
#endif

#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
#ifdef TWO_SIDED
out vec4 vColorBack;
#endif
#ifdef VERTEX_FOG
out float vFog;
#else
out vec3 vFromCamera;
#endif

#ifdef VERTEX_FOG
float fogAt(vec3 fromCamera) {
    float span = max(uFogRange.y - uFogRange.x, 0.001);
    return uFogColor.a * clamp((length(fromCamera) - uFogRange.x) / span, 0.0, 1.0);
}
#endif

vec3 lightFor(vec3 n) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    return ambient + uLightColor * diffuse;
}

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));

    // World bend: the further ahead of the camera, the more a vertex moves
    // sideways and down, so the track curves away over the horizon.
    vec3 rel = world - uCameraPos;
    float ahead = max(dot(rel, uBendForward) - uBend.z, 0.0);
    float k = uBend.w * ahead * ahead;
    world += (uBendRight * uBend.x + vec3(0.0, uBend.y, 0.0)) * k;

    vColor = iColor;
#ifdef LIT
    // The rows of the model matrix are the columns of its transpose, whose
    // inverse is the normal matrix.
    mat3 rows = mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz);
    vec3 n = normalize(inverse(rows) * aNormal);
    vColor.rgb *= lightFor(n);
#ifdef TWO_SIDED
    vColorBack = vec4(iColor.rgb * lightFor(-n), iColor.a);
#endif
#endif
#ifdef VERTEX_FOG
    // Across a triangle that is small for its distance, the distance to the
    // camera is nearly linear: the renderer picks this variant only where the
    // fog it interpolates strays less than half a colour step.
    vFog = fogAt(world - uCameraPos);
#else
    // Otherwise the distance is taken per fragment: interpolating it per vertex
    // would fog the whole of a large ground plane whose corners are far away.
    vFromCamera = world - uCameraPos;
#endif
#ifdef TEXTURED
    vUv = aUv * uTiling.xy + uTiling.zw;
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kMeshFragment = R"(
uniform sampler2D uMainTex;
#ifdef VERTEX_FOG
uniform highp vec4 uFogColor;  // as the vertex stage declares it
#else
uniform vec4 uFogColor;      // alpha 1 = fog on for this material
uniform vec2 uFogRange;      // start, end
#endif

#ifdef TEXTURED
in vec2 vUv;
#endif
in vec4 vColor;
#ifdef TWO_SIDED
in vec4 vColorBack;
#endif
#ifdef VERTEX_FOG
in float vFog;
#else
in vec3 vFromCamera;
#endif

out vec4 fragColor;

void main() {
#ifdef TWO_SIDED
    vec4 base = gl_FrontFacing ? vColor : vColorBack;
#else
    vec4 base = vColor;
#endif
#ifdef TEXTURED
    base *= texture(uMainTex, vUv);
#endif
#ifdef VERTEX_FOG
    float fog = vFog;
#else
    float span = max(uFogRange.y - uFogRange.x, 0.001);
    float fog = uFogColor.a * clamp((length(vFromCamera) - uFogRange.x) / span, 0.0, 1.0);
#endif
    fragColor = vec4(mix(base.rgb, uFogColor.rgb, fog), base.a);
}
)";

// The overlay's quads are flat on the screen (w is 1) and have one colour
// each: the colour is not interpolated, nor are the texture coordinates
// corrected for perspective (where the language has the qualifier: desktop
// GL). The pixels are the same; a software rasteriser does a tenth less work
// for each of them.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreen;

NOPERSPECTIVE out vec2 vUv;
flat out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                       0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(
uniform sampler2D uMainTex;
NOPERSPECTIVE in vec2 vUv;
flat in vec4 vColor;
out vec4 fragColor;

void main() {
    fragColor = texture(uMainTex, vUv) * vColor;
}
)";

std::string header(bool es, bool fragment) {
    std::string h = es ? "#version 300 es\n" : "#version 330 core\n";
    if (es) h += fragment ? "precision mediump float;\n" : "precision highp float;\n";
    return h;
}

// OpenGL ES 3.0 has no noperspective qualifier.
std::string overlayDefines(bool es) {
    return es ? "#define NOPERSPECTIVE\n" : "#define NOPERSPECTIVE noperspective\n";
}

std::string defines(ProgramKind kind, int variant) {
    std::string d;
    if (kind == ProgramKind::Lit) d += "#define LIT 1\n";
    if (variant & Shaders::kTextured) d += "#define TEXTURED 1\n";
    if (kind == ProgramKind::Lit && (variant & Shaders::kTwoSided)) d += "#define TWO_SIDED 1\n";
    if (variant & Shaders::kVertexFog) d += "#define VERTEX_FOG 1\n";
    return d;
}

}  // namespace

namespace Shaders {

std::string vertex(ProgramKind kind, int variant, bool es) {
    if (kind == ProgramKind::Overlay)
        return header(es, false) + overlayDefines(es) + kOverlayVertex;
    return header(es, false) + defines(kind, variant) + kMeshVertex;
}

std::string fragment(ProgramKind kind, int variant, bool es) {
    if (kind == ProgramKind::Overlay)
        return header(es, true) + overlayDefines(es) + kOverlayFragment;
    return header(es, true) + defines(kind, variant) + kMeshFragment;
}

}  // namespace Shaders

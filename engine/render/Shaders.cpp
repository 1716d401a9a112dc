#include "engine/render/Shaders.h"

namespace {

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

out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vFromCamera;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // The rows of the model matrix are the columns of its transpose, whose
    // inverse is the normal matrix.
    mat3 rows = mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz);
    vNormal = inverse(rows) * aNormal;

    // World bend: the further ahead of the camera, the more a vertex moves
    // sideways and down, so the track curves away over the horizon.
    vec3 rel = world - uCameraPos;
    float ahead = max(dot(rel, uBendForward) - uBend.z, 0.0);
    float k = uBend.w * ahead * ahead;
    world += (uBendRight * uBend.x + vec3(0.0, uBend.y, 0.0)) * k;

    // The distance is taken per fragment: interpolating it per vertex would
    // fog the whole of a large ground plane whose corners are far away.
    vFromCamera = world - uCameraPos;
    vUv = aUv * uTiling.xy + uTiling.zw;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kMeshFragment = R"(
uniform sampler2D uMainTex;
uniform vec3 uLightDir;      // from the light into the scene, normalised
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uFogColor;      // alpha 1 = fog on for this material
uniform vec2 uFogRange;      // start, end

in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vFromCamera;

out vec4 fragColor;

void main() {
    vec4 base = texture(uMainTex, vUv) * vColor;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 rgb = base.rgb * (ambient + uLightColor * diffuse);
#else
    vec3 rgb = base.rgb;
#endif
    float span = max(uFogRange.y - uFogRange.x, 0.001);
    float fog = uFogColor.a * clamp((length(vFromCamera) - uFogRange.x) / span, 0.0, 1.0);
    rgb = mix(rgb, uFogColor.rgb, fog);
    fragColor = vec4(rgb, base.a);
}
)";

const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                       0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(
uniform sampler2D uMainTex;
in vec2 vUv;
in vec4 vColor;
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

}  // namespace

namespace Shaders {

std::string vertex(ProgramKind kind, bool es) {
    return header(es, false) + (kind == ProgramKind::Overlay ? kOverlayVertex : kMeshVertex);
}

std::string fragment(ProgramKind kind, bool es) {
    std::string s = header(es, true);
    if (kind == ProgramKind::Lit) s += "#define LIT 1\n";
    return s + (kind == ProgramKind::Overlay ? kOverlayFragment : kMeshFragment);
}

}  // namespace Shaders

/*
 * Turns a camera's node and settings into the matrices and the CameraSetup used for drawing.
 * Cameras register with RenderSystem while enabled. setup combines viewMatrix and projectionMatrix
 * with the clear flags, viewport and target; worldToViewport uses the same two matrices, so its
 * points agree with the picture when given the same aspect.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(Camera)

Camera::~Camera() {
    RenderSystem::get().remove(*this);
}

void Camera::describe(Fields& f) {
    f.field("fieldOfView", fieldOfView);
    f.field("nearClip", nearClip);
    f.field("farClip", farClip);
    f.field("background", background);
    f.field("clearMode", clearMode);
    f.field("cullingMask", cullingMask);
    f.field("depth", depth);
    f.field("viewport", viewport);
    // What it draws into: a target of that name ("" for the window) and its size in pixels
    // (a RawImage showing it keeps the size to its own).
    f.accessor(
        "targetTexture", [this] { return target ? target->name() : std::string(); },
        [this](const std::string& name) {
            // The present name keeps the present target; a new name makes another one of the same
            // size, or 64x64 when there was none. Setting targetSize without a target does
            // nothing, so the name has to be set first.
            if (name.empty())
                target.reset();
            else if (!target || target->name() != name)
                target = std::make_shared<RenderTarget>(
                    name, target ? target->size() : glm::ivec2(64, 64));
        });
    f.accessor(
        "targetSize", [this] { return target ? glm::vec2(target->size()) : glm::vec2(0.0f); },
        [this](const glm::vec2& size) {
            if (target) target->setSize(glm::ivec2(glm::round(size)));
        });
}

void Camera::onEnable() {
    RenderSystem::get().add(*this);
}
void Camera::onDisable() {
    RenderSystem::get().remove(*this);
}

glm::mat4 Camera::viewMatrix() const {
    // Scale on the camera's node would distort the picture: only position and rotation count.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
    return glm::inverse(world);
}

// Odd settings are clamped so the matrix stays finite: near and far both 0 become 0.001 and 0.011.
// The projection is left-handed with depth from -1 to 1.
glm::mat4 Camera::projectionMatrix(float aspect) const {
    const float fov = glm::radians(glm::clamp(fieldOfView, 1.0f, 179.0f));
    const float n = std::max(nearClip, 0.001f);
    const float f = std::max(farClip, n + 0.01f);
    return glm::perspectiveLH_NO(fov, std::max(aspect, 0.01f), n, f);
}

CameraSetup Camera::setup(float aspect) const {
    CameraSetup s;
    s.view = viewMatrix();
    s.projection = projectionMatrix(aspect);
    s.position = node().position();
    // forward is the view direction laid flat on the ground, for a camera that may be tilted.
    // right is a quarter turn from it: forward (0, 0, 1) gives right (1, 0, 0).
    glm::vec3 fwd = node().rotation() * glm::vec3(0, 0, 1);
    fwd.y = 0.0f;
    if (glm::length(fwd) < 1e-4f) {
        // Looking straight down: the top of the picture is ahead.
        fwd = node().rotation() * glm::vec3(0, 1, 0);
        fwd.y = 0.0f;
    }
    s.forward = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
    s.right = {s.forward.z, 0.0f, -s.forward.x};
    s.farDistance = farClip;
    s.clearColor = clearMode == ClearColorAndDepth;
    // Depth is cleared in each mode but ClearNothing, so a camera can draw over an earlier picture
    // with fresh depth.
    s.clearDepth = clearMode != ClearNothing;
    s.background = background;
    s.viewportRect = viewport;
    s.target = target ? target->texture().get() : nullptr;
    return s;
}

// Gives 0 to 1 across the picture with y running down, so the centre is (0.5, 0.5) and the top
// right corner (1, 0). z is the distance along the view axis. At or behind the camera x and y are
// -1 and z is not positive, so test z first; dividing by such a w would mirror the point or fail.
glm::vec3 Camera::worldToViewport(const glm::vec3& world, float aspect) const {
    const glm::vec4 clip = projectionMatrix(aspect) * viewMatrix() * glm::vec4(world, 1.0f);
    if (clip.w <= 0.0f) return {-1.0f, -1.0f, clip.w};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, clip.w};
}

Camera* Camera::main() {
    return RenderSystem::get().mainCamera();
}

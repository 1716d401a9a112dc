#pragma once
// Small value types shared by the draw list, the backends and the components.
#include <cstdint>
#include <glm/glm.hpp>

// Linear fog: no fog up to `start` units from the camera, full `color` at `end`.
struct FogSettings {
    bool enabled = false;
    glm::vec3 color{0.8f, 0.9f, 1.0f};
    float start = 30.0f;
    float end = 90.0f;
};

// The world bend: every vertex at distance d ahead of the camera (past
// `start`) moves sideways by x * k * (d - start)^2 and up by y * k * (d - start)^2,
// k = `scale`. Negative y makes the far track fall away over the horizon.
struct BendSettings {
    float x = 0.0f;
    float y = 0.0f;
    float start = 0.0f;
    float scale = 0.001f;
};

// One directional light (pointing from the light into the scene) plus a soft
// ambient that blends from `ground` below to `sky` above.
struct LightSettings {
    glm::vec3 direction{-0.3f, -1.0f, 0.45f};
    glm::vec3 color{0.75f, 0.72f, 0.68f};
    glm::vec3 skyAmbient{0.55f, 0.58f, 0.65f};
    glm::vec3 groundAmbient{0.35f, 0.33f, 0.35f};
};

// What one frame cost the backend, reset at the start of every frame.
struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t instances = 0;
    uint32_t triangles = 0;
    uint32_t batches = 0;
    uint32_t culled = 0;
};

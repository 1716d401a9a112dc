#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace {

// Planes of the view frustum (inward normals), from the combined matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (glm::vec4& p : planes) {
            const float len = glm::length(glm::vec3(p));
            if (len > 0.0f) p /= len;
        }
    }
    bool outside(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        }
        return false;
    }
};

float bendAmount(const BendSettings& b, float ahead) {
    const float d = std::max(ahead - b.start, 0.0f);
    return b.scale * d * d;
}

// The least view depth of any point of the mesh's bounding box: view depth is
// linear, so it is least at a corner.
float nearestDepth(const glm::mat4& viewModel, const Mesh& mesh) {
    const glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    float nearest = INFINITY;
    for (int c = 0; c < 8; ++c) {
        const glm::vec4 p{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1.0f};
        nearest = std::min(nearest, (viewModel * p).z);
    }
    return nearest;
}

// Whether the fog of a piece may be taken per vertex. Across a triangle the
// distance to the camera bulges below the straight line between its corners
// by at most edge^2 / (8 d), d its least distance; the fog interpolated from
// the corners then strays by that over the fog's span. Pixels nearer than the
// fog's start less that stray have no fog either way, so d counts from there.
bool vertexFogWillDo(const FogSettings& fog, float edge, float nearest, float farthest) {
    constexpr float kStray = 0.5f / 255.0f;  // half a colour step
    if (farthest < fog.start) return true;   // no fog anywhere on it
    const float d = std::max(fog.start - edge, nearest);
    const float span = fog.end - fog.start;
    return d > 0.0f && span > 0.0f && edge * edge <= 8.0f * d * span * kStray;
}

bool sameColour(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 gap = glm::abs(a - b);
    return std::max({gap.r, gap.g, gap.b}) < 1.0f / 512.0f;
}

}  // namespace

void DrawList::clear() {
    for (size_t i = 0; i < passCount_; ++i) {
        passes_[i].items.clear();
        passes_[i].instances.clear();
        passes_[i].batches.clear();
        passes_[i].culled = 0;
    }
    passCount_ = 0;
    overlay_.clear();
    overlayBatches_.clear();
    prepared_ = false;
}

RenderPass& DrawList::addPass(const CameraSetup& camera) {
    if (passCount_ == passes_.size()) passes_.emplace_back();
    RenderPass& p = passes_[passCount_++];
    p.camera = camera;
    p.items.clear();
    p.instances.clear();
    p.batches.clear();
    p.culled = 0;
    prepared_ = false;
    return p;
}

void DrawList::preparePass(RenderPass& pass) {
    const CameraSetup& cam = pass.camera;
    const Frustum frustum(cam.projection * cam.view);
    const BendSettings& bend = cam.bend;
    const bool bending = bend.x != 0.0f || bend.y != 0.0f;
    const float bendLen = std::sqrt(bend.x * bend.x + bend.y * bend.y);
    const glm::vec3 bendDir = bendLen > 0.0f
                                  ? (cam.right * bend.x + glm::vec3(0, 1, 0) * bend.y) / bendLen
                                  : glm::vec3(0.0f);
    // Past the fog's end a fogged thing has the fog's colour; when the camera
    // clears to that colour too, leaving it out changes no pixel.
    const bool fogHides =
        cam.fog.enabled && cam.clearColor && sameColour(glm::vec3(cam.background), cam.fog.color);
    // The farthest view depth that an unfogged piece reaches (it keeps its
    // own colour past the fog's end).
    float unfoggedReach = -INFINITY;
    bool fades = false;
    // Pixels per unit of radius at depth 1 (projection scale times half the height).
    const float pixelsAtDepth1 =
        std::abs(cam.projection[1][1]) * float(pixelHeight_) * 0.5f * cam.viewportRect.w;
    sort_.clear();
    sort_.reserve(pass.items.size());
    for (uint32_t i = 0; i < pass.items.size(); ++i) {
        const DrawItem& it = pass.items[i];
        if (!it.mesh || !it.material || it.mesh->indices().empty()) {
            ++pass.culled;
            continue;
        }
        const glm::mat4& m = it.model;
        glm::vec3 centre = glm::vec3(m * glm::vec4(it.mesh->boundsCentre(), 1.0f));
        const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                      glm::length(glm::vec3(m[2]))});
        float radius = it.mesh->boundsRadius() * scale;
        if (bending && it.material->bend) {
            // The bend moves vertices by their distance ahead; move the sphere with
            // its centre and widen it by how much the bend differs across it.
            const float ahead = glm::dot(centre - cam.position, cam.forward);
            const float atCentre = bendAmount(bend, ahead) * bendLen;
            const float far = bendAmount(bend, ahead + radius) * bendLen;
            centre += bendDir * atCentre;
            radius += far - bendAmount(bend, ahead - radius) * bendLen;
        }
        if (frustum.outside(centre, radius)) {
            ++pass.culled;
            continue;
        }
        const Material& mat = *it.material;
        if (fogHides && (mat.fog || mat.additive) &&
            glm::length(centre - cam.position) - radius > cam.fog.end) {
            ++pass.culled;
            continue;
        }
        const Texture* tex = it.texture        ? it.texture
                             : mat.mainTexture ? mat.mainTexture.get()
                                               : Texture::white().get();
        const float depth = (cam.view * glm::vec4(centre, 1.0f)).z;
        const Mesh* lod = it.mesh;
        if (!it.mesh->lods().empty()) {
            const float onScreen = radius * pixelsAtDepth1 / std::max(depth - radius, 1e-3f);
            lod = &it.mesh->forScreenRadius(onScreen);
        }
        // A fade in the fog's colour wholly past the fog's end (the fog
        // backdrop) blends that colour over what lies behind it: the
        // background, or pieces fogged to that same colour. Unless an unfogged
        // piece reaches behind it, it changes no pixel.
        float fadeDepth = -INFINITY;
        if (fogHides && mat.transparent && !mat.additive && !mat.fog &&
            mat.shader == ShaderKind::Unlit && !(bending && mat.bend) &&
            sameColour(glm::vec3(it.color), cam.fog.color) && tex->whiteRgb()) {
            const float nearest = nearestDepth(cam.view * m, *it.mesh);
            if (nearest > cam.fog.end) {
                fadeDepth = nearest;
                fades = true;
            }
        }
        if (fadeDepth == -INFINITY && !mat.fog && !mat.additive)
            unfoggedReach = std::max(unfoggedReach, depth + radius);
        bool vertexFog = false;
        if (cam.fog.enabled && mat.fog) {
            const float distance = glm::length(centre - cam.position);
            // The longest edge drawn, at most: each axis's span stretched by
            // that axis's column (a bound for any linear map).
            const glm::vec3 columns{glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                    glm::length(glm::vec3(m[2]))};
            const float edge = glm::dot(lod->edgeSpan(), columns);
            vertexFog = vertexFogWillDo(cam.fog, edge, distance - radius, distance + radius);
        }
        sort_.push_back({mat.transparent ? 1u : 0u, depth, mat.id(), tex->id(), lod->id(),
                         vertexFog ? 1u : 0u, i, lod, fadeDepth});
    }
    if (fades) {
        const auto end = std::remove_if(sort_.begin(), sort_.end(), [&](const SortEntry& e) {
            return e.fadeDepth > unfoggedReach;
        });
        pass.culled += uint32_t(sort_.end() - end);
        sort_.erase(end, sort_.end());
    }
    std::sort(sort_.begin(), sort_.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.transparent != b.transparent) return a.transparent < b.transparent;
        if (a.transparent && a.depth != b.depth) return a.depth > b.depth;  // far first
        if (a.material != b.material) return a.material < b.material;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.vertexFog != b.vertexFog) return a.vertexFog < b.vertexFog;
        if (a.depth != b.depth) return a.depth < b.depth;  // opaque: near first
        return a.index < b.index;                          // stable order for equal keys
    });
    pass.instances.reserve(sort_.size());
    const SortEntry* prev = nullptr;
    size_t opaqueBatches = 0;
    for (const SortEntry& e : sort_) {
        const DrawItem& it = pass.items[e.index];
        if (!prev || prev->transparent != e.transparent || prev->material != e.material ||
            prev->texture != e.texture || prev->mesh != e.mesh || prev->vertexFog != e.vertexFog) {
            Batch b;
            b.mesh = e.lod;
            b.material = it.material;
            b.texture = it.texture                 ? it.texture
                        : it.material->mainTexture ? it.material->mainTexture.get()
                                                   : Texture::white().get();
            b.firstInstance = static_cast<uint32_t>(pass.instances.size());
            b.depth = e.depth;
            b.vertexFog = e.vertexFog != 0;
            pass.batches.push_back(b);
            if (!e.transparent) ++opaqueBatches;
        }
        const glm::mat4& m = it.model;
        pass.instances.push_back({{m[0][0], m[1][0], m[2][0], m[3][0]},
                                  {m[0][1], m[1][1], m[2][1], m[3][1]},
                                  {m[0][2], m[1][2], m[2][2], m[3][2]},
                                  it.color});
        ++pass.batches.back().instanceCount;
        prev = &e;
    }
    // Opaque batches nearest first (an insertion sort: a frame has a few dozen,
    // and it needs no buffer, unlike a stable sort).
    for (size_t i = 1; i < opaqueBatches; ++i) {
        const Batch b = pass.batches[i];
        size_t j = i;
        for (; j > 0 && pass.batches[j - 1].depth > b.depth; --j)
            pass.batches[j] = pass.batches[j - 1];
        pass.batches[j] = b;
    }
}

void DrawList::prepare() {
    if (prepared_) return;
    for (size_t i = 0; i < passCount_; ++i) preparePass(passes_[i]);
    overlayBatches_.clear();
    for (uint32_t i = 0; i < overlay_.size(); ++i) {
        const OverlayQuad& q = overlay_[i];
        const Texture* tex = q.texture ? q.texture : Texture::white().get();
        if (overlayBatches_.empty() || overlayBatches_.back().texture != tex ||
            overlayBatches_.back().clip != q.clip || overlayBatches_.back().opaque != q.opaque) {
            overlayBatches_.push_back({tex, q.clip, q.opaque, i, 0});
        }
        ++overlayBatches_.back().quadCount;
    }
    prepared_ = true;
}

OverlayCover DrawList::overlayCover(glm::vec2 window) const {
    // The rows an opaque quad fills across the window, as (top, bottom); empty when none.
    const auto rows = [&](const OverlayQuad& q) {
        const glm::vec2* c = q.corners;
        const bool aligned =
            c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
        glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
        glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
        if (q.clip.z >= 0) {
            lo = glm::max(lo, glm::vec2(q.clip.x, q.clip.y));
            hi = glm::min(hi, glm::vec2(q.clip.x + q.clip.z, q.clip.y + q.clip.w));
        }
        if (!q.opaque || !aligned || lo.x > 0.0f || hi.x < window.x) return glm::vec2(0.0f);
        return glm::vec2(lo.y, hi.y);
    };
    OverlayCover cover;
    float top = 0.0f, bottom = window.y;
    // Grown until no quad reaches past the band: a frame has a few such quads.
    for (bool grown = true; grown;) {
        grown = false;
        for (const OverlayQuad& q : overlay_) {
            const glm::vec2 r = rows(q);
            if (r.y <= r.x) continue;
            if (r.x <= top && r.y > top) {
                top = r.y;
                grown = true;
            }
            if (r.y >= bottom && r.x < bottom) {
                bottom = r.x;
                grown = true;
            }
        }
    }
    cover.top = std::min(top, window.y);
    cover.bottom = std::min(window.y - std::max(bottom, 0.0f), window.y);
    return cover;
}

RenderStats DrawList::stats() const {
    RenderStats s;
    for (size_t i = 0; i < passCount_; ++i) {
        const RenderPass& p = passes_[i];
        for (const Batch& b : p.batches) {
            ++s.drawCalls;
            ++s.batches;
            s.instances += b.instanceCount;
            s.triangles += b.instanceCount * b.mesh->triangleCount();
        }
        s.culled += p.culled;
    }
    for (const OverlayBatch& b : overlayBatches_) {
        ++s.drawCalls;
        s.triangles += b.quadCount * 2;
    }
    return s;
}

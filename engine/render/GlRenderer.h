#pragma once
// The OpenGL backend (3.3 core on the desktop, GLES 3.0 on phones). Needs a
// current context on the calling thread for its whole life. Meshes and
// textures are uploaded on first use and kept under their ids; buffers of
// meshes and textures unused for a while are freed.
#include <epoxy/gl.h>

#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlRenderTargets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"

class GlRenderer : public Renderer {
public:
    // Null (with the reason in the log) when the shaders do not build.
    // `programCache` is a folder where linked programs are kept between runs
    // (empty: none); a program kept by another driver or build is not used.
    static std::unique_ptr<GlRenderer> create(bool es, const std::string& programCache = "");
    ~GlRenderer() override;

    const char* backendName() const override { return es_ ? "gles" : "gl"; }
    void render(DrawList& list, glm::ivec2 drawable, glm::vec2 logical) override;
    Bitmap readPixels() override;
    void upload(const Texture& tex) override { texture(tex); }
    GpuMemory gpuMemory() const override;
    int lastFrameFinished() override;

    // Programs read from the cache folder and built from source since creation.
    int programsFromCache() const { return programsFromCache_; }
    int programsCompiled() const { return programsCompiled_; }
    // The framebuffers of the render targets drawn into or shown.
    const GlRenderTargets& targets() const { return targets_; }

private:
    GlRenderer() = default;
    struct Program {
        GLuint id = 0;
        bool kept = false;      // the cache folder holds it: letting it go costs no compile
        uint64_t lastUsed = 0;  // the frame it was last drawn with (0: not yet)
        GLint viewProj = -1, cameraPos = -1, bendForward = -1, bendRight = -1, bend = -1;
        GLint tiling = -1, mainTex = -1, lightDir = -1, lightColor = -1;
        GLint skyAmbient = -1, groundAmbient = -1, fogColor = -1, fogRange = -1, screen = -1;
    };
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    struct TextureObject {
        GLuint id = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
        bool nearest = false, clamp = false, mipmaps = false;
        uint64_t lastUsed = 0;
    };

    bool buildProgram(ProgramKind kind, int variant, Program& out);
    GLuint linkProgram(ProgramKind kind, int variant, const char* what);
    void findUniforms(GLuint p, Program& out);
    // Lets the driver free what it keeps for compiling, when something was compiled.
    void releaseCompiler();
    // The mesh program for a material (built on first use); null when it does not build.
    Program* meshProgram(ProgramKind kind, int variant);
    MeshBuffers& meshBuffers(const Mesh& mesh);
    GLuint texture(const Texture& tex);
    // The whole picture into the bound texture (with its smaller levels when asked).
    void uploadWhole(const Bitmap& img, bool mipmaps);
    // A block of it (x, y from the picture's top-left corner) into level 0.
    void uploadRows(const Bitmap& img, int x, int y, int w, int h);
    // w x h RGBA pixels (rows `stride` bytes apart, top row first) into level 0
    // of the bound texture, `texHeight` rows high, at (x, y) from its top-left corner.
    void uploadRows(const uint8_t* rgba, size_t stride, int w, int h, int x, int y, int texHeight);
    // A texture whose picture only the driver holds, grown to the picture's
    // new size: its texels kept at the top-left corner, the new ones the
    // picture's fill. Leaves the grown texture bound.
    void extendTexture(TextureObject& t, const Texture& tex);
    void drawPass(const RenderPass& pass, glm::ivec2 drawable);
    // The pass into the bound framebuffer, of that size in pixels; only its
    // rows from rows.x up to (not including) rows.y are drawn.
    void drawPassInto(const RenderPass& pass, glm::ivec2 size, glm::ivec2 rows = {0, INT_MAX});
    void drawOverlay(const DrawList& list, glm::ivec2 drawable, glm::vec2 logical);
    void collectUnused();
    // Lets go of mesh programs that the cache can give back and that have not
    // been drawn with for a while (or at all since the start).
    void collectUnusedPrograms();
    void waitForFrameBeforeLast();

    bool es_ = false;
    std::string programCache_;
    std::string driver_;  // vendor, renderer and version: whose binaries the cache holds
    int programsFromCache_ = 0, programsCompiled_ = 0;
    bool compiledSinceRelease_ = false;
    bool created_ = false;  // the programs built at start are done
    glm::ivec2 lastDrawable_{0, 0};
    // The window's rows its cameras draw this frame: those the UI does not hide.
    glm::ivec2 shownRows_{0, INT_MAX};
    // Mesh programs by kind (lit, unlit) and variant (Shaders::kTextured, kTwoSided, kVertexFog).
    Program mesh_[2][Shaders::kVariants];
    bool meshFailed_[2][Shaders::kVariants] = {};
    Program overlay_;
    GLuint instanceBuffer_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
    size_t overlayIndexQuads_ = 0;
    size_t instanceBytes_ = 0, overlayBytes_ = 0;  // the streamed buffers' last sizes
    std::unordered_map<uint32_t, MeshBuffers> meshes_;
    std::unordered_map<uint32_t, TextureObject> textures_;
    std::vector<float> overlayVerts_;
    std::vector<uint8_t> upload_, mip_;
    GlRenderTargets targets_;
    // One fence per frame, waited on two frames later: the CPU never runs more
    // than two frames ahead of the rasteriser, so a slow one slows the game
    // instead of queueing frames in memory.
    static constexpr uint64_t kFramesInFlight = 2;
    GLsync fences_[kFramesInFlight] = {};
};

/*
 * Draws a DrawList with OpenGL or GL ES: camera passes as instanced batches, then the overlay
 * quads from one vertex buffer. render() drives a frame: it waits on an older frame's fence, sends
 * each pass through drawPass() and drawPassInto(), draws the overlay and leaves a new fence. Mesh
 * buffers, textures and the rarer programs are made when a batch first needs them and stamped with
 * frames_, by which collectUnused() frees what has lain idle; create() builds the common programs,
 * from a binary cache where it can. The GL context must be current throughout, the destructor
 * included.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/ProgramBinaryCache.h"

namespace {

// Buffers unused for this many frames are freed (about ten seconds at 60 fps).
constexpr uint64_t kUnusedFrames = 600;

// Programs built at start that nothing has drawn with after this many frames
// are let go (when the cache folder can give them back in a moment).
constexpr uint64_t kStartProgramFrames = 120;

// Texture uploads go through at most this much staging memory at a time.
constexpr size_t kStagingBytes = 256 * 1024;

// Returns 0 on failure, after logging the driver's message (cut to fit the buffer); linkProgram()
// tests for that 0.
GLuint compile(GLenum type, const std::string& src, const char* what) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::error("render: {} shader does not compile: {}", what, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The next mipmap level: each pixel the average of the (up to) 2 x 2 it covers.
void halve(const std::vector<uint8_t>& src, int& w, int& h, std::vector<uint8_t>& dst) {
    // An odd last column or row is dropped (5 wide becomes 2, from columns 0 to 3), and a side of
    // 1 stays 1, its only column or row being read twice through the clamps below.
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    dst.resize(size_t(nw) * size_t(nh) * 4);
    for (int y = 0; y < nh; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int px, int py) {
                    return int(src[(size_t(py) * size_t(w) + size_t(px)) * 4 + size_t(c)]);
                };
                const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                // Adding 2 rounds to the nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11
                // where plain division would give 10.
                dst[(size_t(y) * size_t(nw) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
            }
        }
    }
    // The caller's size is changed only now, since the lookups above still index src by the old
    // width.
    w = nw;
    h = nh;
}

}  // namespace

// Returns null when one of the programs built here fails. The half-made renderer is then
// destroyed, which is harmless because GL ignores the deletion of name 0.
std::unique_ptr<GlRenderer> GlRenderer::create(bool es, const std::string& programCache) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->es_ = es;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Without a binary format or a folder programCache_ stays empty, and that empty string is what
    // turns the cache off in linkProgram() and buildProgram().
    if (formats > 0 && !programCache.empty()) {
        r->programCache_ = programCache;
        for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
            const GLubyte* v = glGetString(what);
            // The driver's strings become part of each cache key, so a binary made by another
            // driver or driver version is not looked up as this one's.
            r->driver_ += v ? reinterpret_cast<const char*>(v) : "?";
            r->driver_ += '\n';
        }
    }
    // The common programs now (a broken shader shows at start); two-sided ones when needed.
    for (ProgramKind kind : {ProgramKind::Lit, ProgramKind::Unlit}) {
        // Four variants of two kinds, eight programs in all. The two-sided flag is left out here,
        // so meshProgram() builds those on first use.
        for (int variant : {0, Shaders::kTextured, Shaders::kVertexFog,
                            Shaders::kTextured | Shaders::kVertexFog}) {
            if (!r->meshProgram(kind, variant)) return nullptr;
        }
    }
    if (!r->buildProgram(ProgramKind::Overlay, 0, r->overlay_)) return nullptr;
    r->releaseCompiler();
    // Set only after the start's programs are built: until then meshProgram() leaves the compiler
    // loaded, and it is let go once, just above, instead of after each program.
    r->created_ = true;
    glGenBuffers(1, &r->instanceBuffer_);
    glGenVertexArrays(1, &r->overlayVao_);
    glGenBuffers(1, &r->overlayVbo_);
    glGenBuffers(1, &r->overlayIbo_);
    glBindVertexArray(r->overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->overlayVbo_);
    // The element buffer binding is stored in the vertex array, so it has to be bound while
    // overlayVao_ is; drawOverlay() relies on this when it fills the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->overlayIbo_);
    // Eight floats a vertex: position at byte 0, texture coordinates at byte 8, colour at byte 16.
    // drawOverlay() writes them in this order.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    Log::info("render: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return r;
}

GlRenderer::~GlRenderer() {
    // A slot is null before its first frame and after a wait has used up its fence.
    for (GLsync& f : fences_) {
        if (f) glDeleteSync(f);
    }
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& kind : mesh_) {
        for (Program& p : kind) {
            if (p.id) glDeleteProgram(p.id);
        }
    }
    if (overlay_.id) glDeleteProgram(overlay_.id);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteBuffers(1, &overlayIbo_);
}

// Finds the program of a kind and variant, building it on first use. Null means it could not be
// built, and the caller has to skip the batch. The overlay program is not kept in this table.
GlRenderer::Program* GlRenderer::meshProgram(ProgramKind kind, int variant) {
    const int k = kind == ProgramKind::Lit ? 0 : 1;
    // Only lit programs have a two-sided form. Dropping the flag for the others lets both settings
    // share one slot rather than build the same program twice.
    if (kind != ProgramKind::Lit) variant &= ~Shaders::kTwoSided;
    Program& p = mesh_[k][variant];
    if (p.id) return &p;
    if (meshFailed_[k][variant]) return nullptr;
    if (!buildProgram(kind, variant, p)) {
        // The failure is remembered, so a broken shader is compiled and logged once and not again
        // at each batch that wants it.
        meshFailed_[k][variant] = true;
        return nullptr;
    }
    // During play each late compile is followed by a release at once, as nothing else will call
    // for one.
    if (created_) releaseCompiler();
    return &p;
}

GLuint GlRenderer::linkProgram(ProgramKind kind, int variant, const char* what) {
    GLuint vs = compile(GL_VERTEX_SHADER, Shaders::vertex(kind, variant, es_), what);
    GLuint fs = compile(GL_FRAGMENT_SHADER, Shaders::fragment(kind, variant, es_), what);
    // One shader may have compiled when the other did not, so each is deleted on its own.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    // The hint takes effect at link time, so it has to come before glLinkProgram for the binary to
    // be readable afterwards.
    if (!programCache_.empty()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here; they go when the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        Log::error("render: {} program does not link: {}", what, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Tries the cache first, then compiles from source and writes the result back. On failure `out` is
// left as it was. out.kept records that the cache holds the program, which is what allows
// collectUnusedPrograms() to delete it.
bool GlRenderer::buildProgram(ProgramKind kind, int variant, Program& out) {
    const char* what = kind == ProgramKind::Lit     ? "lit"
                       : kind == ProgramKind::Unlit ? "unlit"
                                                    : "overlay";
    // A cached program is keyed by the driver and the exact sources it was built from.
    std::optional<ProgramBinaryCache::Entry> cached;
    std::string sources;
    if (!programCache_.empty()) {
        sources =
            driver_ + Shaders::vertex(kind, variant, es_) + Shaders::fragment(kind, variant, es_);
        cached.emplace(programCache_, std::string(what) + "-" + std::to_string(variant), sources);
    }
    GLuint p = 0;
    if (cached) {
        if (const auto bin = cached->read()) {
            p = glCreateProgram();
            glProgramBinary(p, bin->format, bin->bytes.data(), GLsizei(bin->bytes.size()));
            GLint ok = 0;
            glGetProgramiv(p, GL_LINK_STATUS, &ok);
            // A driver may refuse a binary it wrote earlier. The link status tells, and p back at
            // 0 sends control on to the build from source.
            if (ok) {
                ++programsFromCache_;
                out.kept = true;
            } else {
                Log::info("render: the kept {} program does not load here; building it", what);
                glDeleteProgram(p);
                p = 0;
            }
        }
    }
    if (!p) {
        p = linkProgram(kind, variant, what);
        if (!p) return false;
        ++programsCompiled_;
        // Set only by a real compile, so a start served wholly from the cache leaves
        // releaseCompiler() with nothing to do.
        compiledSinceRelease_ = true;
        if (cached) {
            GLint length = 0;
            glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
            ProgramBinaryCache::Binary bin;
            bin.bytes.resize(size_t(std::max(length, 0)));
            GLsizei got = 0;
            // The driver reports the length first and then the bytes it really wrote; the vector
            // is cut to the second. A length of 0 leaves it empty, nothing is written, and the
            // program is not marked as kept.
            if (length > 0) glGetProgramBinary(p, length, &got, &bin.format, bin.bytes.data());
            bin.bytes.resize(size_t(std::max(got, 0)));
            if (!bin.bytes.empty()) out.kept = cached->write(bin);
        }
    }
    out.id = p;
    findUniforms(p, out);
    return true;
}

// Call it after a program is finished, not between compiles: each call makes the next compile load
// the compiler again.
void GlRenderer::releaseCompiler() {
    // A driver keeps its compiler's tables (on Mesa the parsed built-in
    // functions, several megabytes) for the rest of the run once it has
    // compiled anything; the programs are built, so let them go. A program
    // compiled later builds them again.
    if (!compiledSinceRelease_) return;
    compiledSinceRelease_ = false;
    // The call belongs to GL ES, and to desktop GL from 4.1 or with this extension; elsewhere only
    // the heap is trimmed.
    if (es_ || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
        glReleaseShaderCompiler();
#if defined(__GLIBC__)
    // Compiling leaves megabytes freed among the programs kept (on Mesa 6 MB
    // for the start's programs, in the arena of the thread that built them),
    // which the heap cannot give back from its top: hand those pages back.
    malloc_trim(0);
#endif
}

// One list of names serves the lit, unlit and overlay programs. A uniform that a program lacks
// gets location -1, and GL ignores writes to it, so the drawing code sets them without asking
// which exist.
void GlRenderer::findUniforms(GLuint p, Program& out) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    out.viewProj = u("uViewProj");
    out.cameraPos = u("uCameraPos");
    out.bendForward = u("uBendForward");
    out.bendRight = u("uBendRight");
    out.bend = u("uBend");
    out.tiling = u("uTiling");
    out.mainTex = u("uMainTex");
    out.lightDir = u("uLightDir");
    out.lightColor = u("uLightColor");
    out.skyAmbient = u("uSkyAmbient");
    out.groundAmbient = u("uGroundAmbient");
    out.fogColor = u("uFogColor");
    out.fogRange = u("uFogRange");
    out.screen = u("uScreen");
    glUseProgram(p);
    // The sampler reads texture unit 0, the unit that texture() binds to, so this is set once for
    // the program's life.
    glUniform1i(out.mainTex, 0);
    // No program is in use on return. When meshProgram() builds one in the middle of a pass,
    // drawPassInto() sees a program other than its current one and calls glUseProgram itself.
    glUseProgram(0);
}

// Uploads a mesh once under its id and afterwards only renews the stamp; later changes to a mesh
// with the same id are not noticed. On a first upload another array buffer and no vertex array are
// left bound, so the caller binds its own again.
GlRenderer::MeshBuffers& GlRenderer::meshBuffers(const Mesh& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.id());
    MeshBuffers& b = it->second;
    b.lastUsed = frames_;
    if (!fresh) return b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Attributes 3 to 6 are the three matrix rows and the colour of InstanceData. The divisor 1
    // advances them once per instance rather than per vertex. Their pointers are set batch by
    // batch in drawPassInto(), because each batch starts elsewhere in the instance buffer.
    for (GLuint a = 3; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later element buffer binding does not land in this mesh's vertex array.
    glBindVertexArray(0);
    b.indexCount = GLsizei(mesh.indices().size());
    b.bytes = mesh.vertices().size() * sizeof(Vertex) + mesh.indices().size() * sizeof(uint32_t);
    return b;
}

// Brings the GL copy up to date and leaves it bound to GL_TEXTURE_2D. Pixels move only when the
// version differs; then either the blocks written since are added to the GL copy, or the picture
// is uploaded in whole or in its changed part. Render targets have their own buffers and skip all
// of this.
GLuint GlRenderer::texture(const Texture& tex) {
    if (tex.isRenderTarget()) return targets_.bindColour(tex, frames_);
    auto [it, fresh] = textures_.try_emplace(tex.id());
    TextureObject& t = it->second;
    t.lastUsed = frames_;
    if (fresh) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Filter and wrap belong to the GL texture object, so a new object needs them set even when
    // the Texture's flags have not changed.
    bool sampling = fresh;
    if (fresh || t.version != tex.version()) {
        if (!fresh && !tex.holdsPixels() && !tex.mipmaps && !t.mipmaps) {
            // Only this copy holds the picture: it grows here and takes the
            // blocks written since, in order.
            if (tex.width() != t.width || tex.height() != t.height) {
                extendTexture(t, tex);
                // extendTexture() puts a new GL object in place of the old, and that one still has
                // GL's default sampling.
                sampling = true;
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (const Texture::Written& b : tex.written())
                uploadRows(b.rgba.data(), size_t(b.at.w) * 4, b.at.w, b.at.h, b.at.x, b.at.y,
                           t.height);
            t.version = tex.version();
            // Called after the blocks have been read and the version noted.
            tex.uploaded();
        } else {
            const Bitmap& img = tex.image();
            const Texture::Block& changed = tex.changed();
            // The storage must be made anew when there is none, when the size differs or when
            // mipmaps are or were in use: a partial upload writes level 0 only and would leave the
            // smaller levels showing the old picture. A change that covers the whole picture goes
            // the same way.
            const bool whole = fresh || img.width != t.width || img.height != t.height ||
                               tex.mipmaps || t.mipmaps ||
                               (changed.w == img.width && changed.h == img.height);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (whole)
                uploadWhole(img, tex.mipmaps);
            else if (!changed.empty())
                uploadRows(img, changed.x, changed.y, changed.w, changed.h);
            t.version = tex.version();
            t.width = img.width;
            t.height = img.height;
            tex.uploaded();  // may let the picture's pixels go: img is not used after this
        }
        // Gaining or losing mipmaps changes the right minifying filter, even with the flags as
        // before.
        sampling = sampling || t.mipmaps != tex.mipmaps;
        t.mipmaps = tex.mipmaps;
    }
    // Also reached without new pixels, so switching `nearest` or `clamp` on a Texture takes effect
    // at its next use.
    if (sampling || t.nearest != tex.nearest || t.clamp != tex.clamp) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        tex.nearest ? GL_NEAREST
                        : t.mipmaps ? GL_LINEAR_MIPMAP_LINEAR
                                    : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex.nearest ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = tex.clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        t.nearest = tex.nearest;
        t.clamp = tex.clamp;
    }
    return t.id;
}

// Gives the bound texture new storage and fills it. Without mipmaps the pixels go up in strips of
// bounded size; with them the whole picture is copied first, because halve() needs all of a level
// to make the next.
void GlRenderer::uploadWhole(const Bitmap& img, bool mipmaps) {
    if (!mipmaps) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        // GL expects a full chain of levels by default. Ending it at level 0 makes the texture
        // complete, and shuts out smaller levels left from an earlier upload with mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        uploadRows(img, 0, 0, img.width, img.height);
        return;
    }
    // Pictures are stored top row first; GL's t = 0 is the bottom row, where
    // texture coordinates (0, 0) expect the picture's bottom-left corner.
    const size_t row = size_t(img.width) * 4;
    upload_.resize(img.pixels.size());
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(&upload_[size_t(img.height - 1 - y) * row], &img.pixels[size_t(y) * row], row);
    }
    // The smaller levels are averaged here rather than by glGenerateMipmap:
    // on a software rasteriser that builds a blit pipeline on first use,
    // which cost the first frame tens of milliseconds.
    int w = img.width, h = img.height, level = 0;
    // Runs down to 1 x 1, each level made from the one before: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1,
    // so `level` ends at 3. The swap makes the new level the source of the next round and reuses
    // the old one's memory.
    for (;;) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     upload_.data());
        if (w == 1 && h == 1) break;
        halve(upload_, w, h, mip_);
        upload_.swap(mip_);
        ++level;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    // A big picture's copies are not kept for the rest of the run.
    if (upload_.capacity() + mip_.capacity() > 2 * kStagingBytes) {
        // Alone, a 256 x 256 picture needs 256 KB and 64 KB for its next level, which is under the
        // 512 KB limit and is kept; 512 x 512 needs 1 MB for its first copy and is let go.
        upload_ = {};
        mip_ = {};
    }
}

// Takes a rectangle out of a whole picture: the stride is the picture's row, not the rectangle's,
// so the pixels on either side are stepped over.
void GlRenderer::uploadRows(const Bitmap& img, int x, int y, int w, int h) {
    uploadRows(&img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4], size_t(img.width) * 4,
               w, h, x, y, img.height);
}

// x and y count from the top-left of a texture texHeight rows high, and stride is the bytes from
// one source row to the next. w and h must be at least 1, because rowBytes is a divisor and the
// clamp needs an upper end no lower than 1.
void GlRenderer::uploadRows(const uint8_t* rgba, size_t stride, int w, int h, int x, int y,
                            int texHeight) {
    // Strips of rows through a staging buffer of bounded size, each turned
    // bottom row first (as GL counts rows).
    const size_t rowBytes = size_t(w) * 4;
    // A strip holds as many rows as fit the staging size: 1024 pixels make 4096 bytes a row, so 64
    // rows. A row larger than the staging size still goes up, one at a time.
    const int perStrip = std::clamp(int(kStagingBytes / rowBytes), 1, h);
    upload_.resize(size_t(perStrip) * rowBytes);
    for (int top = 0; top < h; top += perStrip) {
        const int n = std::min(perStrip, h - top);
        for (int i = 0; i < n; ++i)
            std::memcpy(&upload_[size_t(i) * rowBytes], rgba + size_t(top + n - 1 - i) * stride,
                        rowBytes);
        // The y offset turns a count from the top into GL's from the bottom, for the strip's
        // lowest row. With texHeight 256, y 10, top 0 and n 64 it is 182, so the strip fills GL
        // rows 182 to 245, and 245 is row 10 from the top.
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, texHeight - y - top - n, w, n, GL_RGBA,
                        GL_UNSIGNED_BYTE, upload_.data());
    }
}

// Copies on the GPU, since the Texture no longer holds the pixels. It works on level 0 alone;
// texture() comes here only when neither side has mipmaps.
void GlRenderer::extendTexture(TextureObject& t, const Texture& tex) {
    // A texture of the new size cleared to the fill, and the old one's texels
    // blitted to its top-left corner (the top rows, as GL counts them). The
    // framebuffers, scissor and clear colour of the pass being drawn stay.
    const int w = tex.width(), h = tex.height();
    GLint drawFb = 0, readFb = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
    GLfloat clearColor[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // Both glClear and glBlitFramebuffer are cut by the scissor, which a pass may have left on for
    // its visible rows.
    glDisable(GL_SCISSOR_TEST);
    GLuint grown = 0;
    glGenTextures(1, &grown);
    glBindTexture(GL_TEXTURE_2D, grown);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    GLuint fb[2] = {};
    glGenFramebuffers(2, fb);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb[0]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, grown, 0);
    const std::array<uint8_t, 4>& fill = tex.fill();
    glClearColor(float(fill[0]) / 255.f, float(fill[1]) / 255.f, float(fill[2]) / 255.f,
                 float(fill[3]) / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb[1]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
    // Only the part common to both sizes is copied. Growing from 256 to 512 rows moves GL rows 0
    // to 255 up to 256 to 511, so the picture's top row stays the top row and the fill shows below
    // it.
    const int cw = std::min(t.width, w), ch = std::min(t.height, h);
    glBlitFramebuffer(0, t.height - ch, cw, t.height, 0, h - ch, cw, h, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFb));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFb));
    glDeleteFramebuffers(2, fb);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    // The old object goes only after the blit has read it. The record then takes the new name and
    // size, which the uploads that follow use, and the new texture is left bound for them.
    glDeleteTextures(1, &t.id);
    t.id = grown;
    t.width = w;
    t.height = h;
    glBindTexture(GL_TEXTURE_2D, grown);
}

// `drawable` is the window in pixels, `logical` its size in the units the overlay quads use; a
// logical size that is not positive falls back to the drawable. Passes are drawn in list order,
// the overlay last and on top.
void GlRenderer::render(DrawList& list, glm::ivec2 drawable, glm::vec2 logical) {
    list.prepare();
    stats_ = list.stats();
    // Counted before the wait, so that the wait looks at the slot this frame will fill. It also
    // makes the first frame number 1, leaving a stamp of 0 to mean never used.
    ++frames_;
    waitForFrameBeforeLast();
    lastDrawable_ = drawable;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // counter-clockwise meshes seen through a left-handed view
    // Passes into render targets leave the window as it was: clear it when
    // no camera draws on it.
    const auto passes = list.passes();
    if (std::none_of(passes.begin(), passes.end(),
                     [](const RenderPass& p) { return p.camera.target == nullptr; })) {
        glViewport(0, 0, drawable.x, drawable.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // What opaque UI hides across the window's width, the window's cameras do
    // not draw (the ad banner: nearly a tenth of the world's pixels at the track
    // start). Rows count from the bottom, as GL's do; a row is left out only
    // when the band covers all of it.
    const glm::vec2 window = logical.x > 0 && logical.y > 0 ? logical : glm::vec2(drawable);
    const OverlayCover cover = list.overlayCover(window);
    const float rowsPerUnit = float(drawable.y) / window.y;
    // Both bands are rounded towards hiding less. With 1440 pixel rows for 960 units and 101 units
    // covered at each end, the top hides floor(151.5) = 151 rows and the bottom 1440 -
    // ceil(1288.5) = 151, so shownRows_ is 151 to 1289.
    const int hiddenTop = int(std::floor(cover.top * rowsPerUnit));
    const int hiddenBottom = drawable.y - int(std::ceil((window.y - cover.bottom) * rowsPerUnit));
    shownRows_ = {std::max(hiddenBottom, 0), drawable.y - std::max(hiddenTop, 0)};
    for (const RenderPass& pass : list.passes()) drawPass(pass, drawable);
    drawOverlay(list, drawable, logical);
    glBindVertexArray(0);
    glUseProgram(0);
    // After the drawing, so nothing is freed while a pass still holds a pointer to it.
    if (frames_ % 120 == 0) collectUnused();
    // waitForFrameBeforeLast() emptied this slot earlier in the frame, so no fence is overwritten
    // without being deleted.
    fences_[frames_ % kFramesInFlight] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Keeps the CPU from running more than kFramesInFlight frames ahead: the slot still holds the
// fence set that many frames ago. The first frames find it empty and go straight on with a wait of
// 0 ms.
void GlRenderer::waitForFrameBeforeLast() {
    GLsync& fence = fences_[frames_ % kFramesInFlight];
    frameWaitMs_ = 0;
    if (!fence) return;
    const auto start = std::chrono::steady_clock::now();
    // A second at a time, and never for ever: a lost fence must not hang the game.
    constexpr GLuint64 kSecond = 1'000'000'000;
    // Only a timeout goes round again, so the wait ends after about five seconds at most and the
    // frame is then drawn regardless.
    for (int tries = 0; tries < 5; ++tries) {
        const GLenum r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
        if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) break;
        if (r == GL_WAIT_FAILED) {
            Log::error("render: waiting for the frame before last failed");
            break;
        }
    }
    glDeleteSync(fence);
    fence = nullptr;
    frameWaitMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Polls the newest fence without waiting or flushing: 1 when the GPU is done, 0 when it is still
// at work, -1 when there is no fence yet or the query fails. frames_ has not moved since render(),
// so the index is that of the last frame.
int GlRenderer::lastFrameFinished() {
    const GLsync fence = fences_[frames_ % kFramesInFlight];
    if (!fence) return -1;
    const GLenum r = glClientWaitSync(fence, 0, 0);
    return r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED ? 1
           : r == GL_TIMEOUT_EXPIRED                               ? 0
                                                                   : -1;
}

void GlRenderer::drawPass(const RenderPass& pass, glm::ivec2 drawable) {
    const CameraSetup& cam = pass.camera;
    if (cam.target) {
        // Drawn into the target's own framebuffer, its viewport in the target's pixels.
        const glm::ivec2 size = targets_.bindForDrawing(*cam.target, frames_);
        // A size of 0 means the target's buffers could not be built. The pass is dropped, as the
        // window's framebuffer is bound at that point and would be drawn over.
        if (size.x > 0) drawPassInto(pass, size);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // Only window passes are cut to the rows the UI leaves visible; the overlay does not cover a
    // render target.
    drawPassInto(pass, drawable, shownRows_);
}

// Draws one pass into the framebuffer already bound. `drawable` is that framebuffer's size, and
// `rows` the first visible row and the one past the last, counted from the bottom.
void GlRenderer::drawPassInto(const RenderPass& pass, glm::ivec2 drawable, glm::ivec2 rows) {
    const CameraSetup& cam = pass.camera;
    const glm::vec4 r = cam.viewportRect;
    const GLint vx = GLint(r.x * float(drawable.x)), vy = GLint(r.y * float(drawable.y));
    const GLsizei vw = GLsizei(r.z * float(drawable.x)), vh = GLsizei(r.w * float(drawable.y));
    // The rows of the viewport that can show: nothing is drawn in the others.
    // The clear still takes the whole viewport, which the rasteriser does at
    // once; cut, it would be drawn as a quad.
    const GLint sy = std::max(vy, rows.x), sh = std::min(vy + vh, rows.y) - sy;
    // The overlay hides the whole viewport, so even the clear is left out.
    if (sh <= 0) return;
    // For a full viewport 800 rows high with rows 0 to 720 visible, sy is 0 and sh is 720, less
    // than vh, so the scissor is used for the batches.
    const bool cut = sy > vy || sh < vh;
    glViewport(vx, vy, vw, vh);
    GLbitfield clear = 0;
    if (cam.clearColor) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (cam.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) {
        glEnable(GL_SCISSOR_TEST);
        // glClear ignores the viewport and heeds only the scissor; without it a small viewport's
        // camera would wipe the whole window.
        glScissor(vx, vy, vw, vh);
        glDepthMask(GL_TRUE);
        glClear(clear);
        glDisable(GL_SCISSOR_TEST);
    }
    // The clear still counts for a camera that sees nothing, so the pass ends only here.
    if (pass.batches.empty()) return;
    if (cut) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, sy, vw, sh);
    }

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The whole pass's instances go up in one call, in the order the batches refer to by
    // firstInstance. New storage each time lets the driver keep the old data for draws still under
    // way.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pass.instances.size() * sizeof(InstanceData)),
                 pass.instances.data(), GL_STREAM_DRAW);
    instanceBytes_ = pass.instances.size() * sizeof(InstanceData);

    const glm::mat4 viewProj = cam.projection * cam.view;
    const glm::vec3 lightDir = glm::normalize(cam.light.direction);
    // The camera's uniforms are set on each program when it is first used in the pass.
    const Program* prepared[2][Shaders::kVariants] = {};
    const auto setCamera = [&](const Program& p) {
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.cameraPos, 1, glm::value_ptr(cam.position));
        glUniform3fv(p.bendForward, 1, glm::value_ptr(cam.forward));
        glUniform3fv(p.bendRight, 1, glm::value_ptr(cam.right));
        glUniform2f(p.fogRange, cam.fog.start, cam.fog.end);
        glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(cam.light.color));
        glUniform3fv(p.skyAmbient, 1, glm::value_ptr(cam.light.skyAmbient));
        glUniform3fv(p.groundAmbient, 1, glm::value_ptr(cam.light.groundAmbient));
    };

    const Program* current = nullptr;
    // These start at -1, which matches no state, so the first batch sets blending and culling
    // whatever was left before.
    int blendState = -1;  // 0 opaque, 1 alpha, 2 additive
    int cullState = -1;
    const Texture* white = Texture::white().get();
    for (const Batch& b : pass.batches) {
        const Material& m = *b.material;
        const ProgramKind kind =
            m.shader == ShaderKind::Lit ? ProgramKind::Lit : ProgramKind::Unlit;
        // Told by pointer: prepare() gives a batch without a picture the shared white texture, and
        // such a batch takes the cheaper program that samples nothing.
        const bool textured = b.texture != white;
        const int variant = (textured ? Shaders::kTextured : 0) |
                            (m.doubleSided && kind == ProgramKind::Lit ? Shaders::kTwoSided : 0) |
                            (b.vertexFog ? Shaders::kVertexFog : 0);
        Program* prog = meshProgram(kind, variant);
        // A program that does not build costs only its own batches; the rest of the pass is still
        // drawn.
        if (!prog) continue;
        prog->lastUsed = frames_;
        if (prog != current) {
            glUseProgram(prog->id);
            current = prog;
            const Program*& seen = prepared[kind == ProgramKind::Lit ? 0 : 1][variant];
            if (!seen) {
                setCamera(*prog);
                seen = prog;
            }
        }
        // `additive` counts only on a transparent material; an opaque one with it set is drawn as
        // plain opaque.
        const int blend = !m.transparent ? 0 : m.additive ? 2 : 1;
        if (blend != blendState) {
            if (blend == 0) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            } else {
                glEnable(GL_BLEND);
                // Transparent pieces are tested against the depth of the opaque ones but write
                // none, so they do not hide one another.
                glDepthMask(GL_FALSE);
                if (blend == 1) {
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                        GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                }
            }
            blendState = blend;
        }
        const int cull = m.doubleSided ? 0 : 1;
        if (cull != cullState) {
            if (cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            cullState = cull;
        }
        glUniform4f(prog->tiling, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
        const bool bend = m.bend && (cam.bend.x != 0.0f || cam.bend.y != 0.0f);
        // A material that does not bend gets scale 0, which makes the bend nothing without a
        // program of its own.
        glUniform4f(prog->bend, cam.bend.x, cam.bend.y, cam.bend.start,
                    bend ? cam.bend.scale : 0.0f);
        // Additive effects fade to nothing in the fog rather than to the fog colour.
        const glm::vec3 fogColor = m.additive ? glm::vec3(0.0f) : cam.fog.color;
        glUniform4f(prog->fogColor, fogColor.r, fogColor.g, fogColor.b,
                    cam.fog.enabled && m.fog ? 1.0f : 0.0f);
        // A target is never sampled while it is drawn into.
        if (textured) texture(b.texture == cam.target ? *white : *b.texture);  // leaves it bound

        // A first upload in here changes the bound vertex array and array buffer, which is why
        // both are bound again below.
        MeshBuffers& mb = meshBuffers(*b.mesh);
        glBindVertexArray(mb.vao);
        // glVertexAttribPointer takes its data from the array buffer bound when it is called, so
        // this has to come before the loop.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // The draw call counts instances from 0, so the batch's start is put into the pointers
        // instead. With 64 bytes an instance, firstInstance 10 gives 640, and the four attributes
        // start at 640, 656, 672 and 688.
        const size_t base = size_t(b.firstInstance) * sizeof(InstanceData);
        for (GLuint a = 0; a < 4; ++a) {
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
        }
        glDrawElementsInstanced(GL_TRIANGLES, mb.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.instanceCount));
    }
    // Puts back the state that later clears and passes start from: depth writes on, and no scissor
    // to cut them.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

// Draws the quads in the order they were submitted, over everything else. The vertices of all
// quads are uploaded once, and each batch then draws its own range of the index buffer.
void GlRenderer::drawOverlay(const DrawList& list, glm::ivec2 drawable, glm::vec2 logical) {
    const auto& quads = list.overlay();
    if (quads.empty()) return;
    if (logical.x <= 0 || logical.y <= 0) logical = glm::vec2(drawable);
    overlayVerts_.clear();
    overlayVerts_.reserve(quads.size() * 32);
    for (const OverlayQuad& q : quads) {
        // A render target holds colour already weighed by its coverage (what
        // was drawn over its clear background): its tint is weighed likewise,
        // and it is blended premultiplied below.
        const float w = q.texture && q.texture->isRenderTarget() ? q.color.a : 1.0f;
        // Each corner makes eight floats, hence the 32 reserved per quad. For a render target a
        // tint of (1, 1, 1, 0.5) is stored as (0.5, 0.5, 0.5, 0.5); other quads keep their colour
        // as it is.
        for (int k = 0; k < 4; ++k) {
            overlayVerts_.insert(overlayVerts_.end(),
                                 {q.corners[k].x, q.corners[k].y, q.uvs[k].x, q.uvs[k].y,
                                  q.color.r * w, q.color.g * w, q.color.b * w, q.color.a});
        }
    }
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVerts_.size() * sizeof(float)),
                 overlayVerts_.data(), GL_STREAM_DRAW);
    overlayBytes_ =
        overlayVerts_.size() * sizeof(float) + overlayIndexQuads_ * 6 * sizeof(uint32_t);
    // The indices depend only on the number of quads, so they are built again only when a frame
    // has more than before, and at least doubled so that a slowly growing UI does not rebuild them
    // each time.
    if (overlayIndexQuads_ < quads.size()) {
        overlayIndexQuads_ = std::max<size_t>(quads.size(), overlayIndexQuads_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(overlayIndexQuads_ * 6);
        for (uint32_t i = 0; i < overlayIndexQuads_; ++i) {
            const uint32_t v = i * 4;
            // Two triangles sharing the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6
            // and 4, 6, 7.
            idx.insert(idx.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is added with factor GL_ONE rather than weighed by itself, so the framebuffer's alpha
    // builds up as coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay_.id);
    glUniform2f(overlay_.screen, logical.x, logical.y);
    const glm::vec2 toPixels = glm::vec2(drawable) / logical;
    // These mirror the GL state set just above; the loop calls GL only when a batch differs from
    // them.
    bool blending = true, premultiplied = false;
    for (const OverlayBatch& b : list.overlayBatches()) {
        // Equal means the state is wrong for this batch: an opaque one while blending is on, or a
        // blended one while it is off.
        if (b.opaque == blending) {
            blending = !b.opaque;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        const bool target = b.texture && b.texture->isRenderTarget();
        if (target != premultiplied) {
            glBlendFuncSeparate(target ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            premultiplied = target;
        }
        if (b.clip.z >= 0) {
            glEnable(GL_SCISSOR_TEST);
            // The clip counts from the top in logical units, the scissor from the bottom in
            // pixels. With 1440 rows for 960 units, a clip at y 100 and 200 high gives h = 300 and
            // y = 1440 - 150 - 300 = 990.
            const int x = int(float(b.clip.x) * toPixels.x);
            const int h = int(float(b.clip.w) * toPixels.y);
            const int y = drawable.y - int(float(b.clip.y) * toPixels.y) - h;
            glScissor(x, y, int(float(b.clip.z) * toPixels.x), h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        texture(*b.texture);
        // Six indices a quad, so a batch starting at quad 3 begins 72 bytes into the index buffer.
        glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.firstQuad) * 6 * sizeof(uint32_t)));
    }
    // Undoes the overlay's state for the next frame; render() and the passes set culling again for
    // themselves.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::collectUnusedPrograms() {
    // Each program the driver holds costs memory (on Mesa a few hundred kB
    // before it is ever drawn with); one read back from the cache costs about
    // a millisecond at its next use.
    bool freed = false;
    for (auto& kind : mesh_) {
        for (Program& p : kind) {
            // A program that the cache does not hold is never dropped, since getting it back would
            // mean compiling it in the middle of play.
            if (!p.id || !p.kept) continue;
            const uint64_t idle = frames_ - p.lastUsed;
            // A stamp of 0 marks a program nothing has drawn with; it goes at the first check from
            // frame 120 on. One that was used goes only after more than 600 idle frames.
            if (p.lastUsed == 0 ? frames_ < kStartProgramFrames : idle <= kUnusedFrames) continue;
            glDeleteProgram(p.id);
            // Clearing the record makes id 0 again, so meshProgram() builds the program anew the
            // next time it is wanted.
            p = Program{};
            freed = true;
        }
    }
#if defined(__GLIBC__)
    if (freed) malloc_trim(0);
#endif
}

// Gives the last drawn frame with its top row first, or an empty picture before any frame. Call it
// before the buffers are swapped, because the back buffer's contents are undefined afterwards.
Bitmap GlRenderer::readPixels() {
    Bitmap img;
    if (lastDrawable_.x <= 0 || lastDrawable_.y <= 0) return img;
    img.width = lastDrawable_.x;
    img.height = lastDrawable_.y;
    std::vector<uint8_t> raw(size_t(img.width) * size_t(img.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom to top.
    img.pixels.resize(raw.size());
    const size_t row = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(&img.pixels[size_t(y) * row], &raw[size_t(img.height - 1 - y) * row], row);
    }
    return img;
}

// An estimate from recorded sizes, not a figure from the driver. Programs are not counted.
GpuMemory GlRenderer::gpuMemory() const {
    GpuMemory m;
    for (const auto& [id, t] : textures_) {
        const size_t level0 = size_t(t.width) * size_t(t.height) * 4;
        // Each level has a quarter of the pixels of the one above, so the chain adds about a
        // third: 256 x 256 counts 262144 bytes alone and 349525 with mipmaps.
        m.textureBytes += t.mipmaps ? level0 * 4 / 3 : level0;
    }
    m.textures = textures_.size();
    for (const auto& [id, b] : meshes_) m.bufferBytes += b.bytes;
    m.meshes = meshes_.size();
    m.bufferBytes += instanceBytes_ + overlayBytes_;
    m.textures += targets_.count();
    m.textureBytes += targets_.bytes();
    return m;
}

// Runs every 120 frames, so an idle mesh or texture is freed between 601 and 720 frames after its
// last use. A mesh that is wanted again is simply uploaded anew by meshBuffers().
void GlRenderer::collectUnused() {
    targets_.collectUnused(frames_, kUnusedFrames);
    collectUnusedPrograms();
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frames_ - it->second.lastUsed > kUnusedFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase() returns the next entry, so the iterator moves on only in the other branch;
            // advancing here as well would skip one.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frames_ - it->second.lastUsed > kUnusedFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

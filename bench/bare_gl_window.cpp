// The least a window run can cost: SDL and the GL driver alone, with the same
// window, context and driver as the game (540 x 960, GL 3.3 core, a depth
// buffer, double buffered), one program drawing a textured quad and a triangle
// for 600 frames. window_bench reports its peak resident size beside the
// game's, so the game's own share (its libraries, heap and textures) reads
// apart from what the driver holds on that machine.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

namespace {

GLuint compile(GLenum type, const char* src) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_OPENGL);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "bare_gl_window: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const GLuint vs = compile(GL_VERTEX_SHADER,
                              "#version 330 core\n"
                              "layout(location = 0) in vec2 aPos;\n"
                              "out vec2 vUv;\n"
                              "void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, "
                              "0.5, 1.0); }\n");
    const GLuint fs = compile(GL_FRAGMENT_SHADER,
                              "#version 330 core\n"
                              "in vec2 vUv;\n"
                              "uniform sampler2D uTex;\n"
                              "out vec4 oColor;\n"
                              "void main() { oColor = texture(uTex, vUv); }\n");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return 1;

    std::vector<unsigned char> pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    const float verts[] = {-1, -1, 1, -1,    1,     1,    -1,    -1, 1,
                           1,  -1, 1, -0.5f, -0.5f, 0.5f, -0.5f, 0,  0.5f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof verts, verts, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // As the game does: a fence per frame, waited on two frames later (the
    // offscreen present never waits for the rasteriser by itself).
    GLsync fences[2] = {};
    for (int frame = 0; frame < 600; ++frame) {
        GLsync& fence = fences[frame % 2];
        if (fence) {
            glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000);
            glDeleteSync(fence);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 6, 3);
        fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    for (GLsync f : fences) {
        if (f) glDeleteSync(f);
    }
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &tex);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

#include "engine/platform/Window.h"

#include <epoxy/gl.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"

bool Window::open(int width, int height, const std::string& title) {
    // Without a display (CI, a server) SDL's offscreen driver still gives a GL
    // context, on Mesa's llvmpipe through EGL; frames are drawn but not shown.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") &&
        !SDL_getenv("WAYLAND_DISPLAY")) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error("window: SDL video cannot start: {}", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::error("window: cannot create the window: {}", SDL_GetError());
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        Log::error("window: no OpenGL 3.3 core context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the loop's frame cap paces frames
    Log::info("window: {}x{}, GL {}", width, height,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Window::close() {
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    gl_ = nullptr;
    window_ = nullptr;
}

Window::Events Window::pollEvents() {
    Events out;
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const auto toRef = [&](int x, int y) {
        return glm::vec2{x * Input::kRefWidth / std::max(w, 1),
                         y * Input::kRefHeight / std::max(h, 1)};
    };
    // Touch drives the pointer with its first finger; the mouse events SDL
    // synthesizes from touches are dropped so that a touch counts once.
    const auto fingerToRef = [](float x, float y) {
        return glm::vec2{x * Input::kRefWidth, y * Input::kRefHeight};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_FINGERDOWN:
                if (finger_ < 0) {
                    finger_ = e.tfinger.fingerId;
                    Input::feedPointer(Input::PointerPhase::Down,
                                       fingerToRef(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId == finger_)
                    Input::feedPointer(Input::PointerPhase::Move,
                                       fingerToRef(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId == finger_) {
                    finger_ = -1;
                    Input::feedPointer(Input::PointerPhase::Up,
                                       fingerToRef(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::feedPointer(Input::PointerPhase::Down, toRef(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::feedPointer(Input::PointerPhase::Up, toRef(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (Input::pointerHeld() && e.motion.which != SDL_TOUCH_MOUSEID && finger_ < 0)
                    Input::feedPointer(Input::PointerPhase::Move, toRef(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) Input::feedBack();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.focusChanged = 1;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focusChanged = 0;
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) out.pauseChanged = 1;
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) out.pauseChanged = 0;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.pauseChanged = 1;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.pauseChanged = 0;
                break;
            default:
                break;
        }
    }
    return out;
}

void Window::windowSize(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}

std::unique_ptr<Renderer> Window::createRenderer(const std::string& programCache) {
    return GlRenderer::create(false, programCache);
}

void Window::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

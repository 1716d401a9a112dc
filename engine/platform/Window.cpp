/*
 * Opens an SDL window with a GL or GLES context, turns SDL's event queue into Input calls and a
 * summary for the caller, and shows finished frames. open must succeed before polling, measuring
 * or presenting, since those work on the window_ it fills in. Pointer and back input go straight
 * to Input; quit, focus, background and low memory come back in the returned Events. raiseTouch
 * and raiseAppEvent push made-up events into the same queue, so they take effect at a later
 * pollEvents.
 */
#include "engine/platform/Window.h"

#include <epoxy/gl.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"

bool Window::open(int width, int height, const std::string& title, bool gles) {
    // Without a display (CI, a server) SDL's offscreen driver still gives a GL
    // context, on Mesa's llvmpipe through EGL; frames are drawn but not shown.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") &&
        !SDL_getenv("WAYLAND_DISPLAY")) {
        // SDL picks its video driver inside SDL_InitSubSystem, so the variable has to be set
        // before that call.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error("window: SDL video cannot start: {}", SDL_GetError());
        return false;
    }
    gles_ = gles;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before SDL_CreateWindow. The version pair comes out as 3.0 for ES and 3.3 for core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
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
    // On this failure the window stays in window_ until close, which the destructor runs too,
    // destroys it.
    if (!gl_) {
        Log::error("window: no {} context: {}", gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                   SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the loop's frame cap paces frames
    Log::info("window: {}x{}, GL {}", width, height,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// Can run twice, as it does when the destructor follows an explicit close: the pointers are tested
// and then nulled. The context goes before the window it was made for.
void Window::close() {
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    gl_ = nullptr;
    window_ = nullptr;
}

// Drains the whole queue. When one batch holds opposite events the later one wins: focus lost and
// then gained leaves focusChanged at 1. The same goes for background, where 1 means leaving and 0
// coming back.
Window::Events Window::pollEvents() {
    Events out;
    int w = 1, h = 1;
    // The window is resizable, so its size is read afresh on each call. SDL reports the mouse in
    // these units, not in drawable pixels: in a window 800 wide, x = 400 maps to half of
    // kRefWidth. std::max keeps the divisor above zero.
    SDL_GetWindowSize(window_, &w, &h);
    const auto toRef = [&](int x, int y) {
        return glm::vec2{x * Input::kRefWidth / std::max(w, 1),
                         y * Input::kRefHeight / std::max(h, 1)};
    };
    // Touch drives the pointer with its first finger (Input::feedFinger); the
    // mouse events SDL synthesizes from touches are dropped so that a touch
    // counts once. Finger positions come normalised to the window.
    const auto finger = [](const SDL_TouchFingerEvent& f, Input::PointerPhase phase) {
        Input::feedFinger(int64_t(f.fingerId), phase,
                          {f.x * Input::kRefWidth, f.y * Input::kRefHeight});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_FINGERDOWN:
                finger(e.tfinger, Input::PointerPhase::Down);
                break;
            case SDL_FINGERMOTION:
                finger(e.tfinger, Input::PointerPhase::Move);
                break;
            case SDL_FINGERUP:
                finger(e.tfinger, Input::PointerPhase::Up);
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
                // Mouse motion counts only as a drag: it is ignored with no pointer held, and
                // while a finger is down, so it cannot disturb a touch.
                if (Input::pointerHeld() && e.motion.which != SDL_TOUCH_MOUSEID &&
                    !Input::fingerDown())
                    Input::feedPointer(Input::PointerPhase::Move, toRef(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                // Escape on a desktop, the back button on a phone.
                if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                    !e.key.repeat)
                    Input::feedBack();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.focusChanged = 1;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focusChanged = 0;
                // A minimised desktop window takes the path of a phone app sent
                // to the background (a restore after maximising is no return).
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    minimised_ = true;
                    out.background = 1;
                }
                // minimised_ outlives the call, so a minimise seen in one poll is matched with a
                // restore in a later one.
                if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
                    minimised_ = false;
                    out.background = 0;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.background = 1;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.background = 0;
                break;
            case SDL_APP_LOWMEMORY:
                out.lowMemory = true;
                break;
            default:
                break;
        }
    }
    return out;
}

// The old context counts as lost when SDL cannot make it current. A new context starts empty, so
// the textures, buffers and programs of the old one have to be made again by their owners. When
// creation fails gl_ is null, and the next call goes straight to another try.
bool Window::restoreContext() {
    if (!window_) return false;
    if (gl_ && SDL_GL_MakeCurrent(window_, gl_) == 0) return true;
    Log::info("window: the GL context was lost; making a new one");
    if (gl_) SDL_GL_DeleteContext(gl_);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        Log::error("window: the GL context cannot be made again: {}", SDL_GetError());
        return false;
    }
    // The swap interval belongs to the context, so what open set has to be set again.
    SDL_GL_SetSwapInterval(0);
    return SDL_GL_MakeCurrent(window_, gl_) == 0;
}

void Window::windowSize(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}

// gles_ is what open was given, so the renderer is told which kind of context it gets.
std::unique_ptr<Renderer> Window::createRenderer(const std::string& programCache) {
    return GlRenderer::create(gles_, programCache);
}

// x and y are in reference units; phase is 0 for down, 1 for move and anything else for up. Half
// of kRefWidth goes out as finger position 0.5, which pollEvents scales back to the same x; in a
// window 800 wide the mouse event carries 400.
void Window::raiseTouch(int64_t finger, int phase, float x, float y) {
    // A finger as SDL reports a touch screen's, followed by the mouse event SDL
    // makes up from it (which pollEvents drops).
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const float fx = x / Input::kRefWidth, fy = y / Input::kRefHeight;
    SDL_Event f{};
    f.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = SDL_FingerID(finger);
    f.tfinger.x = fx;
    f.tfinger.y = fy;
    f.tfinger.pressure = phase == 2 ? 0.f : 1.f;
    f.tfinger.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&f);
    SDL_Event m{};
    const int mx = int(fx * float(w)), my = int(fy * float(h));
    if (phase == 1) {
        m.type = SDL_MOUSEMOTION;
        m.motion.which = SDL_TOUCH_MOUSEID;
        m.motion.x = mx;
        m.motion.y = my;
        m.motion.windowID = f.tfinger.windowID;
    } else {
        m.type = phase == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        m.button.which = SDL_TOUCH_MOUSEID;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = mx;
        m.button.y = my;
        m.button.windowID = f.tfinger.windowID;
    }
    SDL_PushEvent(&m);
}

// An unknown name pushes nothing. A "restore" reports a return only when a minimise was polled
// before it, because pollEvents checks minimised_.
void Window::raiseAppEvent(const std::string& name) {
    SDL_Event ev{};
    if (name == "minimize" || name == "restore") {
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SDL_GetWindowID(window_);
        ev.window.event = name == "minimize" ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    } else if (name == "focuslost" || name == "focusgained") {
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SDL_GetWindowID(window_);
        ev.window.event =
            name == "focuslost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    } else if (name == "background") {
        ev.type = SDL_APP_WILLENTERBACKGROUND;
    } else if (name == "foreground") {
        ev.type = SDL_APP_DIDENTERFOREGROUND;
    } else if (name == "lowmemory") {
        ev.type = SDL_APP_LOWMEMORY;
    } else {
        return;
    }
    SDL_PushEvent(&ev);
}

void Window::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

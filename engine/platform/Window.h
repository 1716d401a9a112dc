#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, or an OpenGL ES
// 3.0 one (the phone's), through libepoxy. It turns SDL events into Input,
// focus, quit and the app's trips to the background, and presents frames.
#include <SDL.h>

#include <string>

#include "engine/platform/Backends.h"

class Window : public Display {
public:
    bool open(int width, int height, const std::string& title, bool gles = false);
    bool gles() const { return gles_; }
    void close();
    ~Window() override { close(); }

    Events pollEvents() override;
    void windowSize(int& w, int& h) const override;
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& w, int& h) const override;
    void present() override;
    // The GL renderer on this window's context (GL 3.3 core or GLES 3.0).
    std::unique_ptr<Renderer> createRenderer(const std::string& programCache) override;
    bool restoreContext() override;
    bool bindContext(bool current) override;
    void raiseTouch(int64_t finger, int phase, float x, float y) override;
    void raiseAppEvent(const std::string& name) override;
    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool gles_ = false;
    bool minimised_ = false;
};

#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context through libepoxy.
// It turns SDL events into Input, focus and quit, and presents frames.
#include <SDL.h>

#include <string>

#include "engine/platform/Backends.h"

class Window : public Display {
public:
    bool open(int width, int height, const std::string& title);
    void close();
    ~Window() override { close(); }

    Events pollEvents() override;
    void windowSize(int& w, int& h) const override;
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& w, int& h) const override;
    void present() override;
    // The GL renderer (OpenGL 3.3 core) on this window's context.
    std::unique_ptr<Renderer> createRenderer(const std::string& programCache) override;
    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    SDL_FingerID finger_ = -1;  // the finger that drives the pointer, -1 none
};

#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context through libepoxy.
// It turns SDL events into Input, focus and quit, and presents frames.
#include <SDL.h>

#include <string>

class Window {
public:
    struct Events {
        bool quit = false;
        int focusChanged = -1;  // -1 none, 0 lost, 1 gained
        int pauseChanged = -1;  // -1 none, 0 resumed, 1 paused
    };

    bool open(int width, int height, const std::string& title);
    void close();
    ~Window() { close(); }

    Events pollEvents();
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& w, int& h) const;
    void present();
    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    SDL_FingerID finger_ = -1;  // the finger that drives the pointer, -1 none
};

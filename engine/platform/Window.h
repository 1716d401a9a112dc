#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, or an OpenGL ES
// 3.0 one (the phone's), through libepoxy.
// It turns SDL events into Input, focus and quit, and presents frames.
#include <SDL.h>

#include <string>

class Window {
public:
    struct Events {
        bool quit = false;
        int focusChanged = -1;  // -1 none, 0 lost, 1 gained
        // The app leaves for the background (1: a phone's will-enter-background,
        // a minimised window) or comes back (0: did-enter-foreground, restored).
        int background = -1;
        bool lowMemory = false;
    };

    bool open(int width, int height, const std::string& title, bool gles = false);
    bool gles() const { return gles_; }
    void close();
    ~Window() { close(); }

    Events pollEvents();
    // Makes the GL context current again after a stay in the background; a
    // new one when the system took it.
    bool restoreContext();
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& w, int& h) const;
    void present();
    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool gles_ = false;
    bool minimised_ = false;
};

#pragma once
// What the engine needs from the machine beyond its own core: a window with a
// GL renderer, a sound device, a rumble device, a picture codec, the user's
// data folder and a URL opener. The core (the simulation: scene, physics,
// timer, tweens and the game's rules) leaves every hook empty, and an empty
// hook is a null backend: nothing drawn or heard, no picture decoded, the data
// folder under the working folder, links only logged.
//
// The desktop backends (SDL2, SDL_image, SDL_mixer, OpenGL through libepoxy;
// library glomer_engine_backends) fill the hooks while the program starts.
// The game links them; the server links the simulation without them, to
// replay runs, and so does the simulation's link test.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"

// The window of a windowed run and its GL context.
class Display {
public:
    struct Events {
        bool quit = false;
        int focusChanged = -1;  // -1 none, 0 lost, 1 gained
        // The app leaves for the background (1: a phone's will-enter-background,
        // a minimised window) or comes back (0: did-enter-foreground, restored).
        int background = -1;
        bool lowMemory = false;
    };

    virtual ~Display() = default;
    // Platform events of one frame, turned into Input, focus, pause and quit.
    virtual Events pollEvents() = 0;
    // Window size in logical units and drawable size in pixels (they differ on
    // high-DPI screens).
    virtual void windowSize(int& w, int& h) const = 0;
    virtual void drawableSize(int& w, int& h) const = 0;
    virtual void present() = 0;
    // The renderer for this window's context; null (with the reason in the
    // log) when its shaders do not build. `programCache`: see GlRenderer.
    virtual std::unique_ptr<Renderer> createRenderer(const std::string& programCache) = 0;
    // After a stay in the background: the GL context current again, a new one
    // when the system took it. False when there is none.
    virtual bool restoreContext() = 0;
    // Raise, as the system would, a touch (reference pixels; 0 down, 1 move,
    // 2 up) or an app event ("background", "foreground", "lowmemory",
    // "minimize", "restore"), so that scripts take the window's own way.
    virtual void raiseTouch(int64_t finger, int phase, float x, float y) = 0;
    virtual void raiseAppEvent(const std::string& name) = 0;
};

struct AudioDeviceSpec {
    std::string driver;  // audio driver to ask for; empty = the platform's choice
    int frequency = 44100;
    int channels = 2;
    int bufferFrames = 1024;
};

struct Backends {
    // A window of the given size with a GL 3.3 core context, or a GLES 3.0 one;
    // null (with the reason in the log) when none opens.
    std::unique_ptr<Display> (*openDisplay)(int width, int height, const std::string& title,
                                            bool gles) = nullptr;
    // Called once at shutdown, after the window and the sound device are gone.
    void (*shutdown)() = nullptr;

    // The sound device; null with the reason in *why when there is none.
    std::unique_ptr<AudioBackend> (*openAudio)(const AudioDeviceSpec& spec,
                                               std::string* why) = nullptr;
    // Called by a worker thread that opened the device before it ends.
    void (*endAudioThread)() = nullptr;

    // A rumble device: open returns whether one was found; rumble whether it played.
    bool (*openRumble)() = nullptr;
    bool (*rumble)(int64_t millis) = nullptr;
    void (*closeRumble)() = nullptr;

    // `type` is "PNG" or "JPG" (checked before). Empty with an error in the log
    // when it cannot be read.
    Bitmap (*decodePicture)(const void* data, size_t size, const char* type,
                            const std::string& name) = nullptr;
    // False with an error in the log when it cannot be written.
    bool (*writePng)(const Bitmap& image, const std::string& path) = nullptr;

    // The per-user folder for the game's data, or "" when there is none.
    std::string (*userDataFolder)() = nullptr;
    // Opens an http(s) address in the desktop's browser; false when it cannot.
    bool (*openUrl)(const std::string& url) = nullptr;
    // Puts a text on the desktop's clipboard; false when it cannot.
    bool (*setClipboardText)(const std::string& text) = nullptr;

    // The hooks of this process.
    static Backends& get();
    // Whether the desktop backends are linked in.
    static bool desktop() { return get().openDisplay != nullptr; }
};

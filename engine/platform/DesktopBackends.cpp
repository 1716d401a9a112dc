// The desktop's backends: the window and GL renderer, SDL_mixer, SDL haptics,
// SDL_image, SDL's per-user folder and clipboard, and the desktop's URL opener. They take their
// places in Backends while the program starts, when this library is linked.
#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/audio/MixerBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Window.h"

extern char** environ;

namespace {

std::unique_ptr<Display> openDisplay(int width, int height, const std::string& title, bool gles) {
    auto window = std::make_unique<Window>();
    if (!window->open(width, height, title, gles)) return nullptr;
    return window;
}

void shutdownSdl() {
    if (SDL_WasInit(0)) SDL_Quit();
}

std::unique_ptr<AudioBackend> openAudio(const AudioDeviceSpec& spec, std::string* why) {
    return MixerBackend::open(spec, why);
}

// SDL keeps data for each thread it did not start (its error text).
void endAudioThread() {
    SDL_TLSCleanup();
}

SDL_Haptic* haptic = nullptr;
bool hapticUp = false;

void closeRumble() {
    if (haptic) {
        SDL_HapticRumbleStop(haptic);
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }
    if (hapticUp) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        hapticUp = false;
    }
}

bool openRumble() {
    closeRumble();
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::debug("vibration: no haptics ({})", SDL_GetError());
        return false;
    }
    hapticUp = true;
    for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic = h;
            Log::info("vibration: rumble on {}",
                      SDL_HapticName(i) ? SDL_HapticName(i) : "haptic device");
        } else {
            SDL_HapticClose(h);
        }
    }
    return haptic != nullptr;
}

bool rumble(int64_t millis) {
    return haptic && SDL_HapticRumblePlay(haptic, 0.75f, Uint32(millis)) == 0;
}

// Takes `raw` (which may be null after a failed read) and frees it.
Bitmap fromSurface(SDL_Surface* raw, const std::string& name) {
    Bitmap img;
    if (!raw) {
        Log::error("image: cannot read '{}': {}", name, IMG_GetError());
        return img;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        Log::error("image: cannot convert '{}': {}", name, SDL_GetError());
        return img;
    }
    img.width = rgba->w;
    img.height = rgba->h;
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(&img.pixels[size_t(y) * size_t(img.width) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(img.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

Bitmap decodePicture(const void* data, size_t size, const char* type, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    return fromSurface(rw ? IMG_LoadTyped_RW(rw, /*freesrc=*/1, type) : nullptr, name);
}

bool writePng(const Bitmap& image, const std::string& path) {
    // RGBA32 is R, G, B, A in memory order whatever the byte order of the machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::error("image: cannot wrap pixels for '{}': {}", path, SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::error("image: cannot write '{}': {}", path, IMG_GetError());
        return false;
    }
    return true;
}

std::string userDataFolder() {
    std::string folder;
    if (char* pref = SDL_GetPrefPath("Glomer", "Glomer")) {
        folder = pref;
        SDL_free(pref);
    }
    return folder;
}

// The desktop's opener gets the address as one argument of its own: no shell
// ever reads it. The child is reaped on a thread of its own, so a slow
// browser start never holds the frame.
bool openUrl(const std::string& url) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;  // headless: logged only
    std::string arg0 = "xdg-open";
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::error("platform: cannot start xdg-open: {}", std::strerror(rc));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool setClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;  // headless: logged only
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::error("platform: clipboard: {}", SDL_GetError());
        return false;
    }
    return true;
}

const bool installed = [] {
    Backends& b = Backends::get();
    b.openDisplay = openDisplay;
    b.shutdown = shutdownSdl;
    b.openAudio = openAudio;
    b.endAudioThread = endAudioThread;
    b.openRumble = openRumble;
    b.rumble = rumble;
    b.closeRumble = closeRumble;
    b.decodePicture = decodePicture;
    b.writePng = writePng;
    b.userDataFolder = userDataFolder;
    b.openUrl = openUrl;
    b.setClipboardText = setClipboardText;
    return true;
}();

}  // namespace

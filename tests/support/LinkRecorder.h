#pragma once
// Records what the desktop is asked to open, and what is put on its
// clipboard, instead of doing it; `openFails` makes every open fail. Puts the
// real hooks back when it goes.
#include <string>
#include <vector>

#include "engine/platform/Backends.h"

class LinkRecorder {
public:
    LinkRecorder() : open_(Backends::get().openUrl), clip_(Backends::get().setClipboardText) {
        opened().clear();
        clipboard().clear();
        openFails() = false;
        Backends::get().openUrl = [](const std::string& url) {
            opened().push_back(url);
            return !openFails();
        };
        Backends::get().setClipboardText = [](const std::string& text) {
            clipboard().push_back(text);
            return true;
        };
    }
    ~LinkRecorder() {
        Backends::get().openUrl = open_;
        Backends::get().setClipboardText = clip_;
    }
    LinkRecorder(const LinkRecorder&) = delete;
    LinkRecorder& operator=(const LinkRecorder&) = delete;

    static std::vector<std::string>& opened() {
        static std::vector<std::string> v;
        return v;
    }
    static std::vector<std::string>& clipboard() {
        static std::vector<std::string> v;
        return v;
    }
    static bool& openFails() {
        static bool f = false;
        return f;
    }

private:
    bool (*open_)(const std::string&);
    bool (*clip_)(const std::string&);
};

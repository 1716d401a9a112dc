#pragma once
// Shares the game as one text (title, content line and store link) through
// the platform's share dialog. The platform's sharing object is fetched on
// the first share and kept; a platform without one is told once in the log.
#include <functional>
#include <string>

#include "engine/scene/Component.h"

class ShareHelper : public Component {
    GLOMER_COMPONENT(ShareHelper)
public:
    // The platform's share dialog for a text: true when the text went out.
    using ShareFn = std::function<bool(const std::string& text)>;

    // Share results (the platform reports none).
    std::function<void()> onShareSuccess, onShareCancel;

    // Whether the platform layer was reached, and its sharing object (empty when it has none).
    static inline bool activity = false;
    static inline ShareFn shareObj;
    // Reaches the platform layer (the desktop's: Platform::shareText); tests replace it.
    static inline std::function<ShareFn()> FetchShareObj;

    // The ShareHelper of the scene, or a new node named after the class with one.
    static ShareHelper* Instance();
    // The image path is not used.
    static bool Share(const std::string& title, const std::string& content, const std::string& url,
                      const std::string& imgPath = "");
    static bool ShareAndroid(const std::string& title, const std::string& content,
                             const std::string& url);
    static void ShareImgIOS(const std::string& title, const std::string& content,
                            const std::string& url);
    // title, content and url, each on a line of its own.
    static std::string ShareTextOf(const std::string& title, const std::string& content,
                                   const std::string& url);
    // Forgets the fetched platform objects (a new run, or a test).
    static void Reset();

private:
    static inline bool missingLogged_ = false;
};

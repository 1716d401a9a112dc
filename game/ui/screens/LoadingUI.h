#pragma once
// The screen shown at start while the screens template loads and the guest
// logs in. The bar moves half way for each of the two; once both are done
// (the login answered or failed) and the bar is full, the home screen shows.
// A template that cannot be loaded is logged and leaves a plain loading
// screen with a retry button.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/widgets/ZelClickComponent.h"
#include "game/ui/widgets/ZelProgressBar.h"

struct SVLoginRet;

class LoadingUI : public BasePage {
    GLOMER_COMPONENT(LoadingUI)
public:
    static constexpr const char* CLOSE_LOADING = "close_loading";
    static constexpr int32_t LOAD_DELAY_MS = 100;
    static constexpr float BAR_SECONDS = 0.5f;

    Ref<ZelProgressBar> bar;
    float targetPro = 0.f;
    std::function<void(Node*)> act;
    std::optional<std::string> path;
    Ref<ZelClickComponent> btnRetry;  // shown when the template failed to load

    void ShowAndLoad(const std::string& _path, std::function<void(Node*)> _act);
    bool templateLoaded() const { return loaded_; }
    bool loginDone() const { return loginDone_; }
    // The entry's login reply and its error event (any failed exchange while showing).
    void OnLoginRet(const SVLoginRet&);
    void OnServerError();

    void describe(Fields& f) override;
    void start() override;
    void onDestroy() override;

protected:
    void DoAwake() override;
    void DoShow() override;
    void DoHide() override;

private:
    void loadStep();
    void advance();
    void onBarEnd(float v);
    bool loaded_ = false;
    bool loginDone_ = false;
    bool hooked_ = false;
    std::string failedPath_;
};

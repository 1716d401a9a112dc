#pragma once
// A modal question with a confirm and a cancel button. One instance, made on
// first use from the template "MessageBox" under the pop-ups' parent. Texts
// are language keys (a text that is no key shows as it is). The buttons answer
// once per showing: presses while the box pops out are ignored.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/anim/ZelTweenScale.h"
#include "game/ui/screens/MessageBoxTipBase.h"
#include "game/ui/widgets/ZelClickComponent.h"

class MessageBox : public Zel::MessageBoxTipBase {
    GLOMER_COMPONENT(MessageBox)
public:
    static constexpr const char* PATH = "MessageBox";
    static constexpr const char* DEFAULT_YES = "好的";
    static constexpr const char* DEFAULT_CANCEL = "取消";

    Ref<ZelClickComponent> btnYes;
    Ref<Text> btnYesTxt;
    Ref<ZelClickComponent> btnClose;
    Ref<Text> btnCloseTxt;
    Ref<Text> content;
    Ref<Text> title;
    Ref<ZelTweenScale> tween;
    std::function<void(bool)> OnCallBack;

    // The instance (made on first use); null when the template cannot be loaded.
    static MessageBox* inst();
    // Whether an instance exists and is showing (makes none).
    static bool IsShowingNow();

    void Show(const std::optional<std::string>& strContent,
              std::function<void(bool)> OnClickCallBack,
              const std::optional<std::string>& yesLab = DEFAULT_YES,
              const std::optional<std::string>& cancelLab = DEFAULT_CANCEL);
    void Show(const std::string& strTitle, const std::optional<std::string>& strContent,
              std::function<void(bool)> OnClickCallBack,
              const std::optional<std::string>& yesLab = DEFAULT_YES,
              const std::optional<std::string>& cancelLab = DEFAULT_CANCEL);

    void describe(Fields& f) override;
    void awake() override;

protected:
    void toHide() override;

private:
    void answer(bool yes);
    static inline Ref<MessageBox> _inst;
    bool answered_ = false;  // this showing has its answer (or is popping out)
};

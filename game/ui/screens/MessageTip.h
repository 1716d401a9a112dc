#pragma once
// A short toast: fades in, stays `showTime` seconds, fades out. One instance,
// made on first use from the template "MessageTip" under its parent. A new
// tip replaces the one showing, with its own callback (or none): a tip never
// runs the callback of an earlier tip.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/anim/ZelTweenBase.h"
#include "game/ui/widgets/CutDown.h"

class MessageTip : public Component {
    GLOMER_COMPONENT(MessageTip)
public:
    static constexpr const char* tipPath = "MessageTip";
    static inline Node* customParent = nullptr;
    static inline int64_t shownCount = 0;  // tips shown since start (the run report)

    Ref<Image> sp;
    Ref<Text> tip;
    float showTime = 1.f;
    Ref<ZelTweenBase> inTw, outTw;
    std::vector<Ref<ZelTweenBase>> tws;
    Ref<CutDown> cd;
    std::function<void()> callBack;

    // The instance (made on first use); null when the template cannot be loaded.
    static MessageTip* inst();

    void Show(const std::string& txt, const std::optional<std::string>& bgSpPath = std::nullopt,
              std::function<void()> _callBack = nullptr);
    // Hides a showing tip; runs its callback when asked; forgets the callback.
    void Hide(bool excuteCallBack);
    void toHide() { Hide(false); }
    bool IsShowing() const;

    void describe(Fields& f) override;

private:
    static inline Ref<MessageTip> _inst;
};

#include "game/ui/screens/MessageTip.h"

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/anim/ZelTweenAlpha.h"
#include "game/device/AssetManager.h"
#include "game/ui/screens/UtilsUI.h"

GLOMER_REGISTER_COMPONENT(MessageTip)

void MessageTip::describe(Fields& f) {
    f.field("sp", sp);
    f.field("tip", tip);
    f.field("showTime", showTime);
    f.field("inTw", inTw);
    f.field("outTw", outTw);
}

MessageTip* MessageTip::inst() {
    if (MessageTip* t = _inst.get()) return t;
    Node* n = AssetManager::inst().Load<Node>(tipPath, true, customParent);
    MessageTip* t = n ? n->getComponent<MessageTip>() : nullptr;
    if (!t) {
        Log::error("ui: the message tip template \"{}\" is missing", tipPath);
        if (n) n->destroy();
        return nullptr;
    }
    n->setActive(false);
    _inst = t;
    return t;
}

bool MessageTip::IsShowing() const {
    return node().activeSelf();
}

void MessageTip::Show(const std::string& txt, const std::optional<std::string>& bgSpPath,
                      std::function<void()> _callBack) {
    if (tws.empty()) {
        tws = {inTw, outTw};
        if (ZelTweenBase* out = outTw.get()) {
            Ref<MessageTip> self(this);
            out->OnEnd = [self](ZelTweenBase*) {
                if (MessageTip* t = self.get()) t->Hide(true);
            };
        }
    }
    for (const Ref<ZelTweenBase>& tw : tws) {
        if (ZelTweenBase* t = tw.get()) t->Stop();
    }
    if (auto* fade = dynamic_cast<ZelTweenAlpha*>(outTw.get())) {
        if (AlphaTarget* a = fade->cc.get()) a->setAlpha(1.f);
    }
    node().setLocalScale(glm::vec3(1.f));
    // The callback belongs to this tip alone.
    callBack = std::move(_callBack);
    Node& n = node();
    if (Node* p = n.parent()) n.setSiblingIndex(static_cast<int>(p->children().size()) - 1);
    n.setActive(true);
    if (ZelTweenBase* in = inTw.get()) in->Play();
    if (bgSpPath) UtilsUI::SetImage(sp.get(), bgSpPath);
    UtilsUI::SetText(tip.get(), txt);
    if (!cd) {
        cd = node().getOrAddComponent<CutDown>();
        Ref<MessageTip> self(this);
        cd->OnTimeEnd = [self](CutDown*) {
            MessageTip* t = self.get();
            if (!t) return;
            if (ZelTweenBase* out = t->outTw.get()) {
                out->Play();
            } else {
                t->Hide(true);
            }
        };
    }
    cd->StartCutDown(showTime, false);
    ++shownCount;
}

void MessageTip::Hide(bool excuteCallBack) {
    if (!IsShowing()) return;
    node().setActive(false);
    if (CutDown* c = cd.get()) c->Stop();
    auto run = std::move(callBack);
    callBack = nullptr;
    if (excuteCallBack && run) run();
}

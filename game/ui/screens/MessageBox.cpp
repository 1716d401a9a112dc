#include "game/ui/screens/MessageBox.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/device/AssetManager.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/UtilsUI.h"

GLOMER_REGISTER_COMPONENT(MessageBox)

namespace {
std::optional<std::string> localised(const std::optional<std::string>& key) {
    if (!key) return std::nullopt;
    return LanguageManager::inst().GetTxt(*key);
}
}  // namespace

void MessageBox::describe(Fields& f) {
    f.field("btnYes", btnYes);
    f.field("btnYesTxt", btnYesTxt);
    f.field("btnClose", btnClose);
    f.field("btnCloseTxt", btnCloseTxt);
    f.field("content", content);
    f.field("title", title);
    f.field("tween", tween);
}

MessageBox* MessageBox::inst() {
    if (MessageBox* b = _inst.get()) return b;
    Node* n = AssetManager::inst().Load<Node>(PATH, true, customParent);
    MessageBox* b = n ? n->getComponent<MessageBox>() : nullptr;
    if (!b) {
        Log::error("ui: the message box template \"{}\" is missing", PATH);
        if (n) n->destroy();
        return nullptr;
    }
    n->setActive(false);
    _inst = b;
    return b;
}

bool MessageBox::IsShowingNow() {
    const MessageBox* b = _inst.get();
    return b && b->IsShowing();
}

void MessageBox::awake() {
    if (ZelClickComponent* y = btnYes.get()) y->OnClick = [this](Node*) { answer(true); };
    if (ZelClickComponent* c = btnClose.get()) c->OnClick = [this](Node*) { answer(false); };
}

void MessageBox::answer(bool yes) {
    if (answered_ || !IsShowing()) return;
    answered_ = true;
    if (OnCallBack) OnCallBack(yes);
    Hide();
}

void MessageBox::Show(const std::optional<std::string>& strContent,
                      std::function<void(bool)> OnClickCallBack,
                      const std::optional<std::string>& yesLab,
                      const std::optional<std::string>& cancelLab) {
    Node& n = node();
    if (Node* p = n.parent()) n.setSiblingIndex(static_cast<int>(p->children().size()) - 1);
    n.setActive(true);
    answered_ = false;
    OnCallBack = std::move(OnClickCallBack);
    UtilsUI::SetText(content.get(), localised(strContent));
    UtilsUI::SetText(btnYesTxt.get(), localised(yesLab));
    UtilsUI::SetText(btnCloseTxt.get(), localised(cancelLab));
    UtilsUI::SetText(title.get(), std::string());
    if (ZelTweenScale* tw = tween.get()) {
        ZelTweenScale::Scale(&tw->node(), glm::vec3(0.f), glm::vec3(1.f), tw->duration, nullptr,
                             0.f, ZelTweenBase::EaseType::BackOut);
    }
}

void MessageBox::Show(const std::string& strTitle, const std::optional<std::string>& strContent,
                      std::function<void(bool)> OnClickCallBack,
                      const std::optional<std::string>& yesLab,
                      const std::optional<std::string>& cancelLab) {
    Show(strContent, std::move(OnClickCallBack), yesLab, cancelLab);
    UtilsUI::SetText(title.get(), localised(strTitle));
}

void MessageBox::toHide() {
    answered_ = true;  // nothing more is answered while the box pops out
    ZelTweenScale* tw = tween.get();
    if (!tw) {
        node().setActive(false);
        return;
    }
    Ref<MessageBox> self(this);
    ZelTweenScale::Scale(
        &tw->node(), glm::vec3(0.f), tw->duration,
        [self](ZelTweenBase*) {
            if (MessageBox* b = self.get()) b->node().setActive(false);
        },
        0.f, ZelTweenBase::EaseType::BackIn);
}

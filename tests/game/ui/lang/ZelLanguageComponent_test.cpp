// Self-localising labels: texted at creation, re-texted on every change,
// silent once destroyed.
#include "game/ui/lang/ZelLanguageComponent.h"

#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextTarget.h"
#include "tests/game/ui/lang/LangFixture.h"

// A label as the UI text control offers it (registered, so that copies of a node carry it).
class LangTestLabel : public Component, public TextTarget {
    GLOMER_COMPONENT(LangTestLabel)
public:
    std::string s;
    std::string text() const override { return s; }
    void setText(const std::string& t) override { s = t; }
};
GLOMER_REGISTER_COMPONENT(LangTestLabel)

namespace {

using FakeLabel = LangTestLabel;

// Two complete rows are enough for every test here. In the 设置 row the hant and jap texts are
// identical, so a check on that label cannot tell those two languages apart.
const char* kTable = R"({"list":[
 {"key":"设置","cn":"设置","en":"Settings","hant":"設定","jap":"設定","kor":"설정","rus":"Настройки","alb":"الإعدادات","hl":"Instellingen","flb":"Mga Setting","yn":"Cài đặt","yd":"सेटिंग्स"},
 {"key":"关闭","cn":"关闭","en":"Close","hant":"關閉","jap":"閉じる","kor":"닫기","rus":"Закрыть","alb":"إغلاق","hl":"Sluiten","flb":"Isara","yn":"Đóng","yd":"बंद करें"}
]})";

class ZelLanguageComponentTest : public LangTest {
protected:
    // The table has to be in place before the first label is made, because a label looks up its
    // text as soon as it is created on an active node.
    void SetUp() override {
        LangTest::SetUp();
        useAssets(kTable);
    }
    // A label node with its own label and a self-localising component.
    static FakeLabel* label(const std::string& name, const std::string& key,
                            Node* parent = nullptr) {
        // Fields are set before creation, as a layout file sets them.
        Node* n = Scene::get().createNode(name, parent);
        // The node is switched off while its components are added, so the language component is
        // not created with an empty key. Switching it on again creates it with the key set. Under
        // an inactive parent that creation waits until the parent is shown.
        n->setActive(false);
        FakeLabel* l = n->addComponent<FakeLabel>();
        // This text survives only if nothing localises the label, which lets the tests tell an
        // untouched label from a localised one.
        l->s = "placeholder";
        // The txt field stays unset here, so the component has to find the label on its own node.
        n->addComponent<ZelLanguageComponent>()->key = key;
        n->setActive(true);
        return l;
    }
};

TEST_F(ZelLanguageComponentTest, ALanguageChangeReTextsEveryLabelAndCallsTheSlot) {
    FakeLabel* title = label("title", "设置");
    FakeLabel* close = label("close", "关闭");
    // A component elsewhere pointing at a label on another node.
    Node* other = Scene::get().createNode("other");
    FakeLabel* far = other->addComponent<FakeLabel>();
    Node* holder = Scene::get().createNode("holder");
    holder->setActive(false);
    auto* lc = holder->addComponent<ZelLanguageComponent>();
    // With txt set, the component writes to that label instead; the holder node has none of its
    // own.
    lc->txt = far;
    lc->key = "关闭";
    holder->setActive(true);
    // No language has been chosen yet, so these texts come from creation alone, in the fixture's
    // starting language, English.
    EXPECT_EQ(title->s, "Settings");
    EXPECT_EQ(close->s, "Close");
    EXPECT_EQ(far->s, "Close");

    int slotCalls = 0;
    LanguageManager::inst().OnLanguageChange = [&] { ++slotCalls; };
    LanguageManager::inst().languageType(LanguageType::ALB);
    EXPECT_EQ(title->s, "الإعدادات");
    EXPECT_EQ(close->s, "إغلاق");
    EXPECT_EQ(far->s, "إغلاق");
    // Three labels were re-texted but the slot ran once: it is called per language change, not per
    // label.
    EXPECT_EQ(slotCalls, 1);

    LanguageManager::inst().languageType(LanguageType::YD);
    EXPECT_EQ(title->s, "सेटिंग्स");
    EXPECT_EQ(slotCalls, 2);
}

TEST_F(ZelLanguageComponentTest, LabelsOnHiddenScreensAreTextedWhenFirstShownAndFollowAfter) {
    Node* screen = Scene::get().createNode("screen");
    screen->setActive(false);
    FakeLabel* l = label("title", "设置", screen);
    EXPECT_EQ(l->s, "placeholder");  // not created yet
    // The label does not exist as a listener yet and misses this change. It must read the current
    // language when it is created, so Russian appears below rather than English.
    LanguageManager::inst().languageType(LanguageType::RUS);
    screen->setActive(true);
    EXPECT_EQ(l->s, "Настройки");
    screen->setActive(false);  // hidden again: still follows
    LanguageManager::inst().languageType(LanguageType::jap);
    EXPECT_EQ(l->s, "設定");
}

TEST_F(ZelLanguageComponentTest, KeysWithoutARowShowTheKeyAndLabelsWithoutAKeyStay) {
    FakeLabel* missing = label("missing", "没有这一行");
    FakeLabel* none = label("none", "");
    EXPECT_EQ(missing->s, "没有这一行");
    EXPECT_EQ(none->s, "placeholder");
    // The empty key is what logs this error; the label with that key keeps its old text.
    EXPECT_TRUE(loggedError("string.IsNullOrEmpty (key)"));
}

TEST_F(ZelLanguageComponentTest, ADestroyedLabelLeavesTheBroadcast) {
    FakeLabel* l = label("title", "设置");
    EXPECT_EQ(EventBroader::inst().ListenerCount("OnLanguageChange"), 1u);
    l->node().destroy();
    // The component and its listener are gone only after this step, and l must not be read from
    // here on. That is why the test looks at the listener count and not at the text.
    step();
    EXPECT_EQ(EventBroader::inst().ListenerCount("OnLanguageChange"), 0u);
    LanguageManager::inst().languageType(LanguageType::KOR);  // nothing reaches the dead label
}

TEST_F(ZelLanguageComponentTest, ACopyOfALabelFollowsTheLanguageOnItsOwn) {
    FakeLabel* l = label("title", "设置");
    Node* copy = Scene::get().instantiate(l->node(), nullptr);
    FakeLabel* cl = copy->getComponent<FakeLabel>();
    ASSERT_NE(cl, l);
    EXPECT_EQ(copy->getComponent<ZelLanguageComponent>()->key, "设置");
    // If the copied component still wrote to the original's label, l would change here and cl
    // would keep its English text.
    LanguageManager::inst().languageType(LanguageType::HL);
    EXPECT_EQ(l->s, "Instellingen");
    EXPECT_EQ(cl->s, "Instellingen");
    // One listener for the original and one for the copy, so destroying either need not silence
    // the other.
    EXPECT_EQ(EventBroader::inst().ListenerCount("OnLanguageChange"), 2u);
}

}  // namespace

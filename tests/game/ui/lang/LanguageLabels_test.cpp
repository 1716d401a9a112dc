// Localised labels and pictures on real UI controls: a change of language
// re-lays labels out in the new script, mirrors the screen for a right-to-left
// language (its labels keep to the other side) and swaps pictures.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/lang/ZelLanguageComponent.h"
#include "game/ui/lang/ZelLanguageDirection.h"
#include "game/ui/lang/ZelLanguageImage.h"
#include "tests/game/ui/lang/LangFixture.h"

namespace {

class LanguageLabelsTest : public LangTest {
protected:
    void SetUp() override {
        LangTest::SetUp();
        UiSystem::get().setScreen({540, 960}, {540, 960});
        canvas = Scene::get().createNode("Canvas");
        canvas->addComponent<Canvas>();
    }
    void TearDown() override {
        ZelLanguageImage::GetSpriteName = nullptr;
        LangTest::TearDown();
    }

    // A label of the real table, set up as a layout file sets it up, on a screen that runs
    // the way the language reads (made with the first label).
    Text* label(const std::string& key, Text::Anchor alignment) {
        if (!screen) {
            screen = Scene::get().createNode("screen", canvas);
            screen->addComponent<RectTransform>()->stretch();
            screen->addComponent<ZelLanguageDirection>();
        }
        Node* n = Scene::get().createNode(key, screen);
        n->setActive(false);
        n->addComponent<RectTransform>()->sizeDelta = {900, 120};
        Text* t = n->addComponent<Text>();
        t->alignment = alignment;
        n->addComponent<ZelLanguageComponent>()->key = key;
        n->setActive(true);
        return t;
    }

    Node* canvas = nullptr;
    Node* screen = nullptr;
};

TEST_F(LanguageLabelsTest, ALanguageChangeReLaysLabelsOutAndMirrorsTheScreen) {
    Text* start = label("音效", Text::Anchor::MiddleLeft);
    Text* upper = label("震动", Text::Anchor::UpperLeft);
    Text* centred = label("开始游戏", Text::Anchor::MiddleCenter);
    Text* end = label("关闭", Text::Anchor::LowerRight);
    auto columns = [&] {
        UiSystem::get().layout();
        return std::vector<int>{start->shownColumn(), upper->shownColumn(), centred->shownColumn(),
                                end->shownColumn()};
    };
    EXPECT_EQ(start->text(), "Sound");
    EXPECT_EQ(columns(), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_FALSE(start->shaped().lines.at(0).rtl);

    LanguageManager::inst().languageType(LanguageType::ALB);
    EXPECT_EQ(start->text(), "الصوت");
    EXPECT_EQ(columns(), (std::vector<int>{2, 2, 1, 0}));
    EXPECT_TRUE(start->shaped().lines.at(0).rtl);           // laid out again, right to left
    EXPECT_EQ(start->alignment, Text::Anchor::MiddleLeft);  // the layout's, untouched

    // Hindi: left to right again, its conjuncts shaped.
    LanguageManager::inst().languageType(LanguageType::YD);
    EXPECT_EQ(centred->text(), "खेलें");
    EXPECT_FALSE(centred->shaped().lines.at(0).rtl);
    EXPECT_LT(centred->shaped().glyphs.size(), TextShaper::decodeUtf8("खेलें").size());
    EXPECT_EQ(columns(), (std::vector<int>{0, 0, 1, 2}));
}

TEST_F(LanguageLabelsTest, AScreenFirstMadeInArabicRunsLeftToRightOnceTheLanguageChanges) {
    setDeviceLocale("ar_SA.UTF-8");
    Text* start = label("语言", Text::Anchor::MiddleLeft);
    EXPECT_EQ(start->text(), "اللغة");
    UiSystem::get().layout();
    EXPECT_EQ(start->shownColumn(), 2);
    // A copy made now (a pooled row) follows the screen it is on.
    Node* copy = Scene::get().instantiate(start->node(), screen);
    Text* copied = copy->getComponent<Text>();
    LanguageManager::inst().languageType(LanguageType::EN);
    UiSystem::get().layout();
    EXPECT_EQ(start->text(), "Language");
    EXPECT_EQ(start->shownColumn(), 0);
    EXPECT_EQ(copied->text(), "Language");
    EXPECT_EQ(copied->shownColumn(), 0);
}

TEST_F(LanguageLabelsTest, PicturesFollowTheLanguageAtTheirOwnSize) {
    Node* n = Scene::get().createNode("logo", canvas);
    n->setActive(false);
    auto* rt = n->addComponent<RectTransform>();
    rt->sizeDelta = {10, 10};
    Image* img = n->addComponent<Image>();
    n->addComponent<ZelLanguageImage>()->key = "logo";
    n->setActive(true);
    EXPECT_EQ(img->sprite, "");  // no picture names by default

    ZelLanguageImage::GetSpriteName = [](const std::string& key) {
        if (LanguageManager::inst().languageType() == LanguageType::KOR) return "nowhere/" + key;
        return std::string(LanguageManager::inst().languageType() == LanguageType::ALB
                               ? "textures/ball_stripes"
                               : "textures/chevrons");
    };
    LanguageManager::inst().languageType(LanguageType::ALB);
    EXPECT_EQ(img->sprite, "textures/ball_stripes");
    EXPECT_EQ(rt->size(), glm::vec2(256, 128));
    LanguageManager::inst().languageType(LanguageType::RUS);
    EXPECT_EQ(img->sprite, "textures/chevrons");
    EXPECT_EQ(rt->size(), glm::vec2(64, 64));
    // A name without a picture leaves the image as it was.
    LanguageManager::inst().languageType(LanguageType::KOR);
    EXPECT_EQ(img->sprite, "textures/chevrons");
    EXPECT_EQ(rt->size(), glm::vec2(64, 64));
}

}  // namespace

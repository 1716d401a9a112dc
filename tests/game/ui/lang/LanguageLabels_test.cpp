// Localised labels and pictures on real UI controls: a change of language
// re-lays labels out in the new script, mirrors start-aligned labels for a
// right-to-left language and swaps pictures.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/lang/ZelLanguageComponent.h"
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

    // A label of the real table, set up as a layout file sets it up.
    Text* label(const std::string& key, Text::Anchor alignment) {
        Node* n = Scene::get().createNode(key, canvas);
        n->setActive(false);
        n->addComponent<RectTransform>()->sizeDelta = {900, 120};
        Text* t = n->addComponent<Text>();
        t->alignment = alignment;
        n->addComponent<ZelLanguageComponent>()->key = key;
        n->setActive(true);
        return t;
    }

    Node* canvas = nullptr;
};

TEST_F(LanguageLabelsTest, ALanguageChangeReLaysLabelsOutAndMirrorsStartAlignedOnes) {
    Text* start = label("音效", Text::Anchor::MiddleLeft);
    Text* upper = label("震动", Text::Anchor::UpperLeft);
    Text* centred = label("开始游戏", Text::Anchor::MiddleCenter);
    Text* end = label("关闭", Text::Anchor::LowerRight);
    UiSystem::get().layout();
    EXPECT_EQ(start->text(), "Sound");
    EXPECT_FALSE(start->shaped().lines.at(0).rtl);

    LanguageManager::inst().languageType(LanguageType::ALB);
    EXPECT_EQ(start->text(), "الصوت");
    EXPECT_TRUE(start->shaped().lines.at(0).rtl);  // laid out again, right to left
    EXPECT_EQ(start->alignment, Text::Anchor::MiddleRight);
    EXPECT_EQ(upper->alignment, Text::Anchor::UpperRight);
    EXPECT_EQ(centred->alignment, Text::Anchor::MiddleCenter);
    EXPECT_EQ(end->alignment, Text::Anchor::LowerRight);

    // Hindi: left to right again, its conjuncts shaped.
    LanguageManager::inst().languageType(LanguageType::YD);
    EXPECT_EQ(centred->text(), "खेलें");
    EXPECT_FALSE(centred->shaped().lines.at(0).rtl);
    EXPECT_LT(centred->shaped().glyphs.size(), TextShaper::decodeUtf8("खेलें").size());
    EXPECT_EQ(start->alignment, Text::Anchor::MiddleLeft);
    EXPECT_EQ(upper->alignment, Text::Anchor::UpperLeft);
    EXPECT_EQ(end->alignment, Text::Anchor::LowerRight);
}

TEST_F(LanguageLabelsTest, ALabelFirstMadeInArabicKeepsItsLeftToRightAlignmentForLater) {
    setDeviceLocale("ar_SA.UTF-8");
    Text* start = label("语言", Text::Anchor::MiddleLeft);
    EXPECT_EQ(start->text(), "اللغة");
    EXPECT_EQ(start->alignment, Text::Anchor::MiddleRight);
    // A copy made now (a pooled row) starts from the label's own alignment too.
    Node* copy = Scene::get().instantiate(start->node(), canvas);
    Text* copied = copy->getComponent<Text>();
    LanguageManager::inst().languageType(LanguageType::EN);
    EXPECT_EQ(start->text(), "Language");
    EXPECT_EQ(start->alignment, Text::Anchor::MiddleLeft);
    EXPECT_EQ(copied->text(), "Language");
    EXPECT_EQ(copied->alignment, Text::Anchor::MiddleLeft);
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

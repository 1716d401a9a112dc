// Progress bars, countdowns and the time strings.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "game/ui/widgets/CircleAngleBar.h"
#include "game/ui/widgets/CutDown.h"
#include "game/ui/widgets/CutDownBarPlus.h"
#include "game/ui/widgets/UtilsTime.h"
#include "game/ui/widgets/ZelProgressBar.h"
#include "game/ui/widgets/ZelProssBarPro.h"
#include "support/UiFixture.h"

namespace {

class Progress : public UiTest {};

// Minutes are not carried into hours in the short form, so 3725 s is 62:05 there and 01:02:05 in
// the long one. A negative time gives 00:00 in both forms, unlike zero, which keeps its hours in
// the long one.
TEST(UtilsTime, TimeStrings) {
    struct Case {
        int64_t s;
        const char* mmss;
        const char* hhmmss;
    };
    for (const Case c : {Case{59, "00:59", "00:00:59"}, Case{600, "10:00", "00:10:00"},
                         Case{-1, "00:00", "00:00"}, Case{3725, "62:05", "01:02:05"},
                         Case{36000, "600:00", "10:00:00"}, Case{0, "00:00", "00:00:00"}}) {
        EXPECT_EQ(UtilsTime::GetMMSSString(c.s), c.mmss) << c.s;
        EXPECT_EQ(UtilsTime::GetHHMMSSString(c.s), c.hhmmss) << c.s;
    }
    // Seconds since year 1: this century is past 63.7 billion seconds.
    EXPECT_GT(UtilsTime::GetNowSecond(), 63'700'000'000LL);
    // The two calls read the clock one after the other, and a second may turn between them, so a
    // difference of one is accepted.
    EXPECT_NEAR(double(UtilsTime::GetNowMilSecond() / 1000), double(UtilsTime::GetNowSecond()),
                1.0);
}

TEST_F(Progress, ABarLabelShowsTheWholePercent) {
    RectTransform* rt = box(canvas, "bar", {0, 0}, {400, 40});
    auto* slider = rt->node().addComponent<Slider>();
    RectTransform* label = box(&rt->node(), "label", {0, 0}, {100, 40});
    label->node().addComponent<Text>();
    auto* bar = rt->node().addComponent<ZelProgressBar>();
    // The bar has its slider and label after this step, though the test assigns neither.
    step();
    EXPECT_EQ(bar->slider.get(), slider);
    EXPECT_FALSE(slider->interactable);  // not draggable by default
    bar->setValue(0.456f);
    // The percent is cut, not rounded: 45.6 shows as 45.
    EXPECT_EQ(bar->txt->str(), "45%");
    EXPECT_FLOAT_EQ(bar->value(), 0.456f);
    bar->isInt = false;
    bar->suffix = " pts";
    bar->setValue(0.5f);
    EXPECT_EQ(bar->txt->str(), "50 pts");
    // A glide ends on the value exactly and reports it.
    float ended = -1.f;
    bar->OnTweenEnd = [&](float v) { ended = v; };
    bar->TweenTo(0.9f, 0.5f);
    // The glide of 0.5 s takes 30 steps. Ten steps look at it midway, and the next 40 carry it
    // past its end.
    step(10);
    EXPECT_GT(bar->value(), 0.5f);
    EXPECT_LT(bar->value(), 0.9f);
    step(40);
    EXPECT_FLOAT_EQ(bar->value(), 0.9f);
    EXPECT_FLOAT_EQ(ended, 0.9f);
}

TEST_F(Progress, AMaximumOfZeroShowsAFullBar) {
    RectTransform* rt = box(canvas, "bar", {0, 0}, {400, 40});
    rt->node().addComponent<Slider>();
    auto* bar = rt->node().addComponent<ZelProgressBar>();
    RectTransform* label = box(canvas, "label", {0, 0}, {100, 40});
    auto* pro = canvas->addComponent<ZelProssBarPro>();
    pro->bar = bar;
    pro->txt = label->node().addComponent<Text>();
    step();
    // Zero of zero has no ratio, and it is shown as complete instead of being divided.
    pro->Refresh(0, 0);
    EXPECT_FLOAT_EQ(bar->value(), 1.f);
    EXPECT_EQ(pro->txt->str(), "100%");
    pro->form = ZelProssBarPro::FormType::ValueAndMax;
    pro->showText = "gift {0}";
    pro->Refresh(3, 7);
    EXPECT_EQ(pro->txt->str(), "gift 3/7");
    // Riding along the fill: 3/7 of the 400-unit bar, plus the offset.
    pro->textShowType = ZelProssBarPro::TextShowType::Fit;
    // 2 of 8 fills a quarter of the 400 units, so the label sits at 100 plus the offset of 10, at
    // 110.
    pro->Refresh(2, 8);
    EXPECT_NEAR(pro->txt->node().localPosition().x, 0.25f * 400.f + 10.f, 0.01f);
    pro->textShowType = ZelProssBarPro::TextShowType::Hide;
    pro->Refresh();
    EXPECT_EQ(pro->txt->str(), "");
}

// Ten seconds hold three full rounds of 3 s, ending at 3, 6 and 9 s, and the loop is then inside
// its fourth. Without the loop the countdown stops after the first.
TEST_F(Progress, CountdownsLoopOrStop) {
    struct Case {
        bool loop;
        int ends;  // in 10 seconds
        bool stopped;
    };
    for (const Case c : {Case{true, 3, false}, Case{false, 1, true}}) {
        auto* cd = Scene::get().createNode("cd")->addComponent<CutDown>();
        int ends = 0;
        cd->OnTimeEnd = [&](CutDown*) { ++ends; };
        cd->StartCutDown(3.f, c.loop);
        step(600);
        EXPECT_EQ(ends, c.ends) << c.loop;
        EXPECT_EQ(cd->IsStop(), c.stopped) << c.loop;
        // The callback refers to a counter that lives for one pass of this loop, so the countdown
        // is removed before the pass ends.
        cd->node().destroy();
        step();
    }
}

// The end is reported from inside StartCutDown, so the callback has to be set beforehand. Looping
// is ignored for a time of zero, which would otherwise end again without pause.
TEST_F(Progress, ACountdownStartedAtZeroEndsAtOnce) {
    auto* cd = canvas->addComponent<CutDown>();
    int ends = 0;
    cd->OnTimeEnd = [&](CutDown*) { ++ends; };
    cd->StartCutDown(0.f, true);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(cd->IsStop());
    step(60);
    EXPECT_EQ(ends, 1);
}

TEST_F(Progress, ACountdownBarShowsTheTimeLeftAndGone) {
    RectTransform* rt = box(canvas, "bar", {0, 0}, {400, 40});
    auto* slider = rt->node().addComponent<Slider>();
    RectTransform* label = box(canvas, "label", {0, 0}, {100, 40});
    auto* cd = canvas->addComponent<CutDownBarPlus>();
    cd->bar = slider;
    cd->txt = label->node().addComponent<Text>();
    cd->cutDownType = ZelCutDownBar::CutDownType::MMSS;
    step();
    cd->StartCutDown(125.f);
    EXPECT_EQ(cd->txt->str(), "02:05");
    // The 60th step shows what was left before it, 125 - 59/60 = 124.02 s, and a started second is
    // rounded up to 125. The 61st step shows 124.
    step(60);                            // one second
    EXPECT_EQ(cd->txt->str(), "02:05");  // shown before each step's decrement
    step(1);
    EXPECT_EQ(cd->txt->str(), "02:04");
    EXPECT_NEAR(cd->GetCurProgreess(), 124.f / 125.f, 0.01f);
    EXPECT_NEAR(slider->value(), 124.f / 125.f, 0.01f);
    // From here on the label shows the time gone, about 1.02 s of the 125, as 00:01.
    cd->isRever = true;
    step(1);
    EXPECT_EQ(cd->txt->str(), "00:01");
}

// The aspect sent is height over width, which has no usable value at width 0, so nothing is sent
// until the bar has a width. Both bars share one material, so the missing entry speaks for both.
TEST_F(Progress, ACircleBarNeverSendsABadAspectToItsMaterial) {
    auto mat = std::make_shared<Material>();
    // Zero width; then the default value (-1) on a bar of width 200.
    RectTransform* zero = box(canvas, "zero", {0, 0}, {0, 40});
    auto* a = zero->node().addComponent<CircleAngleBar>();
    a->mat = mat;
    step(2);
    EXPECT_EQ(mat->floats.count("_XYRate"), 0u);
    RectTransform* bar = box(canvas, "bar", {0, 0}, {200, 40});
    auto* b = bar->node().addComponent<CircleAngleBar>();
    b->mat = mat;
    step(2);
    // The full width is taken from the layout before the bar shrinks. The default value of -1 then
    // gives a width of 0, not of -200.
    EXPECT_EQ(b->defaultWidth, 200);
    EXPECT_GE(bar->width(), 0.f);
    EXPECT_EQ(mat->floats.count("_XYRate"), 0u);  // width 0: nothing sent
    b->setValue(0.5f);
    step(2);
    // Half of the full 200 is 100, measured from defaultWidth and not from the current width of 0,
    // from which the bar could not grow again.
    EXPECT_FLOAT_EQ(bar->width(), 100.f);
    EXPECT_FLOAT_EQ(mat->getFloat("_XYRate"), 40.f / 100.f);
}

}  // namespace

/*
 * Fills one sample of each widget with data and links them to each other. start installs the
 * callbacks and sets the first values; from then on a tab change rebuilds the list, a carousel
 * move rewrites its label, and a language choice refreshes the tabs. Each widget is optional: an
 * unset reference skips its part.
 */
#include "game/ui/widgets/UiShowcase.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/lang/LanguageType.h"

GLOMER_REGISTER_COMPONENT(UiShowcase)

void UiShowcase::describe(Fields& f) {
    f.field("tabs", tabs);
    f.field("list", list);
    f.field("rowKeys", rowKeys);
    f.field("rowCount", rowCount);
    f.field("percentBar", percentBar);
    f.field("percent", percent);
    f.field("giftBar", giftBar);
    f.field("giftValue", giftValue);
    f.field("giftMax", giftMax);
    f.field("circleBar", circleBar);
    f.field("circleValue", circleValue);
    f.field("countdown", countdown);
    f.field("countdownSeconds", countdownSeconds);
    f.field("carousel", carousel);
    f.field("carouselLabel", carouselLabel);
    f.field("language", language);
}

void UiShowcase::start() {
    LanguageManager& lang = LanguageManager::inst();
    // The title hook is static and shared by the tabs, so one that is already set is kept.
    if (!ZelTab::GetTitleTxt)
        ZelTab::GetTitleTxt = [](const std::string& key) {
            return LanguageManager::inst().GetTxt(key);
        };
    if (ZelListView* l = list.get()) {
        l->OnItemSetData = [](ZelListItem* row, const std::any& data) {
            // The pointer form of any_cast gives null for another type instead of throwing, and
            // the row then keeps its text.
            const std::string* s = std::any_cast<std::string>(&data);
            if (!s) return;
            if (Text* label = row->node().getComponentInChildren<Text>()) label->setText(*s);
        };
    }
    if (ZelTab* t = tabs.get()) {
        t->OnTabChange = [this](int32_t i) { ShowTab(i); };
        // Tabs are clones of one template: a name each, so that scripts can tap them.
        t->OnSetElement = [](int32_t i, ZelTabElement* e) {
            e->node().setName("tab" + std::to_string(i));
        };
        // Called after both callbacks are set, so that they are in place for the tabs it builds.
        t->Fresh();
    }
    if (ZelProgressBar* p = percentBar.get()) p->setValue(percent);
    if (ZelProssBarPro* g = giftBar.get()) g->Refresh(giftValue, giftMax);
    if (CircleAngleBar* c = circleBar.get()) c->setValue(circleValue);
    // Loops, so the bar starts again each time it runs out.
    if (ZelCutDownBar* c = countdown.get()) c->StartCutDown(countdownSeconds, true);
    if (ZelGridCenterOnChild* c = carousel.get()) {
        c->OnGridCeneterEvent = [this](int32_t i) { ShowCell(i); };
        ShowCell(c->CurIndex);
    }
    if (Dropdown* d = language.get()) {
        // Shows the current language without raising onValueChanged, which would otherwise run a
        // language change at start.
        d->setValueWithoutNotify(int32_t(lang.languageType()));
        d->onValueChanged.add(Callback<void(int32_t)>(this, &UiShowcase::OnLanguage));
    }
}

void UiShowcase::update() {
    // The carousel sets itself up at its own start, after this one's.
    ZelGridCenterOnChild* c = carousel.get();
    // Waits for the carousel to be ready, then centres its current cell once; centred_ keeps later
    // updates from pulling it back.
    if (!centred_ && c && c->ready()) {
        c->MoveTo(c->CurIndex);
        centred_ = true;
    }
}

// An index without a key in rowKeys leaves the list as it is. Otherwise the rows are the
// translated name with a number from 1: a rowCount of 3 gives "name 1" to "name 3". At most 1000
// rows are made.
void UiShowcase::ShowTab(int32_t index) {
    ZelListView* l = list.get();
    if (!l || index < 0 || size_t(index) >= rowKeys.size()) return;
    const std::string name = LanguageManager::inst().GetTxt(rowKeys[size_t(index)]);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < rowCount && i < 1000; ++i)
        rows.push_back(name + " " + std::to_string(i + 1));
    l->SetData(rows, true);
}

void UiShowcase::ShowCell(int32_t index) {
    ZelGridCenterOnChild* c = carousel.get();
    Text* label = carouselLabel.get();
    if (!c || !label || !c->gridLayout) return;
    const size_t cells = c->gridLayout->node().children().size();
    // Indices count from 0 and the label from 1, so index 0 of 5 cells reads "1 / 5".
    label->setText(std::to_string(index + 1) + " / " + std::to_string(cells));
}

void UiShowcase::OnLanguage(int32_t index) {
    // Checked before the cast below, so that an index outside the known languages changes nothing.
    if (!LanguageTypes::IsValid(index)) return;
    LanguageManager::inst().languageType(LanguageType(index));
    if (ZelTab* t = tabs.get()) {
        const int32_t keep = t->CurSelected;
        // The selected tab becomes the default before the refresh, so that the choice of language
        // does not lose the player's place.
        t->defaultIndex = keep;
        t->Fresh();  // the titles in the new language
    }
}

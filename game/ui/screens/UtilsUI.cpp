/*
 * Forwards values to UI objects after testing the pointer, and for texts and pictures the optional
 * too. An empty optional changes nothing, whereas an empty string is a value and is passed on.
 */
#include "game/ui/screens/UtilsUI.h"

#include "engine/scene/TextTarget.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void UtilsUI::SetText(TextTarget* txt, const std::optional<std::string>& str) {
    if (txt && str) txt->setText(*str);
}

void UtilsUI::SetImage(Image* img, const std::optional<std::string>& path) {
    if (img && path) img->setSprite(*path);
}

void UtilsUI::SetWidth(RectTransform* rect, float w) {
    if (rect) rect->setWidth(w);
}

void UtilsUI::SetHeight(RectTransform* rect, float h) {
    if (rect) rect->setHeight(h);
}

void UtilsUI::SetSize(RectTransform* rect, float w, float h) {
    SetWidth(rect, w);
    SetHeight(rect, h);
}

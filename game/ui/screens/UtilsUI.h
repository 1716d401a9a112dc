#pragma once
// Null-safe setters of labels, pictures and sizes: a missing target (or a
// missing value) leaves everything as it is.
#include <optional>
#include <string>

class Image;
class RectTransform;
class TextTarget;

class UtilsUI {
public:
    static void SetText(TextTarget* txt, const std::optional<std::string>& str);
    // The picture named `path` (an asset name of the UI's pictures, "ui/coin").
    static void SetImage(Image* img, const std::optional<std::string>& path);
    static void SetWidth(RectTransform* rect, float w);
    static void SetHeight(RectTransform* rect, float h);
    static void SetSize(RectTransform* rect, float w, float h);
};

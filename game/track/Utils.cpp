/*
 * Converts vectors and colours to and from comma-separated text without throwing on bad input.
 * Reading cuts the text at the separators and parses each part alone, so one bad part leaves its
 * neighbours intact; writing joins the numbers again.
 */
#include "game/track/Utils.h"

#include <charconv>
#include <cmath>

#include "engine/scene/Node.h"

namespace {

float parsePart(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // from_chars takes no leading plus, so one is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole part must be a finite number: "1.5f" stops short of the end and gives 0, not 1.5.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return 0.f;
    return v;
}

std::string num(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

}  // namespace

glm::vec3 Utils::ParseString(const std::string& str) {
    if (str.empty()) return glm::vec3(0.f);
    float parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // An empty part still keeps its place: "1,,3" gives (1, 0, 3), and "5" gives (5, 0, 0).
        if (start > str.size()) break;
        const size_t end = str.find(token, start);
        const std::string_view piece(str.data() + start,
                                     (end == std::string::npos ? str.size() : end) - start);
        parts[i] = parsePart(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {parts[0], parts[1], parts[2]};
}

glm::vec4 Utils::ParseStringToColor(const std::string& str) {
    const glm::vec3 v = ParseString(str);
    return {v.x, v.y, v.z, 1.f};
}

std::string Utils::V3ToString(const glm::vec3& v, bool noZ) {
    std::string s = num(v.x) + token + num(v.y);
    if (!noZ) s += token + num(v.z);
    return s;
}

// Alpha is dropped, so reading the text back gives alpha 1.
std::string Utils::ColorToString(const glm::vec4& c) {
    return num(c.r) + token + num(c.g) + token + num(c.b);
}

void Utils::DestroyChidren(Node* par) {
    if (!par) return;
    for (const auto& c : par->children()) c->destroy();
}

#pragma once
// Text helpers for vectors and colours written as comma-separated text (editor-style
// fields), and two small node and list helpers.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

class Node;

class Utils {
public:
    static constexpr char token = ',';

    // "x,y,z": missing parts read 0, parts that are not numbers read 0, extra parts are ignored.
    static glm::vec3 ParseString(const std::string& str);
    // ParseString read as r, g, b with alpha 1.
    static glm::vec4 ParseStringToColor(const std::string& str);
    static std::string V3ToString(const glm::vec3& v, bool noZ);
    static std::string ColorToString(const glm::vec4& c);  // "r,g,b"
    static void DestroyChidren(Node* par);

    template <class T>
    static const T* GetElement(const std::vector<T>& list, int ind) {
        if (ind < 0 || static_cast<size_t>(ind) >= list.size()) return nullptr;
        return &list[static_cast<size_t>(ind)];
    }
};

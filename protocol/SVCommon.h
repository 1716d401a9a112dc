#pragma once
// The general payload records of the server protocol.
#include <cstdint>
#include <string>

struct SVCommon {
    template <class V>
    void visit(V&) {}
};

struct SVCommonBool {
    bool flag = false;

    template <class V>
    void visit(V& v) {
        v("flag", flag);
    }
};

struct SVCommonInt {
    int32_t content = 0;

    template <class V>
    void visit(V& v) {
        v("content", content);
    }
};

struct SVCommonString {
    std::string content;

    template <class V>
    void visit(V& v) {
        v("content", content);
    }
};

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

// The score submission (SubmitScore): the endless score and the log of the run that made
// it, packed (RunLogCodec), so that the server can replay the run before it ranks the
// score. A submission without a log is read as one whose log does not parse.
struct SVScoreRun {
    int32_t content = 0;
    std::string runLog;

    template <class V>
    void visit(V& v) {
        v("content", content);
        v("runLog", runLog);
    }
};

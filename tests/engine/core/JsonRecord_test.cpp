/*
 * Writes and reads small records as JSON through the visit method each record provides, which
 * passes every member by name and reference. The lenient reader, fromText, keeps a member's
 * default when its value does not fit and logs an error. The strict one, readExact, refuses the
 * whole record without logging. The tests compare both the record and the error log, so the log is
 * cleared before errors are counted.
 */
#include "engine/core/JsonRecord.h"

#include <gtest/gtest.h>

namespace {
// The defaults 1 and "x" matter to the tests: finding them after a read shows that the member was
// left alone.
struct Inner {
    int32_t a = 1;
    std::string s = "x";
    template <class V>
    void visit(V& v) {
        v("a", a);
        v("s", s);
    }
};
struct Outer {
    int32_t lvl = 5;
    float f = 0.1f;
    bool b = false;
    std::vector<int32_t> list;
    Inner inner;
    std::vector<Inner> inners;
    // One visit serves both directions, since the visitor gets references it can read or assign.
    // The order of the calls is the order of the members in the written text.
    template <class V>
    void visit(V& v) {
        v("lvl", lvl);
        v("f", f);
        v("b", b);
        v("list", list);
        v("inner", inner);
        v("inners", inners);
    }
};
}  // namespace

TEST(JsonRecord, WritesFieldsInDeclarationOrderWithShortFloats) {
    Outer o;
    // Float 0.1f is really about 0.100000001, yet the text must say 0.1; the empty list of records
    // is still written, as [].
    o.list = {3, 0, 12};
    EXPECT_EQ(JsonRecord::toText(o),
              R"({"lvl":5,"f":0.1,"b":false,"list":[3,0,12],"inner":{"a":1,"s":"x"},"inners":[]})");
}

TEST(JsonRecord, ReadingIgnoresUnknownKeepsMissingAndDefaultsWrongTypes) {
    Log::clearErrors();
    Outer o;
    ASSERT_TRUE(JsonRecord::fromText(
        R"({"zzz":1,"lvl":"seven","b":true,"inner":{"a":2147483648},"inners":[{"a":4}]})", o));
    EXPECT_EQ(o.lvl, 5);        // wrong type: default kept
    EXPECT_TRUE(o.b);           // read
    EXPECT_EQ(o.inner.a, 1);    // does not fit int32: default kept
    EXPECT_EQ(o.inner.s, "x");  // missing: default kept
    ASSERT_EQ(o.inners.size(), 1u);
    EXPECT_EQ(o.inners[0].a, 4);
    // One error for the string given to lvl and one for 2147483648, which is INT32_MAX + 1. The
    // unknown member and the missing ones log nothing.
    EXPECT_EQ(Log::errorCount(), 2u);
}

TEST(JsonRecord, WholeNumbersWrittenAsFloatsReadOnlyWithinRange) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Far out of range floats (whose conversion would be undefined) keep the default.
    for (const Case& c : std::vector<Case>{{R"({"lvl":3.0})", 3},
                                           {R"({"lvl":2.5})", 5},
                                           {R"({"lvl":-2147483648.0})", INT32_MIN},
                                           {R"({"lvl":2147483648.0})", 5},
                                           {R"({"lvl":1e40})", 5},
                                           {R"({"lvl":-1e300})", 5},
                                           {R"({"lvl":9223372036854775807.0})", 5}}) {
        Outer o;
        ASSERT_TRUE(JsonRecord::fromText(c.text, o)) << c.text;
        EXPECT_EQ(o.lvl, c.expected) << c.text;
    }
    Outer o;
    ASSERT_TRUE(JsonRecord::fromText(R"({"f":1e300})", o));
    EXPECT_EQ(o.f, 0.1f);  // no infinity
}

TEST(JsonRecord, TextThatIsNotAnObjectFailsAndLeavesTheRecord) {
    for (const char* text : {"", "{", "[1,2]", "42", "null"}) {
        Outer o;
        // 9 differs from the default of 5, so a record reset to its defaults on failure would be
        // noticed as well.
        o.lvl = 9;
        EXPECT_FALSE(JsonRecord::fromText(text, o)) << text;
        EXPECT_EQ(o.lvl, 9) << text;
    }
}

TEST(JsonRecord, ExactReadingRefusesTheWholeRecordForAnyWrongMemberAndLogsNothing) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Each accepted text sets lvl to 7, which the loop below relies on. In the nested case a is a
    // valid 2 and only s is wrong, so it shows whether part of a refused record gets through.
    const Case cases[] = {
        {R"({"zzz":[1],"lvl":7,"inners":[{"a":4}]})", true},  // unknown and missing members
        {R"({"lvl":7.0})", true},                             // a whole number written as 7.0
        {R"({"lvl":"7"})", false},
        {R"({"lvl":2147483648})", false},  // does not fit int32
        {R"({"b":1})", false},
        {R"({"lvl":7,"inner":{"a":2,"s":3}})", false},  // nested record
        {R"({"inner":[]})", false},
        {R"({"list":[1,"2"]})", false},                 // list element
        {R"({"inners":[{"a":1},{"a":true}]})", false},  // member of a listed record
        {R"({"list":{}})", false},
        {"[1]", false},
        {"{", false},
        {"", false},
    };
    Log::clearErrors();
    for (const Case& c : cases) {
        Outer o;
        o.lvl = 9;
        EXPECT_EQ(JsonRecord::readExact(c.text, o), c.ok) << c.text;
        EXPECT_EQ(o.lvl, c.ok ? 7 : 9) << c.text;  // untouched when refused
        if (!c.ok) {
            // Still the default, even where the text held a usable 2 for it before the wrong
            // member.
            EXPECT_EQ(o.inner.a, 1) << c.text;
        }
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

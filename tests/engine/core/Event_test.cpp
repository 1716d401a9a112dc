#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Subscribers are kept once by identity; a raise calls those subscribed when it
// began, whatever they change meanwhile; an event nobody joined does nothing.
TEST(Event, ARaiseCallsThoseSubscribedWhenItBeganOnceEach) {
    Event<int> e;
    e(1);  // nobody yet
    e.remove(Event<int>::Handler([](int) {}));
    EXPECT_EQ(e.size(), 0u);

    std::vector<std::string> seen;
    Event<int>::Handler late = [&](int v) { seen.push_back("late" + std::to_string(v)); };
    Event<int>::Handler second;
    Event<int>::Handler first = [&](int v) {
        seen.push_back("first" + std::to_string(v));
        e.remove(second);
        e.add(late);
    };
    second = [&](int v) { seen.push_back("second" + std::to_string(v)); };
    e.add(first);
    e.add(first);
    e.add(second);
    EXPECT_EQ(e.size(), 2u);
    e(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first1", "second1"}));
    seen.clear();
    e(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"first2", "late2"}));
    e.clear();
    seen.clear();
    e(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(e.size(), 0u);
}

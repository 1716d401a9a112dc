#pragma once
// A stable sort for the short lists a frame orders (cameras, canvases):
// insertion in place, where std::stable_sort takes a buffer from the heap at
// every call.
#include <iterator>
#include <utility>

template <class It, class Less>
void stableSortInPlace(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto v = std::move(*i);
        It j = i;
        for (; j != first && less(v, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(v);
    }
}

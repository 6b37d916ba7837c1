#pragma once
// An iterator over a text that records how far a reader has got: each step stores its new place
// in a position the caller keeps, so when a JSON reader stops at a fault, the caller knows the
// offset of the fault in the text. A single-pass iterator: every copy writes the same position.

#include <cstddef>
#include <iterator>

namespace vizuzaror_base {

struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    const char** furthest = nullptr;

    reference operator*() const { return *at; }
    CountingIterator& operator++() {
        *furthest = ++at;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at == other.at; }
};

}  // namespace vizuzaror_base

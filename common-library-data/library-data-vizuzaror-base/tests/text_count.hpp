#pragma once
// How often a part occurs in a text, overlapping occurrences included: what tests count in the
// output of a program or of the log.

#include <cstddef>
#include <string>

namespace test_support {

inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace test_support

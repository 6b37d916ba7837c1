#pragma once
// Errors of the one-shot and multi-message channels.

#include <string>

namespace vizuzaror_base {

// The sending side went away without a value.
struct RecvError {
    std::string debug_text() const { return "RecvError"; }
};

enum class TryRecvError {
    empty,   // nothing there yet
    closed,  // nothing there, and nothing will come
};

template <class T>
struct TrySendError {
    enum class Kind { full, closed };
    Kind kind;
    T value;  // the value that was not sent
};

}  // namespace vizuzaror_base

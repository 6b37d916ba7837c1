/*
 * Keeps the output in an optional, where empty means pending, or a plain flag for void; callers
 * test readiness before taking the output.
 */
#pragma once
// The answer of one poll of a future: ready with the output, or pending.

#include <optional>
#include <utility>

namespace vizuzaror_base {

struct Pending {};
inline constexpr Pending kPending{};

template <class T>
class [[nodiscard]] Poll {
  public:
    using Output = T;
    Poll(Pending) {}                             // NOLINT(google-explicit-constructor)
    Poll(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    bool is_ready() const { return value_.has_value(); }
    bool is_pending() const { return !value_.has_value(); }
    T& value() { return *value_; }
    // Must not be called while pending; the optional stays engaged after the move, so is_ready()
    // remains true.
    T take() { return std::move(*value_); }

  private:
    std::optional<T> value_;
};

template <>
class [[nodiscard]] Poll<void> {
  public:
    using Output = void;
    Poll(Pending) {}  // NOLINT(google-explicit-constructor)
    // Void has no value to convert from, so a ready answer starts as pending and is then flagged.
    static Poll ready() {
        Poll poll(kPending);
        poll.ready_ = true;
        return poll;
    }
    bool is_ready() const { return ready_; }
    bool is_pending() const { return !ready_; }
    void take() {}

  private:
    bool ready_ = false;
};

}  // namespace vizuzaror_base

#pragma once
// Accumulates generated text and knows the line it is on.

#include <string>
#include <string_view>
#include <type_traits>

namespace vudo_google_proto_generator {

class Printer {
  public:
    Printer& operator<<(std::string_view text) {
        for (char c : text) {
            if (c == '\n') ++lines_;
        }
        text_.append(text);
        return *this;
    }
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, char> && !std::is_same_v<I, bool>)
    Printer& operator<<(I v) {
        return *this << std::string_view(std::to_string(v));
    }
    // The number of the line that the next text begins on.
    int line() const { return lines_ + 1; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    int lines_ = 0;
};

}  // namespace vudo_google_proto_generator

// The answer deadline setting of window creation.

#include "context_shared_element_window_answer_deadline.hpp"

#include <charconv>

#include "vizuzaror_base/values/debug_format.hpp"

// Converts the deadline between argument text and whole seconds, so that " 5 " is read as 5 and
// written back as "5"; window creation waits for the resulting number.
std::optional<ContextSharedElementWindowAnswerDeadline>
ContextSharedElementWindowAnswerDeadline::from_argument_value_string(std::string text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Empty or blank text stops here, since the offsets below need a character to point at.
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    std::uint64_t seconds = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(begin, end, seconds);
    // Parsing has to use up the whole trimmed text: "5s" stops before its end and is refused, as
    // are "-5" and a number too large for 64 bits. Zero would leave no time to wait.
    if (error != std::errc() || stop != end || seconds == 0) return std::nullopt;
    ContextSharedElementWindowAnswerDeadline element;
    element.m_deadline_seconds = seconds;
    return element;
}

std::string ContextSharedElementWindowAnswerDeadline::to_console_argument_value() const {
    return std::to_string(m_deadline_seconds);
}

std::string ContextSharedElementWindowAnswerDeadline::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ContextSharedElementWindowAnswerDeadline", pretty)
        .field("m_deadline_seconds", m_deadline_seconds)
        .finish();
}

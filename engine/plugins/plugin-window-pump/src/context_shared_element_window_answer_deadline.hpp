#pragma once
// How long a window creation waits for the main-thread loop's answer ("window-answer-deadline",
// whole seconds, default 30): a process whose main thread never runs the loop gets a negative
// answer instead of a caller blocked for ever.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/settings/context_element.hpp"

struct ContextSharedElementWindowAnswerDeadline
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementWindowAnswerDeadline> {
    static constexpr std::string_view kFullTypeName =
        "plugin_window_pump::context_shared_element_window_answer_deadline::"
        "ContextSharedElementWindowAnswerDeadline";
    static constexpr std::string_view kConsoleKey = "window-answer-deadline";

    std::uint64_t m_deadline_seconds = 30;

    // A positive whole number of seconds, white space around it allowed.
    static std::optional<ContextSharedElementWindowAnswerDeadline> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

#pragma once
// Signals handled on the main thread: the installed C handler (sigaction, empty mask, no flags,
// so interrupted calls are not restarted and the handler stays) only records the signal and wakes
// the main loop, which then calls the signal's handlers in the order they were added. A handled
// signal never ends the process by itself.

#include <cstdint>
#include <functional>
#include <vector>

namespace tool_base {

struct SignalHandler {
    struct Signal {
        std::int32_t rawValue;
        bool operator==(const Signal&) const = default;
    };

    // Hang-up, interrupt, quit, abort, alarm and terminate: 1, 2, 3, 6, 14, 15.
    static const std::vector<Signal>& exitSignals();
    // On the main thread, before or while the main loop runs.
    static void handle(const std::vector<Signal>& signals, std::function<void(Signal)> handler);
};

}  // namespace tool_base

template <>
struct std::hash<tool_base::SignalHandler::Signal> {
    std::size_t operator()(const tool_base::SignalHandler::Signal& signal) const noexcept {
        return std::hash<std::int32_t>{}(signal.rawValue);
    }
};

#pragma once
// The `events` command group of both tools on CLI11: `events send` (an in-event, printing the
// answer's data), `events listen` (one out-event) and `events listen-all` (every out-event),
// with the options, positionals, abstracts and help texts of the channel. An event name is one
// of the tool's raw values, checked with their case. A waiting `send` fails with status 1 when
// no answer comes within its --timeout (10 s unless given; 0 waits without a bound). Each command
// runs when the command line is parsed and ends the process through CLI::exitProcess, or runs the
// main loop until the process is ended from outside.

#include "tool_base/event_channel.hpp"

namespace CLI {
class App;
}

namespace tool_base {

void addEventsCommands(::CLI::App& root, const ChannelDescription& description);

template <class Traits>
void addEventsCommands(::CLI::App& root) {
    addEventsCommands(root, EventChannel<Traits>::description());
}

}  // namespace tool_base

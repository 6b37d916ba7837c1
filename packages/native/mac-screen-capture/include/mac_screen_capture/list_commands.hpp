#pragma once
// `list screens`, `list input` and `list audio`: one line of compact JSON on standard error.

namespace CLI {
class App;
}

namespace mac_screen_capture {

void addListCommands(::CLI::App& root);

}  // namespace mac_screen_capture

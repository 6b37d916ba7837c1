// pepper-host: loads a Pepper module and drives it from a line script (standard input, or the
// file of --script=<file>); see pepper_host/host_script.hpp for the commands.
//   --module=<path>          the module library (required)
//   --notices=<dir>          where each embed's posted integers go, "<id>.txt", one a line
//   --background=<RRGGBB>    the page colour behind every element (FFFFFF)
//   --flush-delay-ms=<n>     how long the browser takes to show a flush (16)
// The exit status is the module's when an instance ends the process, else 0 after the script;
// 2 for bad options, 3 when the module cannot be loaded.

#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "pepper_host/host_script.hpp"

namespace {

int fail(const std::string& text, int status) {
    std::cerr << "pepper-host: " << text << std::endl;
    return status;
}

bool take(const std::string& argument, const std::string& key, std::string& value) {
    if (argument.rfind(key, 0) != 0) return false;
    value = argument.substr(key.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    pepper_host::BrowserOptions options;
    std::string script, value;
    for (int at = 1; at < argc; ++at) {
        const std::string argument = argv[at];
        if (take(argument, "--module=", value)) {
            options.module_path = value;
        } else if (take(argument, "--notices=", value)) {
            options.notices_directory = value;
        } else if (take(argument, "--script=", value)) {
            script = value;
        } else if (take(argument, "--background=", value)) {
            const auto rgb = pepper_host::parse_rgb(value);
            if (!rgb) return fail("--background takes RRGGBB, not " + value, 2);
            options.background = *rgb;
        } else if (take(argument, "--flush-delay-ms=", value)) {
            int ms = -1;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), ms);
            if (error != std::errc() || end != value.data() + value.size() || ms < 0)
                return fail("--flush-delay-ms takes milliseconds, not " + value, 2);
            options.flush_delay = std::chrono::milliseconds(ms);
        } else {
            return fail("unknown argument " + argument, 2);
        }
    }
    if (options.module_path.empty()) return fail("--module=<path> is required", 2);
    std::ifstream script_file;
    if (!script.empty()) {
        script_file.open(script);
        if (!script_file) return fail("cannot read " + script, 2);
    }

    pepper_host::MainLoop loop;
    pepper_host::PepperBrowser browser(options, loop);
    if (auto failed = browser.load_module()) return fail(*failed, 3);
    // Lines come from their own thread, so the main loop goes on while the script is silent.
    std::istream& in = script.empty() ? std::cin : script_file;
    std::thread reader([&loop, &in] {
        for (std::string line; std::getline(in, line);) loop.post_line(line);
        loop.end_lines();
    });
    pepper_host::run_script(browser);
    reader.join();
    // The module's runtime threads may still run: leave without destroying statics.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

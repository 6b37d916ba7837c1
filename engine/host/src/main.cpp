// engine-host: one program for every engine role; the exit status is the low eight bits of the
// dispatcher's result.

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "launch_binary.hpp"

int main() {
    // A peer that goes away must not end the process: writes to it fail with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    const int result = engine_host::launch_binary();
    // The runtimes' workers may still run: the process leaves without destroying statics.
    std::fflush(nullptr);
    _exit(result);
}

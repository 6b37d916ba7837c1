// Builds one play-through engine between the two device ids of its arguments, with the relay's
// log in the directory of the third, prints "built" and ends; a failed set-up ends it first.

#include <cstdio>
#include <cstdlib>

#include "audio_relay/ca_play_through.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/logger.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: play_through_probe <input id> <output id> <log directory>\n");
        return 2;
    }
    tool_base::Logger::setLogFilePath(argv[3]);
    const auto input = static_cast<AudioObjectID>(std::strtoul(argv[1], nullptr, 10));
    const auto output = static_cast<AudioObjectID>(std::strtoul(argv[2], nullptr, 10));
    audio_relay::CAPlayThrough engine(input, output);
    std::printf("built\n");
    tool_base::CLI::exitProcess(0);
}

#pragma once
// Stand-in devices for the play-through engine's tests: an input (id 16) and an output (id 32)
// with the figures a case needs.

#include <fmt/format.h>

#include <string>

#include "relay_log.hpp"
#include "standin_fixture.hpp"
#include "toolbox/toolbox_fixture.hpp"

namespace engine_test {

struct DeviceFigures {
    unsigned channels = 2;
    unsigned rate = 48000;
    unsigned bufferFrames = 512;
    unsigned safetyOffset = 0;
    unsigned latency = 0;
    double clockScalar = 1.0;
};

// "input" is the JSON of the input's source ({"tone_hz": 1000} or {"wav": path}).
inline std::string twoDevices(const std::string& input, const DeviceFigures& in,
                              const std::string& outputWav, const DeviceFigures& out) {
    auto device = [](const char* uid, const std::string& side, const DeviceFigures& d,
                     const char* isDefault) {
        return fmt::format(
            R"({{"uid": "{0}", "name": "{0}", {1}, "channels": {2}, "sample_rate": {3},
            "buffer_frames": {4}, "safety_offset": {5}, "latency": {6}, "clock_scalar": {7}, "{8}": true}})",
            uid, side, d.channels, d.rate, d.bufferFrames, d.safetyOffset, d.latency, d.clockScalar,
            isDefault);
    };
    return R"({"devices": [)" + device("mic", R"("input": )" + input, in, "default_input") + ", " +
           device("spk", R"("output": {"wav": ")" + outputWav + R"("})", out, "default_output") +
           "]}";
}

using toolbox_test::waitUntil;

constexpr AudioObjectID kInput = 16;
constexpr AudioObjectID kOutput = 32;

}  // namespace engine_test

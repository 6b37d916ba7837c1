/*
 * Reads a JSON device list into checked DeviceConfig values. The loader parses the file, passes
 * each entry to a reader that validates it field by field, and compares uids across entries.
 * Errors travel back as text, gaining the device's uid and the file path on the way up. The first
 * error rejects the whole file, so a caller gets the full list or none of it.
 */
#include "device_config.hpp"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace core_audio {

namespace {

using Json = nlohmann::ordered_json;

enum class NumberKind { Whole, Fraction };

// A number of the range; counts and rates must be whole (2.0 is, 2.7 is not: it is refused,
// never cut to 2).
template <class T>
std::expected<void, std::string> read_number(const Json& device, const char* key, T& into,
                                             double low, double high,
                                             NumberKind kind = NumberKind::Whole) {
    // A missing key is no error: the target keeps the default from DeviceConfig, such as 48000 for
    // the sample rate.
    if (!device.contains(key)) return {};
    const Json& value = device[key];
    // A value that is no number becomes low - 1, which the range check below then refuses with the
    // same message.
    const double number = value.is_number() ? value.get<double>() : low - 1;
    const bool whole = kind == NumberKind::Fraction || std::trunc(number) == number;
    if (!whole || number < low || number > high)
        return std::unexpected(fmt::format("\"{}\" is no {}number from {} to {}", key,
                                           kind == NumberKind::Whole ? "whole " : "", low, high));
    // The range was checked first, so the conversion to a UInt32 field cannot wrap or go negative.
    into = static_cast<T>(number);
    return {};
}

std::expected<DeviceConfig, std::string> read_device_config(const Json& device) {
    DeviceConfig config;
    if (!device.is_object()) return std::unexpected("a device is no object");
    // These come first because the later messages quote the uid. The contains test must precede
    // device[key], as a const Json may not be indexed with a key it lacks.
    for (const char* key : {"uid", "name"})
        if (!device.contains(key) || !device[key].is_string() ||
            device[key].get<std::string>().empty())
            return std::unexpected(fmt::format("a device has no \"{}\" text", key));
    config.uid = device["uid"].get<std::string>();
    config.name = device["name"].get<std::string>();
    if (device.contains("input")) {
        const Json& input = device["input"];
        InputSource source;
        // A "wav" text wins over "tone_hz" when both are given. An input that is present but null
        // or no object fails both tests and is refused, unlike an absent one.
        if (input.contains("wav") && input["wav"].is_string()) {
            source.wav = input["wav"].get<std::string>();
        } else if (input.contains("tone_hz") && input["tone_hz"].is_number() &&
                   input["tone_hz"].get<double>() > 0) {
            source.tone_hz = input["tone_hz"].get<double>();
        } else {
            return std::unexpected(fmt::format(
                "the input of \"{}\" names no \"wav\" file and no \"tone_hz\"", config.uid));
        }
        config.input = source;
    }
    if (device.contains("output")) {
        const Json& output = device["output"];
        if (!output.contains("wav") || !output["wav"].is_string())
            return std::unexpected(
                fmt::format("the output of \"{}\" names no \"wav\" file", config.uid));
        config.output_wav = output["wav"].get<std::string>();
    }
    if (!config.input && !config.output_wav)
        return std::unexpected(fmt::format("\"{}\" has neither input nor output", config.uid));
    // All six reads run while the list is built, before any result is looked at; the loop then
    // reports the first failure in this order. With channels 0 and latency -1, only the channels
    // message is returned.
    for (auto step :
         {read_number(device, "channels", config.channels, 1, 32),
          read_number(device, "sample_rate", config.sample_rate, 1000, 768000),
          read_number(device, "buffer_frames", config.buffer_frames, 16, 8192),
          read_number(device, "safety_offset", config.safety_offset, 0, 65536),
          read_number(device, "latency", config.latency, 0, 65536),
          read_number(device, "clock_scalar", config.clock_scalar, 0.5, 2.0, NumberKind::Fraction)})
        if (!step) return std::unexpected(fmt::format("\"{}\": {}", config.uid, step.error()));
    // Pairs each key with the field it sets, so both flags share one check. Only true or false is
    // accepted; 1 is refused.
    for (auto [key, flag] : {std::pair{"default_input", &config.default_input},
                             std::pair{"default_output", &config.default_output}}) {
        if (!device.contains(key)) continue;
        if (!device[key].is_boolean())
            return std::unexpected(fmt::format("\"{}\": \"{}\" is no Boolean", config.uid, key));
        *flag = device[key].get<bool>();
    }
    return config;
}

}  // namespace

std::expected<std::vector<DeviceConfig>, std::string> load_device_config(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::unexpected(fmt::format("cannot read {}", path));
    // With exceptions turned off, malformed text gives a discarded value, which has to be tested
    // before the document is used.
    const Json document = Json::parse(file, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("devices") ||
        !document["devices"].is_array())
        return std::unexpected(
            fmt::format("{} holds no JSON object with a \"devices\" array", path));
    std::vector<DeviceConfig> devices;
    for (const Json& entry : document["devices"]) {
        auto device = read_device_config(entry);
        if (!device) return std::unexpected(fmt::format("{}: {}", path, device.error()));
        // Uids must be unique within the file; names may repeat.
        for (const DeviceConfig& earlier : devices)
            if (earlier.uid == device->uid)
                return std::unexpected(
                    fmt::format("{}: the uid \"{}\" is given twice", path, device->uid));
        devices.push_back(std::move(*device));
    }
    // An empty "devices" array is valid and gives an empty list.
    return devices;
}

}  // namespace core_audio

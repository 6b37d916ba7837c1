#include "mac_screen_capture/options.hpp"

#include <fmt/format.h>

#include <boost/url/parse.hpp>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace mac_screen_capture {
namespace {

using Json = nlohmann::ordered_json;

std::string found_kind(const Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "bool";
    if (value.is_number()) return "number";
    if (value.is_string()) return "string";
    if (value.is_array()) return "array";
    return "dictionary";
}

[[noreturn]] void type_mismatch(const std::string& key, const std::string& type,
                                const Json& value) {
    throw DecodingError("typeMismatch(" + type + ", codingPath: \"" + key +
                        "\", Expected to decode " + type + " but found " + found_kind(value) +
                        " instead.)");
}

[[noreturn]] void corrupted(const std::string& key, const std::string& what) {
    throw DecodingError("dataCorrupted(codingPath: \"" + key + "\", " + what + ")");
}

const Json& required(const Json& object, const std::string& key) {
    const auto found = object.find(key);
    if (found == object.end())
        throw DecodingError("keyNotFound(\"" + key + "\", No value associated with key \"" + key +
                            "\".)");
    return *found;
}

std::string text(const Json& object, const std::string& key) {
    const Json& value = required(object, key);
    if (!value.is_string()) type_mismatch(key, "String", value);
    return value.get<std::string>();
}

bool boolean(const Json& object, const std::string& key) {
    const Json& value = required(object, key);
    if (!value.is_boolean()) type_mismatch(key, "Bool", value);
    return value.get<bool>();
}

// A whole number within [low, high], also when written with a fraction of zero.
std::int64_t integer(const std::string& key, const Json& value, const std::string& type, double low,
                     double high) {
    if (!value.is_number()) type_mismatch(key, type, value);
    const double number = value.get<double>();
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() ? double(value.get<std::uint64_t>()) <= high
                                       : number >= low && number <= high)
            return value.get<std::int64_t>();
    } else if (std::trunc(number) == number && number >= low && number <= high) {
        return static_cast<std::int64_t>(number);
    }
    corrupted(key, "Parsed JSON number <" + value.dump() + "> does not fit in " + type + ".");
}

std::uint32_t unsigned32(const Json& object, const std::string& key) {
    return static_cast<std::uint32_t>(integer(key, required(object, key), "UInt32", 0,
                                              std::numeric_limits<std::uint32_t>::max()));
}

// A file URL's path; a reference without a scheme is a path as it stands.
std::string directory_of(const std::string& key, const std::string& url) {
    const auto parsed = boost::urls::parse_uri_reference(url);
    if (url.empty() || !parsed) corrupted(key, "Invalid URL string.");
    return parsed->path();
}

std::string describe(const av_capture::CGRect& rect) {
    return fmt::format("[[{}, {}], [{}, {}]]", rect.x, rect.y, rect.width, rect.height);
}

std::optional<av_capture::CGRect> rectangle(const Json& object, const std::string& key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    const Json& value = *found;
    const auto pair = [&](const Json& part) {
        if (!part.is_array() || part.size() != 2 || !part[0].is_number() || !part[1].is_number())
            type_mismatch(key, "CGRect", value);
        return std::pair{part[0].get<double>(), part[1].get<double>()};
    };
    if (!value.is_array() || value.size() != 2) type_mismatch(key, "CGRect", value);
    const auto [x, y] = pair(value[0]);
    const auto [width, height] = pair(value[1]);
    const av_capture::CGRect rect{x, y, width, height};
    if (x < 0 || y < 0 || width < 0 || height < 0)
        corrupted(key, "The crop rectangle " + describe(rect) + " is negative.");
    if (width == 0 || height == 0)
        corrupted(key, "The crop rectangle " + describe(rect) + " is empty.");
    return rect;
}

std::optional<std::string> optional_text(const Json& object, const std::string& key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) type_mismatch(key, "String", *found);
    return found->get<std::string>();
}

}  // namespace

Options decodeOptions(const std::string& text_of_options) {
    const Json object = Json::parse(text_of_options, nullptr, false);
    if (object.is_discarded())
        throw DecodingError("dataCorrupted(codingPath: \"\", The given data was not valid JSON.)");
    if (!object.is_object()) type_mismatch("", "Options", object);
    Options options;
    options.hostProcessName = text(object, "hostProcessName");
    options.destination = directory_of("destination", text(object, "destination"));
    options.logFilePath = text(object, "logFilePath");
    options.outputFilePrefix = text(object, "outputFilePrefix");
    options.framesPerSecond = integer("framesPerSecond", required(object, "framesPerSecond"), "Int",
                                      double(std::numeric_limits<std::int64_t>::min()),
                                      double(std::numeric_limits<std::int64_t>::max()));
    if (options.framesPerSecond < kMinFramesPerSecond ||
        options.framesPerSecond > kMaxFramesPerSecond)
        corrupted("framesPerSecond",
                  fmt::format("{} frames per second is outside {} to {}.", options.framesPerSecond,
                              kMinFramesPerSecond, kMaxFramesPerSecond));
    options.cropRect = rectangle(object, "cropRect");
    options.showCursor = boolean(object, "showCursor");
    options.highlightClicks = boolean(object, "highlightClicks");
    options.screenId = unsigned32(object, "screenId");
    options.audioDeviceId = unsigned32(object, "audioDeviceId");
    options.videoCodec = optional_text(object, "videoCodec");
    return options;
}

void checkCropRect(const av_capture::CGRect& cropRect, std::uint32_t display,
                   const av_capture::CGRect& displayFrame) {
    // Written so that a sum past the largest double is outside too.
    if (!(cropRect.x + cropRect.width <= displayFrame.width &&
          cropRect.y + cropRect.height <= displayFrame.height))
        corrupted(
            "cropRect",
            fmt::format("The crop rectangle {} reaches outside display {} ({} x {}).",
                        describe(cropRect), display, displayFrame.width, displayFrame.height));
}

}  // namespace mac_screen_capture

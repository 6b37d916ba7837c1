/*
 * Gives a movie file a name that carries its length. The duration is read through libavformat
 * first, then the path is split, and the file moves within its own directory to the text before
 * the first underscore plus the length in hundredths of a second. Each failure is logged and gives
 * an empty string; success gives the new path.
 */
#include "mac_screen_capture/rename_video_file.hpp"

#include <cmath>
#include <filesystem>
#include <vector>

#include "tool_base/logger.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

namespace mac_screen_capture {
namespace {

// The separator added to the end flushes the last piece inside the loop. Empty pieces are dropped,
// so "/a//b/" gives "a" and "b".
std::vector<std::string> pieces(const std::string& text, char separator) {
    std::vector<std::string> found;
    std::string piece;
    for (char c : text + separator) {
        if (c != separator) {
            piece += c;
            continue;
        }
        if (!piece.empty()) found.push_back(piece);
        piece.clear();
    }
    return found;
}

}  // namespace

std::optional<double> movieDuration(const std::string& path) {
    AVFormatContext* format = nullptr;
    // A failed open leaves nothing to close, as libavformat frees the context itself.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::optional<double> seconds;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE &&
        format->duration >= 0)
        seconds = double(format->duration) / AV_TIME_BASE;
    avformat_close_input(&format);
    if (seconds && !std::isfinite(*seconds)) return std::nullopt;
    return seconds;
}

std::string renameVideoFile(const std::string& path) {
    constexpr std::string_view function = "renameVideoFile(path:)";
    const auto duration = movieDuration(path);
    const auto parts = pieces(path, '/');
    // The empty check comes first because back() on an empty vector is undefined.
    const auto stem = parts.empty() ? std::vector<std::string>{} : pieces(parts.back(), '_');
    if (!duration || stem.empty()) {
        tool_base::logger().error(function, "transformVideoName file error");
        return "";
    }
    // The split lost the leading slash, so it is put back here; the path is taken to be absolute.
    std::string directory = "/";
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) directory += parts[i] + "/";
    // Truncated, not rounded: 30.019 s gives 3001.
    const auto hundredths = static_cast<std::int64_t>(std::trunc(*duration * 100));
    const std::string renamed = directory + stem[0] + "_" + std::to_string(hundredths) + ".mp4";
    std::error_code failed;
    // A move never replaces a file that is there already.
    if (std::filesystem::exists(renamed, failed) && renamed != path) {
        tool_base::logger().error(function, "transformVideoName file error");
        return "";
    }
    std::filesystem::rename(path, renamed, failed);
    if (failed) {
        tool_base::logger().error(function, "transformVideoName file error");
        return "";
    }
    tool_base::logger().info(function, "transformVideoName file success");
    return renamed;
}

}  // namespace mac_screen_capture

// The engine's watermarks: each channel's list of PNG image files, refused for channels the
// engine has not joined and for files that are missing or not PNG images.

#include <fmt/format.h>

#include <array>
#include <fstream>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"
#include "screen_sources.hpp"

namespace vidoz::standin {

namespace {

// Doubled braces in the format print as single ones. The mode is cast to int so that fmt prints it
// as a number.
std::string options_text(const rtc::WatermarkOptions& options) {
    return fmt::format("{{visibleInPreview={} landscape={} portrait={} ratio={},{},{} mode={}}}",
                       options.visibleInPreview, rectangle_text(options.positionInLandscapeMode),
                       rectangle_text(options.positionInPortraitMode),
                       options.watermarkRatio.xRatio, options.watermarkRatio.yRatio,
                       options.watermarkRatio.widthRatio, static_cast<int>(options.mode));
}

// Whether the file begins with the PNG signature.
bool is_png_file(const char* path) {
    // The signature holds a carriage return and a line feed, so the file is opened as binary: text
    // mode may translate them on some platforms.
    constexpr std::array<char, 8> kSignature = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    std::ifstream file(path, std::ios::binary);
    std::array<char, 8> head{};
    // read fails when the file could not be opened or has fewer than 8 bytes, so both give false
    // before head is compared. Only the signature is read; the rest of the image is not checked.
    return file.read(head.data(), head.size()) && head == kSignature;
}

}  // namespace

// Shared by the plain and the Ex call. A null connection stands for the main channel and gets the
// fixed key of an empty channel name and uid 0. Takes no lock, so the caller must hold lock_.
int RtcEngineImpl::add_watermark(const std::string& line, const rtc::RtcConnection* connection,
                                 const char* url) {
    if (const int code = check_ready()) return record(line, code);
    if (connection)
        if (const int code = check_connection(*connection)) return record(line, code);
    // Null is tested first because a file stream must not be opened from a null path.
    if (url == nullptr || !is_png_file(url)) return record(line, -ERR_INVALID_ARGUMENT);
    const ChannelKey key =
        connection ? ChannelKey{connection->channelId, connection->localUid} : ChannelKey{"", 0};
    // The first watermark of a key creates its list, and later ones are appended. Adding the same
    // file twice keeps it twice.
    watermarks_[key].emplace_back(url);
    return record(line, 0);
}

// Uses the same key rule as add_watermark, so the two must change together or a clear would miss
// the list. Clearing a channel without watermarks still gives 0. The caller holds lock_.
int RtcEngineImpl::clear_watermarks(const std::string& line, const rtc::RtcConnection* connection) {
    if (const int code = check_ready()) return record(line, code);
    if (connection)
        if (const int code = check_connection(*connection)) return record(line, code);
    watermarks_.erase(connection ? ChannelKey{connection->channelId, connection->localUid}
                                 : ChannelKey{"", 0});
    return record(line, 0);
}

// A null url is written as "<null>" because fmt cannot format a null string; add_watermark then
// refuses it.
int RtcEngineImpl::addVideoWatermark(const char* watermarkUrl,
                                     const rtc::WatermarkOptions& options) {
    std::lock_guard guard(lock_);
    return add_watermark(fmt::format("addVideoWatermark url={} options={}",
                                     watermarkUrl ? watermarkUrl : "<null>", options_text(options)),
                         nullptr, watermarkUrl);
}

int RtcEngineImpl::clearVideoWatermarks() {
    std::lock_guard guard(lock_);
    return clear_watermarks("clearVideoWatermarks", nullptr);
}

int RtcEngineImpl::addVideoWatermarkEx(const char* watermarkUrl,
                                       const rtc::WatermarkOptions& options,
                                       const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    return add_watermark(fmt::format("addVideoWatermarkEx url={} options={} connection={}",
                                     watermarkUrl ? watermarkUrl : "<null>", options_text(options),
                                     connection_text(connection)),
                         &connection, watermarkUrl);
}

// Drops only the list of this channel and uid; those of other connections and of the main channel
// stay.
int RtcEngineImpl::clearVideoWatermarkEx(const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    return clear_watermarks(
        fmt::format("clearVideoWatermarkEx connection={}", connection_text(connection)),
        &connection);
}

}  // namespace vidoz::standin

/*
 * Turns a text setting into numbered synthetic sources and wraps them in a list object with
 * pictures drawn from their numbers. current_screen_sources reads the setting anew at each call,
 * and a SourceList draws its pictures once, while it is constructed. The names and pixels in a
 * returned info point into that list, so they hold only until release.
 */
#include "screen_sources.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace trtc::standin {

namespace {

constexpr std::uint64_t kFirstScreen = 1;
constexpr std::uint64_t kFirstWindow = 101;
constexpr const char* kDefaultSources = "screen Main display;window Class notes";

// A picture side: the asked size, none for zero or less, bounded to keep lists small.
std::uint32_t side_of(std::int32_t asked) {
    // An asked side of -5 gives 0 and 5000 gives 1024. Clamping comes before the cast, which would
    // turn a negative side into a huge one.
    return static_cast<std::uint32_t>(std::clamp(asked, 0, 1024));
}

class SourceList final : public ITRTCScreenCaptureSourceList {
  public:
    SourceList(std::vector<ScreenSource> sources, const SIZE& thumb, const SIZE& icon)
        : sources_(std::move(sources)) {
        // Both picture vectors get one entry per source, an empty one for a screen's icon, so that
        // one index fits all three vectors.
        for (const ScreenSource& source : sources_) {
            thumbs_.push_back(source_picture(source.id, side_of(thumb.cx), side_of(thumb.cy)));
            icons_.push_back(source.type == TRTCScreenCaptureSourceTypeWindow
                                 ? source_picture(source.id, side_of(icon.cx), side_of(icon.cy))
                                 : std::vector<char>{});
        }
        thumb_ = {side_of(thumb.cx), side_of(thumb.cy)};
        icon_ = {side_of(icon.cx), side_of(icon.cy)};
    }

    std::uint32_t getCount() override { return static_cast<std::uint32_t>(sources_.size()); }

    TRTCScreenCaptureSourceInfo getSourceInfo(std::uint32_t index) override {
        TRTCScreenCaptureSourceInfo info;
        // An index past the end yields the default info instead of reading beyond the vectors.
        if (index >= sources_.size()) return info;
        const ScreenSource& source = sources_[index];
        info.type = source.type;
        info.sourceId = reinterpret_cast<void*>(static_cast<std::uintptr_t>(source.id));
        info.sourceName = source.name.c_str();
        info.thumbBGRA = image_of(thumbs_[index], thumb_);
        info.iconBGRA = image_of(icons_[index], icon_);
        info.isMinimizeWindow = source.minimized;
        info.isMainScreen = source.main_screen;
        return info;
    }

    // The list must come from new, as make_source_list makes it, and must not be used after this
    // call.
    void release() override { delete this; }

  private:
    struct Size {
        std::uint32_t width, height;
    };
    static TXImageBuffer image_of(const std::vector<char>& pixels, Size size) {
        // A picture with a zero side has no pixels and is given as a default image.
        if (pixels.empty()) return {};
        return {pixels.data(), static_cast<std::uint32_t>(pixels.size()), size.width, size.height};
    }

    std::vector<ScreenSource> sources_;
    std::vector<std::vector<char>> thumbs_;
    std::vector<std::vector<char>> icons_;
    Size thumb_{};
    Size icon_{};
};

}  // namespace

std::vector<ScreenSource> current_screen_sources() {
    const char* setting = std::getenv("TRTC_SCREEN_SOURCES");
    const std::string_view text = setting ? setting : kDefaultSources;
    std::vector<ScreenSource> sources;
    std::uint64_t next_screen = kFirstScreen;
    std::uint64_t next_window = kFirstWindow;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further ';' find returns npos, which min turns into the text's size; the step
        // past it then ends the loop.
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string_view entry = text.substr(at, end - at);
        at = end + 1;
        const std::size_t space = entry.find(' ');
        // An entry without a space is all kind: "window" becomes a window with an empty name.
        const std::string_view kind = entry.substr(0, space);
        ScreenSource source;
        source.name = space == std::string_view::npos ? "" : std::string(entry.substr(space + 1));
        if (kind == "screen") {
            source.type = TRTCScreenCaptureSourceTypeScreen;
            source.main_screen = next_screen == kFirstScreen;
            source.id = next_screen++;
        } else if (kind == "window" || kind == "minimized") {
            source.type = TRTCScreenCaptureSourceTypeWindow;
            source.minimized = kind == "minimized";
            source.id = next_window++;
        } else {
            // An unknown kind uses up no number, so "minimized C;bogus D;window" gives the windows
            // 101 and 102.
            continue;
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

std::vector<char> source_picture(std::uint64_t id, std::uint32_t width, std::uint32_t height) {
    std::vector<char> pixels(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            char* pixel = pixels.data() + (std::size_t{y} * width + x) * 4;
            // Only the low byte is kept: id 101 at x = 200 gives 301, stored as 45.
            pixel[0] = static_cast<char>(id + x);
            pixel[1] = static_cast<char>(id + y);
            pixel[2] = static_cast<char>(x ^ y);
            pixel[3] = static_cast<char>(255);
        }
    return pixels;
}

ITRTCScreenCaptureSourceList* make_source_list(std::vector<ScreenSource> sources, const SIZE& thumb,
                                               const SIZE& icon) {
    return new SourceList(std::move(sources), thumb, icon);
}

}  // namespace trtc::standin

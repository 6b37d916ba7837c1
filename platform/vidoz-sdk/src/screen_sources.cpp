/*
 * Serves a fixed table of screens and windows in place of the real machine's. make_source_list
 * copies nothing from the table but points into it, and draws a thumbnail and an icon for each
 * listed source. The caller reads entries by index and ends the list with release, after which the
 * image pointers it was given are no longer valid. The same table decides which type and id pairs
 * count as known, so a source added there is both listed and accepted. The remaining functions
 * check capture parameters and turn them into log text.
 */
#include "screen_sources.hpp"

#include <fmt/format.h>

#include <array>
#include <vector>

#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

namespace {

// title and process may be null, as they are for the screens, and pass on as null to the caller of
// getSourceInfo.
struct Source {
    rtc::ScreenCaptureSourceType type;
    rtc::view_t id;
    const char* name;
    const char* title;
    const char* process;
};

constexpr std::array kSources{
    Source{rtc::ScreenCaptureSourceType_Screen, 1, "Screen 1", nullptr, nullptr},
    Source{rtc::ScreenCaptureSourceType_Screen, 2, "Screen 2", nullptr, nullptr},
    Source{rtc::ScreenCaptureSourceType_Window, 0x1001, "Lesson notes", "Lesson notes - Editor",
           "/usr/bin/standin-editor"},
    Source{rtc::ScreenCaptureSourceType_Window, 0x1002, "Whiteboard", "Whiteboard",
           "/usr/bin/standin-board"},
    Source{rtc::ScreenCaptureSourceType_Unknown, 0x2001, "Overlay", nullptr, nullptr},
};

// One image of the pattern at the asked size; none for an empty size.
struct Image {
    // Four bytes for each pixel, row after row without padding; empty when the size was refused.
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    Image(const rtc::SIZE& size, std::uint32_t number) {
        // Sides from 1 to 1024 are drawn. Any other size leaves the image empty with width and
        // height 0, and the source is still listed.
        if (size.width <= 0 || size.height <= 0 || size.width > 1024 || size.height > 1024) return;
        width = static_cast<std::uint32_t>(size.width);
        height = static_cast<std::uint32_t>(size.height);
        pixels.resize(std::size_t{width} * height * 4);
        fill_camera_pattern(pixels.data(), size.width, size.height, false, number);
    }
    // The result points into pixels and owns nothing, so it is valid only as long as this image. A
    // 100 by 50 image gives a length of 20000.
    rtc::ThumbImageBuffer buffer() const {
        if (pixels.empty()) return {};
        return {reinterpret_cast<const char*>(pixels.data()),
                static_cast<std::uint32_t>(pixels.size()), width, height};
    }
};

class SourceList final : public rtc::IScreenCaptureSourceList {
  public:
    // number counts the listed sources, not the table's rows. With screens the first window draws
    // pattern 2 and its icon 102; without them it draws 0 and 100.
    SourceList(const rtc::SIZE& thumb, const rtc::SIZE& icon, bool include_screens) {
        std::uint32_t number = 0;
        for (const Source& source : kSources) {
            // Only the Screen type is left out; the source of unknown type stays listed either
            // way.
            if (source.type == rtc::ScreenCaptureSourceType_Screen && !include_screens) continue;
            entries_.push_back({&source, Image(thumb, number), Image(icon, number + 100)});
            ++number;
        }
    }
    unsigned int getCount() override { return static_cast<unsigned int>(entries_.size()); }
    rtc::ScreenCaptureSourceInfo getSourceInfo(unsigned int index) override {
        // An index past the end gives an empty description instead of reading outside the list.
        if (index >= entries_.size()) return {};
        const Entry& entry = entries_[index];
        rtc::ScreenCaptureSourceInfo info;
        info.type = entry.source->type;
        info.sourceId = entry.source->id;
        info.sourceName = entry.source->name;
        info.sourceTitle = entry.source->title;
        info.processPath = entry.source->process;
        // Only Screen 1 has id 1, which makes it the primary monitor.
        info.primaryMonitor = entry.source->id == 1;
        info.thumbImage = entry.thumb.buffer();
        info.iconImage = entry.icon.buffer();
        return info;
    }
    // The list deletes itself, so it must have been made with new and must not be used or released
    // again afterwards.
    void release() override { delete this; }

  private:
    struct Entry {
        const Source* source;
        Image thumb;
        Image icon;
    };
    std::vector<Entry> entries_;
};

}  // namespace

rtc::IScreenCaptureSourceList* make_source_list(const rtc::SIZE& thumb, const rtc::SIZE& icon,
                                                bool include_screens) {
    return new SourceList(thumb, icon, include_screens);
}

// Both must match: id 1 asked for as a window is unknown, although Screen 1 has that id.
bool known_screen_source(rtc::ScreenCaptureSourceType type, rtc::view_t id) {
    for (const Source& source : kSources)
        if (source.type == type && source.id == id) return true;
    return false;
}

// A null exclude list is fine while its count is 0. The bitrate is not checked.
int check_screen_parameters(const rtc::ScreenCaptureParameters& params) {
    const auto& size = params.dimensions;
    if (size.width <= 0 || size.height <= 0 || size.width > 4096 || size.height > 4096 ||
        params.frameRate <= 0 || params.excludeWindowCount < 0 ||
        (params.excludeWindowCount > 0 && !params.excludeWindowList))
        return -ERR_INVALID_ARGUMENT;
    return 0;
}

std::string rectangle_text(const rtc::Rectangle& r) {
    return fmt::format("{},{} {}x{}", r.x, r.y, r.width, r.height);
}

std::string screen_parameters_text(const rtc::ScreenCaptureParameters& p) {
    std::string excluded;
    // Testing the list pointer too lets parameters with a count but no list be written as text.
    // Windows 0x1001 and 0x1002 give "0x1001,0x1002".
    for (int i = 0; i < p.excludeWindowCount && p.excludeWindowList; ++i)
        excluded += fmt::format("{}0x{:X}", excluded.empty() ? "" : ",", p.excludeWindowList[i]);
    return fmt::format("params={{{}x{}@{} bitrate={} mouse={} focus={} exclude=[{}]}}",
                       p.dimensions.width, p.dimensions.height, p.frameRate, p.bitrate,
                       p.captureMouseCursor, p.windowFocus, excluded);
}

}  // namespace vidoz::standin

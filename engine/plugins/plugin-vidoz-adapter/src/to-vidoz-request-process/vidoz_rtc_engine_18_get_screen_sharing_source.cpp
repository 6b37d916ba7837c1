// Command 18: the screens and windows that can be shared, with their icons and thumbnails when
// asked. The engine's list is released once copied.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace command_18 {
namespace {

using ScreenSource = vidoz_client::to_vidoz_18_get_screen_capture_source::
    to_vidoz18_get_screen_capture_source_response::ScreenSource;
using ImageBuffer = vidoz_client::to_vidoz_18_get_screen_capture_source::
    to_vidoz18_get_screen_capture_source_response::screen_source::ImageBuffer;

void set_image_buffer(ImageBuffer& target, const vidoz::rtc::ThumbImageBuffer& image) {
    target.width = image.width;
    target.height = image.height;
    target.buffer_size = image.buffer ? image.length : 0;
    if (image.buffer) target.buffer.assign(image.buffer, image.buffer + image.length);
}

void set_or_default_string(std::string& target, const char* text) {
    if (text) target = text;
}

}  // namespace
}  // namespace command_18

ToVidoz18GetScreenCaptureSourceResponse VidozRtcEngine::c_18_get_screen_sharing_source(
    const ToVidoz18GetScreenCaptureSourceRequest& request) {
    using namespace command_18;
    using Response = ToVidoz18GetScreenCaptureSourceResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_18;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const vidoz::rtc::SIZE thumb{static_cast<int>(request.thumb_size.width),
                                 static_cast<int>(request.thumb_size.height)};
    const vidoz::rtc::SIZE icon{static_cast<int>(request.icon_size.width),
                                static_cast<int>(request.icon_size.height)};
    vidoz::rtc::IScreenCaptureSourceList* list =
        (*engine)->m_rtc_engine->getScreenCaptureSources(thumb, icon, true);
    if (!list)
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("getScreenCaptureSources null ptr err: 0x{:X}", 0));
    Response response;
    auto& success = live_adapter_glue::answer_success(response, kEither);
    for (unsigned int index = 0; index < list->getCount(); ++index) {
        const vidoz::rtc::ScreenCaptureSourceInfo info = list->getSourceInfo(index);
        ScreenSource& source = success.source_list.emplace_back();
        set_or_default_string(source.process_path, info.processPath);
        set_or_default_string(source.source_title, info.sourceTitle);
        set_or_default_string(source.source_name, info.sourceName);
        source.source_id = info.sourceId;
        if (request.image_buffer_response) {
            set_image_buffer(source.icon_content, info.iconImage);
            set_image_buffer(source.thumb_content, info.thumbImage);
        }
        // Engine types -1 to 2 (unknown, window, screen, custom) are the message's 0 to 3.
        const int type = static_cast<int>(info.type) + 1;
        if (type >= 0 && type <= 3) source.source_type = type;
    }
    list->release();
    return response;
}

}  // namespace vidoz_adapter

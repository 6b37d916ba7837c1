// Command 20: the screens and windows the instance can share, with thumbnails and icons, or
// the choice of one of them with its region and capture properties.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "tencent_screen_converters.hpp"

namespace trtc_adapter {

namespace tencent_command_20 {
namespace {

using Response20 = ToTencentLive20ScreenSourceCaptureTencentResponse;
// Both actions of this command answer through this one field, each with its own success
// alternative.
constexpr auto kEither20 = &Response20::to_tencent_live_response_either_state_data_20;

trtc::SIZE size_of(const screen_request::TencentSize& size) {
    // Each side keeps its low 32 bits and is then read as signed, so 120 stays 120, while
    // 4294967416 (2^32 + 120) also comes out as 120. Nothing is clamped or refused.
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(size.width)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(size.height))};
}

Response20 list_sources(trtc::ITRTCCloud& cloud,
                        const screen_request::GetScreenCaptureSourceParameter& asked) {
    Response20 response;
    // The array is a reference into the response, so entries pushed below land directly in the
    // answer. The response must not be moved or given another alternative while the loop runs.
    auto& array = answer_success(response, kEither20)
                      .emplace_screen_data_capture_source_array()
                      .screen_source_array;
    trtc::ITRTCScreenCaptureSourceList* sources =
        cloud.getScreenCaptureSources(size_of(asked.thumb_size), size_of(asked.icon_size));
    // A null list is not a failure: the caller gets success with an empty array, the same answer
    // as for a list with no sources.
    if (!sources) return response;
    for (std::uint32_t index = 0; index < sources->getCount(); ++index)
        array.push_back(convert_to_proto_source_info(sources->getSourceInfo(index)));
    // The list belongs to the SDK and must be given back with release once. That has to come after
    // the loop, since getSourceInfo reads from the list.
    sources->release();
    return response;
}

Response20 select_source(trtc::ITRTCCloud& cloud,
                         const ToTencentLive20ScreenSourceCaptureTencentRequest& request,
                         const screen_request::SelectScreenCaptureSource& select) {
    // The whole request goes to the log as debug text, which is the only reason it is passed in
    // beside the selection itself.
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("select source: {}", request.debug_text()));
    const auto& region = select.capture_region;
    // Cuts a 64-bit number to its low 32 bits and reads them as signed. This lets negative
    // coordinates through: an x of -1920, held as 18446744073709549696, comes out as -1920 again.
    const auto low = [](std::uint64_t value) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    };
    // The message holds an origin and a size, but RECT wants left, top, right and bottom. An
    // origin of (100, 50) with a size of 800 by 600 gives 100, 50, 900, 650. The sums are formed
    // before the cut to 32 bits.
    const trtc::RECT rect{low(region.origin.x), low(region.origin.y),
                          low(region.origin.x + region.size.width),
                          low(region.origin.y + region.size.height)};
    // This only chooses the target; capturing is started by command 19. The converted source and
    // property are temporaries that live until the call returns.
    cloud.selectScreenCaptureTarget(convert_to_tencent_source_info(select.capture_source_element),
                                    rect,
                                    convert_to_tencent_property(select.capture_data_property));
    Response20 response;
    // The selection has an empty success alternative of its own, so the caller can tell it from
    // the answer that carries a source list.
    answer_success(response, kEither20).emplace_select_data_source_success();
    return response;
}

}  // namespace
}  // namespace tencent_command_20

ToTencentLive20ScreenSourceCaptureTencentResponse
TencentRtcEngine::c_tencent_20_screen_source_capture_tencent(
    const ToTencentLive20ScreenSourceCaptureTencentRequest& request) {
    using namespace tencent_command_20;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither20, inner.error());
    const auto& either = request.select_get_source_either_data;
    if (!request.has_select_get_source_either_data())
        return answer_failed(kEither20, "SELECT_GET_SOURCE_EITHER_DATA_NOT_SET err");
    // The request variant holds the empty command at 0, the listing at 1 and the selection at 2.
    // Both helpers take the cloud by reference and return a finished response, so nothing follows
    // the switch.
    switch (either->index()) {
        case 0:
            return answer_failed(kEither20, "kEmptyCommandEitherFieldData err");
        case 1:
            return list_sources(
                *(*inner)->cloud(),
                std::get<screen_request::select_get_source_either_data::GetDataCaptureSource>(
                    *either)
                    .value);
        case 2:
            return select_source(
                *(*inner)->cloud(), request,
                std::get<screen_request::select_get_source_either_data::SelectDataCaptureSource>(
                    *either)
                    .value);
        // An alternative without a case is answered as failed here, since there is no shared
        // success to fall through to.
        default:
            return answer_failed(kEither20, "no switch err");
    }
}

}  // namespace trtc_adapter

#include "process_face_effect_video_buffer.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effect_process_sample_manager.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_proxy.hpp"
#include "vudo_image_debugger/cache_image_saver_limiting.hpp"
#include "vudo_image_debugger/image_debug_container.hpp"
#include "vudo_image_proto_buffer/context_shared_element_face_enabled_storage.hpp"
#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace {

using command_hub::EffectProcessSampleManager;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_image_debugger::CacheImageSaverLimiting;
using vudo_image_debugger::ImageDebugContainer;
using vudo_image_proto_buffer::FaceCategoryEnum;

using FaceEffectHandler = VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_FACE_VIDEO_DATA);
using HandlerList = std::vector<std::pair<FaceCategoryEnum, FaceEffectHandler*>>;
using SampleList = std::vector<std::pair<FaceCategoryEnum, std::uint64_t>>;

constexpr vudo_base::EntryBody kEntry(
    "plugin_g_command_hub_10_0 process_face_effect_video_buffer error: ");

// The handler of CategoryProtoFaceN: no effect.
std::int32_t plugin_empty_face_process_video_data(const std::uint8_t*, std::size_t,
                                                  const std::uint8_t*, std::uint8_t*, std::size_t,
                                                  std::size_t) {
    return -123;
}

// The face-effect plug-ins of the other kinds, in kind order.
struct FaceKitEntry {
    std::string_view library;
    std::string_view entry;
};
constexpr std::array<FaceKitEntry, 3> kFaceKits = {{
    {"plugin-face-kit-u", "plugin_c_face_kit_u_80_process_video_data"},
    {"plugin-face-kit-b", "plugin_c_face_kit_b_80_process_video_data"},
    {"plugin-face-kit-tn", "plugin_c_face_kit_tn_80_process_video_data"},
}};

// A face-effect plug-in's entry with its own answer, so that a plug-in that failed inside is
// not taken for one that processed the frame (the proxy stub gives 0 whenever the entry was
// called): -1 when the plug-in or the entry cannot be reached, else the entry's result.
template <std::size_t Kit>
std::int32_t face_kit_process_video_data VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_FACE_VIDEO_DATA) {
    const auto call = vudo_base::PluginProxy::resolve<FaceEffectHandler>(
        kFaceKits[Kit].library, kFaceKits[Kit].entry, __FILE__, __LINE__);
    return call ? call->function VUDO_PLUGIN_ARGS(VUDO_PLUGIN_FORM_FACE_VIDEO_DATA) : -1;
}

// Indexed by the kind's number.
constexpr std::array<FaceEffectHandler*, 4> kHandlers = {
    &plugin_empty_face_process_video_data,
    &face_kit_process_video_data<0>,
    &face_kit_process_video_data<1>,
    &face_kit_process_video_data<2>,
};

// The handlers of the enabled kinds, in ascending kind order, from a copy of the setting's map.
vizuzaror_base::Task<CrateResult<HandlerList>> enabled_handlers() {
    const auto storage = vudo_image_proto_buffer::ContextSharedElementFaceEnabledStorage::
        once_cell_element_arc_default();
    vudo_image_proto_buffer::FaceEnabledMap enabled;
    {
        auto map = co_await storage->m_face_enabled_map->read();
        enabled = *map;
    }
    HandlerList handlers;
    for (const auto& [kind, info] : enabled) {
        const auto index = static_cast<std::size_t>(kind);
        if (index < kHandlers.size()) handlers.emplace_back(kind, kHandlers[index]);
    }
    co_return handlers;
}

// The cost samples of one frame, in call order.
vizuzaror_base::Task<CrateResult<void>> record_costs(SampleList samples) {
    const auto manager = EffectProcessSampleManager::once_cell_default_effect_sample_manager();
    for (const auto& [kind, cost] : samples) {
        (void)co_await manager->entry_effect_frame_cost_element(kind, cost);
    }
    co_return CrateResult<void>();
}

bool feature_203_enabled() {
    const auto request = vudo_proto_helpers::ServiceParameterRequestMethod::
        once_cell_service_input_parameter_default();
    return vudo_proto_helpers::ServiceParameterRequestMethod::is_feature_enum_enabled(
        *request, vudo_proto_helpers::FeatureEnum::LiveServiceSaveBFaceRenderCacheImage);
}

// Adds the frame's picture to the container, waiting on the calling thread.
CrateResult<void> add_picture(const ImageDebugContainer& container, const std::uint8_t* pixels,
                              std::size_t length, std::size_t width, std::size_t height) {
    const bool rgba =
        vudo_proto_helpers::PluginLiveClosureProtoExport::get_video_buffer_format_is_rgba();
    auto image = CacheImageSaverLimiting::slice_to_native_img(pixels, length, width, height, rgba);
    if (!image) return std::unexpected(std::move(image).error());
    return vudo_base::block_on_task(container.add_image(*std::move(image)));
}

}  // namespace

std::int32_t plugin_g_command_hub_10_0_process_face_effect_video_buffer(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* source_pixels,
    std::uint8_t* target_pixels, std::size_t width, std::size_t height,
    std::size_t bytes_per_pixel) {
    return kEntry.guarded([&] {
        if (!ident && ident_len != 0) return kEntry.failed_null("ident");
        if (!source_pixels) return kEntry.failed_null("source_pixels");
        if (!target_pixels) return kEntry.failed_null("target_pixels");
        std::size_t length = 0;
        if (__builtin_mul_overflow(width, height, &length) ||
            __builtin_mul_overflow(length, bytes_per_pixel, &length))
            return kEntry.failed(CrateError::from_str(
                VIZ_POS_MSG("frame size overflows: " + std::to_string(width) + " x " +
                            std::to_string(height) + " x " + std::to_string(bytes_per_pixel))));

        // A frame that no effect processed answers with the source frame in the target.
        const auto unprocessed = [&](const CrateError& error) {
            if (target_pixels != source_pixels) std::memmove(target_pixels, source_pixels, length);
            return kEntry.failed(error);
        };
        std::optional<ImageDebugContainer> container;
        if (feature_203_enabled()) {
            container.emplace();
            auto added = add_picture(*container, source_pixels, length, width, height);
            if (!added) return unprocessed(added.error());
        }
        auto handlers = vudo_base::block_on_task(enabled_handlers());
        if (!handlers) return unprocessed(handlers.error());

        std::int64_t outcome = 1;
        SampleList samples;
        for (const auto& [kind, handler] : *handlers) {
            const std::uint64_t before = EffectProcessSampleManager::elapsed_micro_sec_u64();
            const std::int32_t result =
                handler(ident, ident_len, source_pixels, target_pixels, width, height);
            const std::uint64_t after = EffectProcessSampleManager::elapsed_micro_sec_u64();
            outcome = std::min(outcome, std::abs(static_cast<std::int64_t>(result)));
            samples.emplace_back(kind, after - before);
        }
        // A failed start is written to the log and the console as "spawn_future_result error: ".
        auto spawned = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
            record_costs(std::move(samples)));
        if (!spawned)
            return outcome != 0 ? unprocessed(spawned.error()) : kEntry.failed(spawned.error());
        if (outcome != 0)
            return unprocessed(CrateError::from_str(
                VIZ_POS_MSG("process_video_data error: " + std::to_string(outcome))));
        // The merged picture is diagnostics only: its failure leaves the processed frame alone.
        if (container) {
            auto added = add_picture(*container, target_pixels, length, width, height);
            if (added) added = vudo_base::block_on_task(container->save_image());
            if (!added) return kEntry.failed(added.error());
        }
        return 0;
    });
}

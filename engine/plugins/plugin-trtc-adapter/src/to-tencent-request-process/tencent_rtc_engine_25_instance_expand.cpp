// Command 25: a root's instances created (up to the instance bound), deleted by index from the
// highest, or listed.

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "tencent_answers.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace instance_expand_either_data_request = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_request::instance_expand_either_data_request;

namespace tencent_command_25 {
namespace {

using vudo_base::set_proto_closure;

// The most instances one engine may have after an expansion: "--tencent-live-instance-bound=",
// 64 when absent. Each instance runs threads of its own, so an unbounded expansion would create
// instances until the process has no threads left.
std::uint64_t instance_bound() {
    static const std::uint64_t bound =
        vizuzaror_base::ProgramInput::filter_from_input_prefix_usize("tencent-live-instance-bound")
            .value_or(64);
    return bound;
}

using Response25 = ToTencentLive25InstanceExpandResponse;
constexpr auto kEither25 = &Response25::to_tencent_live_response_either_state_data_25;

RequestEnginePointer engine_pointer_info(std::uint64_t engine_pointer, std::uint64_t index) {
    RequestEnginePointer info;
    info.engine_pointer = engine_pointer;
    info.instance_index = static_cast<std::uint32_t>(index);
    return info;
}

}  // namespace
}  // namespace tencent_command_25

ToTencentLive25InstanceExpandResponse TencentRtcEngine::c_tencent_25_instance_expand(
    const ToTencentLive25InstanceExpandRequest& request) {
    using namespace tencent_command_25;
    const auto& either = request.instance_expand_either_data_request;
    if (!either) return answer_failed(kEither25, "INSTANCE_EXPAND_EITHER_DATA_REQUEST_NOT_SET err");
    if (request.holds_empty_command_either_field_data())
        return answer_failed(kEither25, "kEmptyCommandEitherFieldData err");
    TencentRtcEngine* root = find_engine(request.engine_pointer);
    if (!root)
        return answer_failed(
            kEither25,
            fmt::format("engine pointer is no engine of this process: {}", request.engine_pointer));
    void* manager = root->m_instance_manager;
    Response25 response;
    auto& success = answer_success(response, kEither25);
    switch (either->index()) {
        case 1: {
            const std::uint32_t expand_size =
                std::get<instance_expand_either_data_request::InstanceExpandRequest10Data>(*either)
                    .value.expand_size;
            // An engine without instances lists nothing: its list answers -1004.
            ShipElementVector listed;
            (void)plugin_g_trtc_adapter_20_4_manager_list_instance(
                manager, &listed, &set_proto_closure<ShipElementVector>);
            const std::uint64_t existing = listed.element_vector_usize.size();
            if (existing + expand_size > instance_bound())
                return answer_failed(
                    kEither25,
                    fmt::format("instance expand err: {} instances and {} more pass the bound of "
                                "{} instances (tencent-live-instance-bound)",
                                existing, expand_size, instance_bound()));
            auto& created = success.emplace_instance_expand_response_10_data();
            for (std::uint32_t n = 0; n < expand_size; ++n) {
                std::uint64_t index = 0;
                const std::int32_t code =
                    plugin_g_trtc_adapter_20_1_manager_create_instance(manager, &index, root);
                if (code != 0)
                    return answer_failed(
                        kEither25,
                        fmt::format("plugin_g_trtc_adapter_20_1_manager_create_instance err: {}",
                                    code));
                created.expand_result_list.push_back(
                    engine_pointer_info(request.engine_pointer, index));
            }
            return response;
        }
        case 2: {
            auto& deleted = success.emplace_instance_delete_response_11_data();
            std::vector<std::uint32_t> indexes =
                std::get<instance_expand_either_data_request::InstanceDeleteRequest11Data>(*either)
                    .value.delete_index;
            std::ranges::sort(indexes);
            std::ranges::reverse(indexes);
            for (const std::uint32_t index : indexes) {
                TencentLiveLogger::print_tencent_log_string_info(
                    fmt::format("kInstanceDeleteRequest11Data removing: {}", index));
                const std::int32_t code =
                    plugin_g_trtc_adapter_20_3_manager_drop_instance(manager, index);
                if (code != 0)
                    return answer_failed(
                        kEither25,
                        fmt::format("plugin_g_trtc_adapter_20_3 manager_drop_instance err: {}",
                                    code));
                deleted.delete_result_list.push_back(index);
            }
            return response;
        }
        case 3: {
            auto& status = success.emplace_instance_status_response_12_data();
            ShipElementVector listed;
            const std::int32_t code = plugin_g_trtc_adapter_20_4_manager_list_instance(
                manager, &listed, &set_proto_closure<ShipElementVector>);
            if (code != 0)
                return answer_failed(
                    kEither25,
                    fmt::format("plugin_g_trtc_adapter_20_4_manager_list_instance err: {}", code));
            for (const std::uint64_t index : listed.element_vector_usize)
                status.status_result_list.push_back(
                    engine_pointer_info(request.engine_pointer, index));
            return response;
        }
        default:
            return answer_failed(kEither25, "not expect logic");
    }
}

}  // namespace trtc_adapter

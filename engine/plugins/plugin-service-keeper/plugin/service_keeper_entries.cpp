// The service keeper's C entries: the service manager's requests from its hub client, and the
// launch of a wrapped request over that client, blocking or through a handle. No exception leaves
// an entry; a failure is logged after the entry's name and answered with -1, leaving the answer
// slot as it was.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "example_launch_udp_client_11_processing.hpp"
#include "launch_wrapped_request.hpp"
#include "service_manager_online.hpp"
#include "service_manager_request.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_declaration.hpp"

using service_keeper::ReceivedFuture;
using service_keeper::ReceivedWrapper;
using service_keeper::SendWrapper;
using vudo_base::EntryBody;

VUDO_DECLARE_PLUGIN(service_keeper)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_service_keeper_11_0_process_to_native_service_manager_request
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    constexpr EntryBody entry(
        "plugin_g_service_keeper_11_0_process_to_native_service_manager_request error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        if (!request && request_len != 0) return entry.failed_null("request");
        // Runs to its end on this library's runtime; the launch of a warm-up waits for its exit.
        const auto answer = vudo_base::block_on_task(service_keeper::answer_service_manager_request(
            std::span<const std::uint8_t>(request, request_len)));
        if (!answer) return entry.failed(answer.error());
        const std::vector<std::uint8_t> bytes = answer->encode_to_vec();
        const std::int32_t accepted = reply(ctx, bytes.data(), bytes.size());
        if (accepted != 0)
            return entry.failed(VIZ_ERR("i_set_proto_closure error: " + std::to_string(accepted)));
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_service_keeper_11_2_launch_wrapped_request_future
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE) {
    constexpr EntryBody entry("plugin_g_service_keeper_11_2_launch_wrapped_request_future error: ");
    return entry.guarded([&] {
        if (!request_slot) return entry.failed_null("request slot");
        if (!response_slot) return entry.failed_null("handle slot");
        auto request = service_keeper::take_checked_request(
            *static_cast<std::optional<SendWrapper>*>(request_slot), target_client_type);
        if (!request) return entry.failed(request.error());
        // A handle that the slot held before is dropped, which calls its exchange off.
        *static_cast<std::optional<ReceivedFuture>*>(response_slot) =
            service_keeper::launch_future(std::move(*request), target_client_type);
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_service_keeper_11_3_launch_wrapped_request_blocking
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE) {
    constexpr EntryBody entry(
        "plugin_g_service_keeper_11_3_launch_wrapped_request_blocking error: ");
    return entry.guarded([&] {
        if (!request_slot) return entry.failed_null("request slot");
        if (!response_slot) return entry.failed_null("answer slot");
        auto request = service_keeper::take_checked_request(
            *static_cast<std::optional<SendWrapper>*>(request_slot), target_client_type);
        if (!request) return entry.failed(request.error());
        auto answer = service_keeper::launch_blocking(std::move(*request), target_client_type);
        if (!answer) return entry.failed(answer.error());
        *static_cast<std::optional<ReceivedWrapper>*>(response_slot) = std::move(*answer);
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_service_keeper_13_1_service_manager_check_self_online
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_NO_ARGUMENTS) {
    return plugin_g_service_keeper_13_1_service_manager_check_self_online();
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_service_keeper_12_0_udp_client_example_process_download
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_NO_ARGUMENTS) {
    return plugin_g_service_keeper_12_0_udp_client_example_process_download();
}

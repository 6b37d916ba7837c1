// The face-effect manager's exports: the manager and its two handles (10), requests queued for
// the context thread and their answers taken back (11, 12, 18), the polling task (12_3), the
// context thread's loop (13) and the dock icon (19).
#include "dock_icon/activation_policy.hpp"
#include "export_guard.hpp"
#include "ipc_addon/face/face_manager_main_thread.hpp"
#include "ipc_addon/handles/addon_handles.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_base/entry_body.hpp"

namespace {

using ipc_addon::FaceBodyClosure;
using ipc_addon::FaceChannelDataRequest;
using ipc_addon::FaceManagerHandle;
using ipc_addon::FaceRequestSenderHandle;
using ipc_addon::FaceResponseMapHandle;
using vizuzaror_base::CrateResult;
using Managers = ipc_addon::AddonHandles<FaceManagerHandle>;
using Senders = ipc_addon::AddonHandles<FaceRequestSenderHandle>;
using AnswerMaps = ipc_addon::AddonHandles<FaceResponseMapHandle>;

std::int32_t failed(std::string_view entry, const vizuzaror_base::CrateError& error) {
    VIZ_LOG_ERROR("{} error: {}", entry, error.detailed());
    return -1;
}

std::shared_ptr<const FaceBodyClosure> closure_of(ipc_addon::FaceBodyCallback callback) {
    return std::make_shared<const FaceBodyClosure>(FaceBodyClosure{callback});
}

std::int32_t send_request(std::string_view entry, void* sender, FaceChannelDataRequest request,
                          bool has_callback) {
    auto handle = Senders::look_up_ref(sender);
    if (!handle) return failed(entry, handle.error());
    if (!has_callback) return failed(entry, VIZ_ERR("callback is null"));
    if (auto sent = handle->get().m_sender.send(std::move(request)); !sent)
        return failed(entry, VIZ_ERR("send error: channel closed"));
    return 0;
}

template <class Kind>
std::int32_t receive_answer(std::string_view entry, void* answer_map) {
    auto handle = AnswerMaps::look_up_ref(answer_map);
    if (!handle) return failed(entry, handle.error());
    auto answer = vudo_base::block_on_task(
        ipc_addon::pick_response_receiver(handle->get().m_map, ipc_addon::category_key_of<Kind>()));
    return answer ? *answer : failed(entry, answer.error());
}

vizuzaror_base::Task<CrateResult<void>> poll_forever(
    ipc_addon::FaceRequestSender sender, std::shared_ptr<ipc_addon::FaceAnswerMap> map,
    ipc_addon::FaceChannelDataRequestPollEvent request, std::uint64_t interval_micros) {
    const std::string key =
        ipc_addon::category_key_of<ipc_addon::FaceChannelDataRequestPollEvent>();
    for (;;) {
        if (auto sent = sender.send(request); !sent) {
            VIZ_LOG_ERROR("send error: channel closed");
        } else if (auto answer = co_await ipc_addon::pick_response_receiver(map, key); !answer) {
            VIZ_LOG_ERROR("{}", answer.error().detailed());
        }
        auto slept = co_await vizuzaror_future_running::CrossedAsyncSleep::pause_from_duration(
            vizuzaror_future_running::CrossedDuration::from_micros(interval_micros));
        if (!slept) VIZ_LOG_ERROR("{}", slept.error().detailed());
    }
}

}  // namespace

IPC_ADDON_EXPORT void* face_export_10_manager_alloc(void** o_request_sender,
                                                    void** o_response_map) {
    return ipc_addon::guarded<void*>("face_export_10_manager_alloc", nullptr, [&]() -> void* {
        ipc_addon::FaceManagerMainThread manager = ipc_addon::FaceManagerMainThread::create();
        if (o_request_sender)
            *o_request_sender = Senders::issue(FaceRequestSenderHandle{*manager.m_request_sender});
        if (o_response_map)
            *o_response_map = AnswerMaps::issue(FaceResponseMapHandle{manager.m_answer_map});
        return Managers::issue(FaceManagerHandle{std::move(manager)});
    });
}

IPC_ADDON_EXPORT int32_t face_export_11_0_manager_send_frame(
    void* i_sender, uint64_t i_body, ipc_addon_face_body_closure i_closure) {
    constexpr std::string_view entry = "face_export_11_0_manager_send_frame";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        return send_request(
            entry, i_sender,
            ipc_addon::FaceChannelDataRequestRenderFrame{i_body, closure_of(i_closure)},
            i_closure != nullptr);
    });
}

IPC_ADDON_EXPORT int32_t face_export_11_1_manager_receive_frame(void* i_response_map) {
    constexpr std::string_view entry = "face_export_11_1_manager_receive_frame";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        return receive_answer<ipc_addon::FaceChannelDataRequestRenderFrame>(entry, i_response_map);
    });
}

IPC_ADDON_EXPORT int32_t face_export_12_0_manager_send_bind_item(
    void* i_sender, uint64_t i_body, ipc_addon_face_body_closure i_closure) {
    constexpr std::string_view entry = "face_export_12_0_manager_send_bind_item";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        return send_request(
            entry, i_sender,
            ipc_addon::FaceChannelDataRequestBindItemRequest{i_body, closure_of(i_closure)},
            i_closure != nullptr);
    });
}

IPC_ADDON_EXPORT int32_t face_export_12_1_manager_receive_bind_item(void* i_response_map) {
    constexpr std::string_view entry = "face_export_12_1_manager_receive_bind_item";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        return receive_answer<ipc_addon::FaceChannelDataRequestBindItemRequest>(entry,
                                                                                i_response_map);
    });
}

IPC_ADDON_EXPORT int32_t face_export_18_0_manager_send_init_parameter(
    void* i_sender, uint64_t i_body, ipc_addon_face_body_closure i_init,
    ipc_addon_face_switch_closure i_switch) {
    constexpr std::string_view entry = "face_export_18_0_manager_send_init_parameter";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        ipc_addon::FaceChannelDataRequestInitRequest request{i_body, closure_of(i_init), i_switch};
        VIZ_LOG_INFO("begin to send request: {}", request.debug_message());
        return send_request(entry, i_sender, std::move(request),
                            i_init != nullptr && i_switch != nullptr);
    });
}

IPC_ADDON_EXPORT int32_t face_export_18_1_manager_receive_init_parameter(void* i_response_map) {
    constexpr std::string_view entry = "face_export_18_1_manager_receive_init_parameter";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        return receive_answer<ipc_addon::FaceChannelDataRequestInitRequest>(entry, i_response_map);
    });
}

IPC_ADDON_EXPORT int32_t face_export_12_3_manager_send_receive_poll_event(
    void* i_sender, void* i_response_map, uint64_t i_body, ipc_addon_face_body_closure i_closure,
    uint64_t i_interval_micro_sec) {
    constexpr std::string_view entry = "face_export_12_3_manager_send_receive_poll_event";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        auto sender = Senders::look_up_ref(i_sender);
        if (!sender) return failed(entry, sender.error());
        auto map = AnswerMaps::look_up_ref(i_response_map);
        if (!map) return failed(entry, map.error());
        if (i_closure == nullptr) return failed(entry, VIZ_ERR("callback is null"));
        ipc_addon::FaceChannelDataRequestPollEvent request{
            std::make_shared<const std::uint64_t>(i_body), closure_of(i_closure)};
        // No final wait waits for it: the task polls for the life of the process.
        auto started = vizuzaror_future_running::ConstRunTime10::base_spawn_pause_10(poll_forever(
            sender->get().m_sender, map->get().m_map, std::move(request), i_interval_micro_sec));
        return started ? 0 : failed(entry, started.error());
    });
}

IPC_ADDON_EXPORT int32_t face_export_13_manager_block_local_render(void* i_manager) {
    constexpr std::string_view entry = "face_export_13_manager_block_local_render";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        auto handle = Managers::look_up_ref(i_manager);
        if (!handle) return failed(entry, handle.error());
        const ipc_addon::FaceManagerMainThread manager = handle->get().m_manager;
        manager.block_render_main_thread_init();
        auto ended = manager.block_render_main_thread();
        if (!ended) return failed(entry, ended.error());
        VIZ_LOG_INFO("face_export_13_manager_block_local_render block_render_main_thread finished");
        return 0;
    });
}

IPC_ADDON_EXPORT int32_t face_export_19_manager_hide_dock_icon(void) {
    return ipc_addon::guarded<int32_t>("face_export_19_manager_hide_dock_icon", -1, [] {
        return dock_icon::set_activation_policy(dock_icon::kActivationPolicyProhibited) == 0 ? 0
                                                                                             : -1;
    });
}

#pragma once
// The C-callable face of the main-thread channel: send a Basic initialisation and wait for its
// answer through a response handle, start the once-per-process event poll, and hand the calling
// thread over to the receive loop. All work on the process's channel from the registry.

#include <atomic>
#include <cstdint>

#include "vudo_image_debugger/face_channel_system/channel_main_thread.hpp"

namespace vudo_image_debugger {

// Called with the opaque pointer that came with it; 0 is success.
using CommandLoopCallback = std::int32_t (*)(void*);

// What a response handle holds: the answer receiver of one request.
struct CommandLoopResponse {
    static constexpr std::string_view kFullTypeName =
        VUDO_FACE_CHANNEL_MODULE "command_loop_export::CommandLoopResponse";
    ThreadCommandReplyReceiver receiver;
};

struct CommandLoopExport {
    // Only the first start of the poll in a process starts a task.
    static std::atomic<bool> ATOMIC_HAS_NOT_INIT;

    // 0 and a response handle in *response_slot; -1 when sending fails or the slot is null.
    static std::int32_t command_context_loop_40_0_command_send_basic_init(
        void* opaque, CommandLoopCallback init, CommandLoopCallback make_current,
        void** response_slot);
    // 0 when the poll task runs (started now or before); -1 when it could not be spawned.
    static std::int32_t command_context_loop_40_1_manager_send_receive_poll_event(
        void* opaque, CommandLoopCallback poll, std::uint64_t interval_micros);
    // The answer of the request behind the handle, which is freed; -1 on failure.
    static std::int32_t command_context_loop_40_2_command_receive_response(void* response);
    // 40_2 with a deadline: -1 when no answer came within the micro-seconds given. The request
    // stays queued and still runs once a loop takes it; its late answer is dropped.
    static std::int32_t command_context_loop_40_2_command_receive_response_within(
        void* response, std::uint64_t deadline_micros);
    // Runs the receive loop on the calling thread; returns only if the loop ever ends.
    static std::int32_t command_main_loop_12_manager_block_local_render();

    // Waits for the one answer of a request; "empty_text" names a closed answer queue.
    static vizuzaror_base::Task<CrateResult<std::int32_t>> receive_answer(
        ThreadCommandReplyReceiver receiver, std::string empty_text);
};

}  // namespace vudo_image_debugger

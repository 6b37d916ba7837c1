#pragma once
// The face-effect manager: one unbounded request queue into the thread that owns the drawing
// context and one unbounded int32 answer queue per request kind back out of it. The context
// thread gives itself to the manager (block_render_main_thread_init until an init request
// succeeds, then block_render_main_thread for good) and runs every callback; any other thread
// queues a request and later takes the oldest answer of its kind. Answers are not matched to
// requests: a caller pairs each send with one receive of the same kind, in order. A copy of the
// manager shares all eight members.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ipc_addon/face/face_channel_request.hpp"
#include "ipc_addon/face/face_manager_item_info.hpp"
#include "ipc_addon/messages/shared_memory_messages.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

using vizuzaror_base::CrateResult;

using FaceRequestSender = vizuzaror_base::UnboundedSender<FaceChannelDataRequest>;

// One kind's answers: the sending side and the receiving side behind its own lock.
struct FaceAnswerChannel {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_manager_main_thread::FaceAnswerChannel";
    vizuzaror_base::UnboundedSender<std::int32_t> m_sender;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<vizuzaror_base::UnboundedReceiver<std::int32_t>>>
        m_receiver;
};
using FaceAnswerMap =
    vizuzaror_base::AsyncRwLock<std::unordered_map<std::string, FaceAnswerChannel>>;

struct FaceManagerMainThread {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_manager_main_thread::FaceManagerMainThread";

    // 1: the context-switch callback of the successful init, empty until then.
    std::shared_ptr<std::atomic<FaceSwitchCallback>> m_context_switch;
    // 2: the thread on which the context was last made current, 0 at first.
    std::shared_ptr<std::atomic<std::uint64_t>> m_last_context_thread;
    // 3: the shared-memory channel the face effect applies to.
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::optional<IpcSharedMemoryIdent>>>
        m_face_ability;
    // 4, 5: the request queue; the receiver is taken for writing while receiving.
    std::shared_ptr<FaceRequestSender> m_request_sender;
    std::shared_ptr<
        vizuzaror_base::AsyncRwLock<vizuzaror_base::UnboundedReceiver<FaceChannelDataRequest>>>
        m_request_receiver;
    // 6: one answer channel per category key.
    std::shared_ptr<FaceAnswerMap> m_answer_map;
    // 7: the face items.
    std::shared_ptr<vizuzaror_base::AsyncRwLock<FaceManagerItemInfo>> m_item_table;
    // 8: bytes by channel identity; created empty, no entry reads or writes it.
    std::shared_ptr<
        vizuzaror_base::AsyncRwLock<std::map<IpcSharedMemoryIdent, std::vector<std::uint8_t>>>>
        m_memory_bytes;

    // A manager without a context, with one answer channel for each kind.
    static FaceManagerMainThread create();

    // Makes the context current on the calling thread when another thread had it last.
    std::int32_t context_switch() const;
    // Runs one request on the calling thread; -3 for frames, bind items and polls before a
    // successful init, and for a second init.
    std::int32_t process_request(const FaceChannelDataRequest& request) const;

    // Receives one request, runs it and sends its answer under its kind.
    vizuzaror_base::Task<CrateResult<void>> serve_one_request() const;
    // The two phases of the context thread's loop, on the calling thread: requests one at a
    // time until an init succeeds, then one loop for good.
    void block_render_main_thread_init() const;
    CrateResult<void> block_render_main_thread() const;
};

// The answer sender of the key, a new channel made for a missing key.
vizuzaror_base::Task<vizuzaror_base::UnboundedSender<std::int32_t>> pick_response_sender(
    std::shared_ptr<FaceAnswerMap> map, std::string key);
// The next answer of the key; a missing key or a closed channel is an error.
vizuzaror_base::Task<CrateResult<std::int32_t>> pick_response_receiver(
    std::shared_ptr<FaceAnswerMap> map, std::string key);

// What the handles of face_export_10 hold.
struct FaceManagerHandle {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_manager_main_thread::FaceManagerHandle";
    FaceManagerMainThread m_manager;
};
struct FaceRequestSenderHandle {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_manager_main_thread::FaceRequestSenderHandle";
    FaceRequestSender m_sender;
};
struct FaceResponseMapHandle {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_manager_main_thread::FaceResponseMapHandle";
    std::shared_ptr<FaceAnswerMap> m_map;
};

}  // namespace ipc_addon

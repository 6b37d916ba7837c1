#pragma once
// The main-thread command channel: any thread queues a request and gets a receiver of its i32
// answer; the thread that runs the receive loop takes the requests in queue order, makes the
// contexts each one needs current (the category cells registered by Init requests) and runs
// its body. One channel per process, in the registry, so every library that carries this code
// reaches the same queue and the same cells. Copies of the channel are the same channel.

#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vudo_image_debugger/face_channel_system/thread_command_cell.hpp"

namespace vudo_image_debugger {

// The debug text of a send that the closed queue refused.
inline constexpr std::string_view kRefusedSendText = "SendError { .. }";

// The requester's side of one answer: wait on the write lock, then receive one value.
using ThreadCommandReplyReceiver =
    std::shared_ptr<vizuzaror_base::AsyncRwLock<vizuzaror_base::UnboundedReceiver<std::int32_t>>>;

struct ThreadCommandMessage {
    static constexpr std::string_view kFullTypeName =
        VUDO_FACE_CHANNEL_MODULE "channel_main_thread::ThreadCommandMessage";

    vizuzaror_base::UnboundedSender<std::int32_t> reply_sender;
    FaceChannelDataEnumRequest request;
};

class ThreadCommandSender {
  public:
    explicit ThreadCommandSender(vizuzaror_base::UnboundedSender<ThreadCommandMessage> sender)
        : sender_(std::move(sender)) {}

    // Queues the request; never waits. Fails only when the receive side is gone.
    CrateResult<ThreadCommandReplyReceiver> send_command(FaceChannelDataEnumRequest request) const;

  private:
    // Sending needs no exclusive access: copies of the sender feed one queue.
    mutable vizuzaror_base::UnboundedSender<ThreadCommandMessage> sender_;
};

class ChannelMainThread {
  public:
    static constexpr std::string_view kFullTypeName =
        VUDO_FACE_CHANNEL_MODULE "channel_main_thread::ChannelMainThread";

    // No cells and a new message queue.
    ChannelMainThread();

    const ThreadCommandSender& sender() const { return *sender_; }

    // The receive loop: one pass after the other, for ever; a failed pass is logged.
    vizuzaror_base::Task<CrateResult<void>> block_channel_thread_async() const;
    // One pass: waits for the next message, runs it on the calling thread and answers it.
    vizuzaror_base::Task<CrateResult<void>> receive_process_one() const;

    // Runs the request on the calling thread: Init registration, context switches, body.
    CrateResult<std::int32_t> process_request(const FaceChannelDataEnumRequest& request) const;
    // Registers the category's cell; a category already there keeps its first cell.
    CrateResult<void> insert_cell_category(ChannelThreadCategory category,
                                           SwitchClosure switch_closure) const;
    // Makes the contexts of the categories current in list order; fails on the first
    // category without a cell before switching anything.
    CrateResult<void> check_and_switch(std::span<const ChannelThreadCategory> categories) const;

  private:
    using CellMap = std::map<ChannelThreadCategory, ThreadCommandCell>;
    using MessageReceiver = vizuzaror_base::UnboundedReceiver<ThreadCommandMessage>;

    std::shared_ptr<vizuzaror_base::AsyncRwLock<CellMap>> cell_map_;
    std::shared_ptr<const ThreadCommandSender> sender_;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<MessageReceiver>> receiver_;
};

// The process's channel, from the registry.
struct CommandMainLoopWrapper {
    static std::shared_ptr<ChannelMainThread> default_manager();
    static ThreadCommandSender default_sender();
};

}  // namespace vudo_image_debugger

// Sending, the receive loop and the processing of one request of the main-thread channel.

#include "vudo_image_debugger/face_channel_system/channel_main_thread.hpp"

#include <optional>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace vudo_image_debugger {

namespace {

using vizuzaror_base::Task;
using vizuzaror_future_running::ConstRunTimeNative;

// The info prefix of an arriving Init request of each category.
std::string_view init_receive_prefix(ChannelThreadCategory category) {
    switch (category) {
        case ChannelThreadCategory::Basic:
            return "ChannelMainThread InitBasicRequest receive: ";
        case ChannelThreadCategory::UFace:
            return "ChannelMainThread InitUFaceRequest receive: ";
        case ChannelThreadCategory::BFace:
            return "ChannelMainThread InitBFaceRequest receive: ";
        case ChannelThreadCategory::TFace:
            return "ChannelMainThread InitTFaceRequest receive: ";
    }
    return "ChannelMainThread InitBasicRequest receive: ";
}

}  // namespace

CrateResult<ThreadCommandReplyReceiver> ThreadCommandSender::send_command(
    FaceChannelDataEnumRequest request) const {
    auto [reply_sender, reply_receiver] = vizuzaror_base::unbounded_channel<std::int32_t>();
    auto sent = sender_.send(ThreadCommandMessage{std::move(reply_sender), std::move(request)});
    if (!sent) {
        return std::unexpected(
            VIZ_ERR("face command send error: " + std::string(kRefusedSendText)));
    }
    return std::make_shared<
        vizuzaror_base::AsyncRwLock<vizuzaror_base::UnboundedReceiver<std::int32_t>>>(
        std::move(reply_receiver));
}

ChannelMainThread::ChannelMainThread()
    : cell_map_(std::make_shared<vizuzaror_base::AsyncRwLock<CellMap>>()) {
    auto [sender, receiver] = vizuzaror_base::unbounded_channel<ThreadCommandMessage>();
    sender_ = std::make_shared<const ThreadCommandSender>(std::move(sender));
    receiver_ = std::make_shared<vizuzaror_base::AsyncRwLock<MessageReceiver>>(std::move(receiver));
}

Task<CrateResult<void>> ChannelMainThread::receive_process_one() const {
    std::optional<ThreadCommandMessage> next;
    {
        // The lock is held only while waiting, never while the request runs.
        auto guard = co_await receiver_->write();
        next = co_await guard->recv();
    }
    auto message = vizuzaror_base::value_unwrap_position(std::move(next));
    if (!message) co_return std::unexpected(std::move(message).error());
    std::int32_t result = 0;
    if (auto processed = process_request(message->request); processed) {
        result = *processed;
    } else {
        VIZ_LOG_ERROR("process_request error: {}", processed.error().compact());
        result = processed.error().to_signed_integer();
    }
    // The answer's sender goes with the message, so a second wait on the answer ends empty.
    auto answered = message->reply_sender.send(result);
    if (!answered) co_return std::unexpected(VIZ_ERR(std::string(kRefusedSendText)));
    co_return CrateResult<void>{};
}

Task<CrateResult<void>> ChannelMainThread::block_channel_thread_async() const {
    for (;;) {
        auto pass = co_await receive_process_one();
        if (!pass) {
            VIZ_LOG_ERROR("block_channel_thread_async async error: {}", pass.error().compact());
        }
    }
}

CrateResult<std::int32_t> ChannelMainThread::process_request(
    const FaceChannelDataEnumRequest& request) const {
    return std::visit(
        [this](const auto& payload) -> CrateResult<std::int32_t> {
            using Payload = std::decay_t<decltype(payload)>;
            constexpr ChannelThreadCategory category = Payload::kCategory;
            if constexpr (Payload::kInit) {
                VIZ_LOG_INFO("{}{}", init_receive_prefix(category),
                             TraitThreadChannelRequest::debug_message(payload));
                auto inserted = insert_cell_category(category, payload.switch_closure);
                if (!inserted) return std::unexpected(std::move(inserted).error());
            }
            std::vector<ChannelThreadCategory> categories = dependency(category);
            categories.push_back(category);
            auto switched = check_and_switch(categories);
            if (!switched) return std::unexpected(std::move(switched).error());
            return (*payload.body_closure)(*payload.body_pointer);
        },
        request);
}

CrateResult<void> ChannelMainThread::insert_cell_category(ChannelThreadCategory category,
                                                          SwitchClosure switch_closure) const {
    ThreadCommandCell cell =
        ThreadCommandCell::from_category_closure(category, std::move(switch_closure));
    auto map = cell_map_;
    return ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future([](std::shared_ptr<vizuzaror_base::AsyncRwLock<CellMap>> map,
                                      ThreadCommandCell cell) -> Task<CrateResult<void>> {
            auto guard = co_await map->write();
            const ChannelThreadCategory category = cell.category();
            if (!guard->try_emplace(category, std::move(cell)).second) {
                VIZ_LOG_ERROR("{}", VIZ_ERR("key already exists: " +
                                            std::string(channel_thread_category_name(category)))
                                        .compact());
            }
            co_return CrateResult<void>{};
        }(std::move(map), std::move(cell))));
}

CrateResult<void> ChannelMainThread::check_and_switch(
    std::span<const ChannelThreadCategory> categories) const {
    std::vector<ChannelThreadCategory> wanted(categories.begin(), categories.end());
    auto cells = ConstRunTimeNative::block_on_future<std::vector<ThreadCommandCell>>(
        vizuzaror_base::box_future([](std::shared_ptr<vizuzaror_base::AsyncRwLock<CellMap>> map,
                                      std::vector<ChannelThreadCategory> wanted)
                                       -> Task<CrateResult<std::vector<ThreadCommandCell>>> {
            auto guard = co_await map->read();
            std::vector<ThreadCommandCell> found;
            for (const ChannelThreadCategory category : wanted) {
                auto at = guard->find(category);
                if (at == guard->end()) {
                    co_return std::unexpected(
                        VIZ_ERR(std::string(channel_thread_category_name(category)) + " not found")
                            .err_back(vizuzaror_base::value_unwrap_position(
                                          std::optional<ThreadCommandCell>())
                                          .error()));
                }
                found.push_back(at->second);
            }
            co_return found;
        }(cell_map_, std::move(wanted))));
    if (!cells) return std::unexpected(std::move(cells).error());
    // No callable runs under the map's lock.
    for (const ThreadCommandCell& cell : *cells) {
        auto switched = cell.context_switch();
        if (!switched) return switched;
    }
    return {};
}

std::shared_ptr<ChannelMainThread> CommandMainLoopWrapper::default_manager() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ChannelMainThread>(
        [] { return ChannelMainThread{}; });
}

ThreadCommandSender CommandMainLoopWrapper::default_sender() { return default_manager()->sender(); }

}  // namespace vudo_image_debugger

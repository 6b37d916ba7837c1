#include "ipc_addon/face/face_manager_main_thread.hpp"

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_base/entry_body.hpp"

// The request as the empty-value error of a closed queue names it.
template <>
struct vizuzaror_base::TypeNameOf<ipc_addon::FaceChannelDataRequest> {
    static std::string full_name() {
        return "ipc_addon::face::face_channel_request::FaceChannelDataRequest";
    }
};

namespace ipc_addon {

namespace {

using vizuzaror_base::AsyncRwLock;
using vizuzaror_base::Task;

// A number of the calling thread, never 0 (the "no thread yet" of the last context thread).
std::uint64_t current_thread_number() {
    static std::atomic<std::uint64_t> next{1};
    thread_local const std::uint64_t number = next.fetch_add(1);
    return number;
}

FaceAnswerChannel new_answer_channel() {
    auto [sender, receiver] = vizuzaror_base::unbounded_channel<std::int32_t>();
    return FaceAnswerChannel{
        std::move(sender),
        std::make_shared<AsyncRwLock<vizuzaror_base::UnboundedReceiver<std::int32_t>>>(
            std::move(receiver))};
}

template <class Kind>
std::int32_t common_call_closure(const Kind& request, const FaceManagerMainThread& manager) {
    if (manager.m_context_switch->load() == nullptr) return -3;
    if (const std::int32_t switched = manager.context_switch(); switched != 0) return switched;
    return request.body_closure->m_callback(request.body_pointer);
}

}  // namespace

FaceManagerMainThread FaceManagerMainThread::create() {
    auto [sender, receiver] = vizuzaror_base::unbounded_channel<FaceChannelDataRequest>();
    std::unordered_map<std::string, FaceAnswerChannel> answers;
    answers.emplace(category_key_of<FaceChannelDataRequestInitRequest>(), new_answer_channel());
    answers.emplace(category_key_of<FaceChannelDataRequestRenderFrame>(), new_answer_channel());
    answers.emplace(category_key_of<FaceChannelDataRequestBindItemRequest>(), new_answer_channel());
    answers.emplace(category_key_of<FaceChannelDataRequestPollEvent>(), new_answer_channel());
    return FaceManagerMainThread{
        std::make_shared<std::atomic<FaceSwitchCallback>>(nullptr),
        std::make_shared<std::atomic<std::uint64_t>>(0),
        std::make_shared<AsyncRwLock<std::optional<IpcSharedMemoryIdent>>>(),
        std::make_shared<FaceRequestSender>(std::move(sender)),
        std::make_shared<AsyncRwLock<vizuzaror_base::UnboundedReceiver<FaceChannelDataRequest>>>(
            std::move(receiver)),
        std::make_shared<FaceAnswerMap>(std::move(answers)),
        std::make_shared<AsyncRwLock<FaceManagerItemInfo>>(),
        std::make_shared<AsyncRwLock<std::map<IpcSharedMemoryIdent, std::vector<std::uint8_t>>>>()};
}

std::int32_t FaceManagerMainThread::context_switch() const {
    const std::uint64_t last = m_last_context_thread->load();
    const std::uint64_t current = current_thread_number();
    VIZ_LOG_TRACE("context_switch last: {}, current: {}", last, current);
    if (last == current) return 0;
    VIZ_LOG_INFO("context_switch_changed last: {}, current: {}", last, current);
    const std::int32_t result = m_context_switch->load()();
    if (result == 0) m_last_context_thread->store(current);
    return result;
}

std::int32_t FaceManagerMainThread::process_request(const FaceChannelDataRequest& request) const {
    if (const auto* init = std::get_if<FaceChannelDataRequestInitRequest>(&request)) {
        VIZ_LOG_INFO("block_render_main_thread InitRequest receive: {}", init->debug_message());
        if (m_context_switch->load() != nullptr) {
            VIZ_LOG_INFO("block_render_main_thread InitRequest already init");
            return -3;
        }
        const std::int32_t result = init->body_closure->m_callback(init->body_pointer);
        VIZ_LOG_INFO("block_render_main_thread InitRequest result: {}", result);
        if (result == 0) m_context_switch->exchange(init->context_switch);
        return result;
    }
    if (const auto* poll = std::get_if<FaceChannelDataRequestPollEvent>(&request)) {
        if (m_context_switch->load() == nullptr) return -3;
        if (const std::int32_t switched = context_switch(); switched != 0) return switched;
        return poll->body_closure->m_callback(*poll->body_pointer);
    }
    if (const auto* frame = std::get_if<FaceChannelDataRequestRenderFrame>(&request))
        return common_call_closure(*frame, *this);
    return common_call_closure(std::get<FaceChannelDataRequestBindItemRequest>(request), *this);
}

Task<CrateResult<void>> FaceManagerMainThread::serve_one_request() const {
    std::optional<FaceChannelDataRequest> request;
    {
        auto receiver = co_await m_request_receiver->write();
        request = co_await receiver->recv();
    }
    if (!request) {
        auto missing =
            vizuzaror_base::value_unwrap_position(std::optional<FaceChannelDataRequest>());
        co_return std::unexpected(std::move(missing).error());
    }
    const std::string key = category_key(*request);
    const std::int32_t answer = process_request(*request);
    auto sender = co_await pick_response_sender(m_answer_map, key);
    if (auto sent = sender.send(answer); !sent)
        co_return std::unexpected(VIZ_ERR("send error: " + std::to_string(sent.error())));
    co_return CrateResult<void>{};
}

void FaceManagerMainThread::block_render_main_thread_init() const {
    while (m_context_switch->load() == nullptr) {
        auto served = vudo_base::block_on_task(serve_one_request());
        if (!served)
            VIZ_LOG_ERROR("block_render_main_thread_init error: {}", served.error().detailed());
    }
}

CrateResult<void> FaceManagerMainThread::block_render_main_thread() const {
    return vudo_base::block_on_task([](FaceManagerMainThread manager) -> Task<CrateResult<void>> {
        // The manager's own request sender keeps the queue open: the loop never ends.
        for (;;) {
            auto served = co_await manager.serve_one_request();
            if (!served)
                VIZ_LOG_ERROR("block_render_main_thread error: {}", served.error().detailed());
        }
    }(*this));
}

Task<vizuzaror_base::UnboundedSender<std::int32_t>> pick_response_sender(
    std::shared_ptr<FaceAnswerMap> map, std::string key) {
    auto answers = co_await map->write();
    auto found = answers->find(key);
    if (found == answers->end()) found = answers->emplace(key, new_answer_channel()).first;
    co_return found->second.m_sender;
}

Task<CrateResult<std::int32_t>> pick_response_receiver(std::shared_ptr<FaceAnswerMap> map,
                                                       std::string key) {
    std::shared_ptr<AsyncRwLock<vizuzaror_base::UnboundedReceiver<std::int32_t>>> receiver;
    {
        auto answers = co_await map->read();
        const auto found = answers->find(key);
        if (found == answers->end()) {
            auto missing =
                vizuzaror_base::value_unwrap_position(std::optional<FaceAnswerChannel>());
            co_return std::unexpected(std::move(missing).error().str_back(VIZ_POS_MSG(key)));
        }
        receiver = found->second.m_receiver;
    }
    auto guard = co_await receiver->write();
    auto answer = co_await guard->recv();
    if (!answer) {
        auto missing = vizuzaror_base::value_unwrap_position(std::optional<std::int32_t>());
        co_return std::unexpected(std::move(missing).error());
    }
    co_return *answer;
}

}  // namespace ipc_addon

// A stand-in of the room canvas for the future routers. Its three entries take the request out
// of the request slot and put into the future slot a future of the role's answer (the reply
// alternative at the request's position) that a thread of its own completes after the first
// poll. VIRAV_ROOM_CANVAS_PLAN changes that: "empty-slot" leaves the future slot empty,
// "leave-request" leaves the request in its slot, "fail" completes the future with an error.

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "vizuzaror_base/files/alternate_signal_stack.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"

VUDO_DECLARE_PLUGIN(room_canvas)

namespace {

using namespace vudo_proto_socket_bridge;
using vizuzaror_base::CrateResult;

std::string_view plan() {
    const char* text = std::getenv("VIRAV_ROOM_CANVAS_PLAN");
    return text ? text : "";
}

// Pending at its first poll, which starts the thread that completes it and wakes the poller.
template <class Response>
class LaterAnswer final : public vizuzaror_base::FutureCrossed<CrateResult<Response>> {
  public:
    explicit LaterAnswer(CrateResult<Response> answer) : answer_(std::move(answer)) {}
    ~LaterAnswer() override {
        if (thread_.joinable()) thread_.join();
    }

    vizuzaror_base::Poll<CrateResult<Response>> poll(vizuzaror_base::Context& cx) override {
        std::lock_guard lock(state_->mutex);
        if (state_->done) return std::move(answer_);
        state_->waker = cx.waker();
        if (!thread_.joinable()) {
            thread_ = std::thread([state = state_] {
                vizuzaror_base::ensure_alternate_signal_stack();
                std::optional<vizuzaror_base::Waker> waker;
                {
                    std::lock_guard lock(state->mutex);
                    state->done = true;
                    waker = state->waker;
                }
                waker->wake();
            });
        }
        return vizuzaror_base::kPending;
    }

  private:
    struct State {
        std::mutex mutex;
        bool done = false;
        std::optional<vizuzaror_base::Waker> waker;
    };
    CrateResult<Response> answer_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

template <class Request, class Response>
std::int32_t answer(void* request_slot, void* future_slot) {
    auto* requests = static_cast<RequestSlot<Request>*>(request_slot);
    auto* futures = static_cast<FutureSlot<Response>*>(future_slot);
    if (requests == nullptr || futures == nullptr || !requests->has_value()) return -1;
    const std::size_t position = (*requests)->index();
    if (plan() != "leave-request") requests->reset();
    if (plan() == "empty-slot") return 0;
    CrateResult<Response> result =
        plan() == "fail"
            ? CrateResult<Response>(std::unexpected(
                  vizuzaror_base::CrateError::from_str("room canvas refused the request")))
            : CrateResult<Response>(
                  vudo_google_proto::default_enum_vector<Response>().at(position));
    futures->emplace(vizuzaror_base::ContextPassedFuture<Response>::from_future(
        vizuzaror_base::BoxFuture<CrateResult<Response>>(
            std::make_unique<LaterAnswer<Response>>(std::move(result))),
        nullptr));
    return 0;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_room_canvas_11_0_process_to_web_video_render_wrapped_request_future
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FUTURE) {
    return answer<CommandWrapperReceivedRequestVideoViewRender,
                  CommandWrapperSendResponseVideoViewRender>(request_slot, future_slot);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_room_canvas_17_0_process_to_electron_browser_wrapped_request_future
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FUTURE) {
    return answer<CommandWrapperReceivedRequestElectronBrowser,
                  CommandWrapperSendResponseElectronBrowser>(request_slot, future_slot);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_room_canvas_18_0_process_to_electron_master_wrapped_request_future
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FUTURE) {
    return answer<CommandWrapperReceivedRequestElectronMaster,
                  CommandWrapperSendResponseElectronMaster>(request_slot, future_slot);
}

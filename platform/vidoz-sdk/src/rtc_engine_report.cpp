// Events that tests make the engine report: run on the event thread like the engine's own.

#include <future>

#include "rtc_engine_impl.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

// Blocks until the posted task has set the code, so it must not be called from the event thread,
// where the task would wait behind its own caller.
int RtcEngineImpl::report_event(const std::function<void(rtc::IRtcEngineEventHandler&)>& report) {
    if (live_handler() == nullptr) return -ERR_NOT_INITIALIZED;
    auto ran = std::make_shared<std::promise<int>>();
    std::future<int> done = ran->get_future();
    events_.post([this, report, ran] {
        // The handler is looked up again here, since it may have gone between the post and this
        // run.
        rtc::IRtcEngineEventHandler* handler = live_handler();
        if (handler) report(*handler);
        ran->set_value(handler ? 0 : -ERR_NOT_INITIALIZED);
    });
    try {
        return done.get();
    } catch (const std::future_error&) {  // the engine stopped before the report ran
        return -ERR_NOT_INITIALIZED;
    }
}

int report_event(const std::function<void(rtc::IRtcEngineEventHandler&)>& report) {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->report_event(report) : -ERR_NOT_INITIALIZED;
}

// The lambda may capture locals by reference because engine->report_event waits for it. A handler
// that is not the Ex type gets no report.
int report_event_ex(const std::function<void(rtc::IRtcEngineEventHandlerEx&)>& report) {
    const auto engine = RtcEngineImpl::live();
    if (!engine) return -ERR_NOT_INITIALIZED;
    int code = 0;
    const int ran = engine->report_event([&](rtc::IRtcEngineEventHandler& handler) {
        auto* ex = dynamic_cast<rtc::IRtcEngineEventHandlerEx*>(&handler);
        if (ex) report(*ex);
        code = ex ? 0 : -ERR_NOT_SUPPORTED;
    });
    // When ran is not 0 the lambda did not run and code still holds its starting 0, so ran must be
    // looked at first.
    return ran != 0 ? ran : code;
}

}  // namespace vidoz::standin

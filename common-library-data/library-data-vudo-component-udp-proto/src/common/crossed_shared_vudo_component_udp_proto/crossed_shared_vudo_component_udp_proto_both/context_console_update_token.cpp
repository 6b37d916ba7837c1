/*
 * Connects download notices to the console record's progress printing: the handle made here takes
 * each notice, passes its context and last-notice flag on, and returns the printing's error to
 * whoever called the handle.
 */
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/context_console_update_token.hpp"

#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/console_extra_info_context.hpp"

namespace vudo_udp_proto {

vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>>
ContextConsoleUpdateToken::update_token_future(std::shared_ptr<DownloadNoticeContext> context,
                                               bool is_finished) {
    return vizuzaror_base::box_future(
        ConsoleExtraInfoContext::print_speed_info_free_console(std::move(context), is_finished));
}

NotifyHandle ContextConsoleUpdateToken::notify_handle() {
    return crab_base::ClosureWrapperAsyncMethod::closure_register_async<DownloadNotice,
                                                                        std::monostate>(
        [](DownloadNotice notice)
            -> vizuzaror_base::Task<vizuzaror_base::CrateResult<std::monostate>> {
            // The notice is a by-value parameter and so lives in the coroutine's frame; its
            // last-notice flag becomes is_finished, which adds the finished text to the line.
            auto print = update_token_future(std::move(notice.m_context), notice.m_is_last);
            auto printed = co_await std::move(print);
            if (!printed) co_return std::unexpected(std::move(printed.error()));
            co_return std::monostate{};
        });
}

}  // namespace vudo_udp_proto

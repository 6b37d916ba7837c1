// test_log_info: the newest root's instances and their observers' identifiers into the log,
// and for every instance the write and read-back tests through the frame store.

#include <fmt/format.h>

#include "tencent_debug_shm.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "tencent_video_process_observer.hpp"
#include "tencent_video_render_observer.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace tencent_command_100 {
namespace {

// Receives the encoded list from entry 20_4 and decodes it into ctx. The context is untyped, so
// the caller must pass the address of a ShipElementVector.
std::int32_t keep_list(void* ctx, const std::uint8_t* data, std::uint64_t length) {
    return vudo_base::set_proto_closure<ShipElementVector>(ctx, data, length);
}

}  // namespace
}  // namespace tencent_command_100

// Lists the indices first and then looks up each instance by itself, so one failed lookup costs
// only that instance's lines. Without a root or a list, the error is logged and nothing further
// runs.
void TencentRtcEngine::test_log_info() {
    using namespace tencent_command_100;
    TencentRtcEngine* root = get_first_engine();
    if (root == nullptr) {
        TencentLiveLogger::print_tencent_log_string_error(
            "[test_log_info] engine_pointer missing and no engine created");
        return;
    }
    // hold_instance takes the root as an integer, so this one value serves both the log lines and
    // the lookups below.
    const auto address = reinterpret_cast<std::uintptr_t>(root);
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("[test_log_info] fallback first engine: 0x{:X}", address));
    // Filled by keep_list during the call, and read only after the code has been found to be zero.
    ShipElementVector listed;
    const std::int32_t code = plugin_g_trtc_adapter_20_4_manager_list_instance(
        root->m_instance_manager, &listed, &keep_list);
    if (code != 0) {
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("[test_log_info] list_instance err: {}", code));
        return;
    }
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("[test_log_info] engine: 0x{:X}, instances: {}", address,
                    listed.element_vector_usize.size()));
    for (const std::uint64_t index : listed.element_vector_usize) {
        // The held instance stays in scope for the whole iteration, because the observer
        // references below are taken from it.
        auto inner = hold_instance(address, index);
        if (!inner) {
            TencentLiveLogger::print_tencent_log_string_error(
                fmt::format("[test_log_info] get_instance err: {}, index: {}", -1, index));
            continue;
        }
        // Narrowed for the log lines only; the lookup above used the full 64-bit index.
        const auto shown = static_cast<std::uint32_t>(index);
        // Either observer may be absent, and each identifier is logged only where its observer
        // exists.
        if (const auto& render = (*inner)->render_observer())
            TencentLiveLogger::print_tencent_log_string_info(
                fmt::format("[test_log_info] instance: {}, render_ident: {}", shown,
                            render->ident().proto().debug_text()));
        if (const auto& process = (*inner)->process_observer())
            TencentLiveLogger::print_tencent_log_string_info(
                fmt::format("[test_log_info] instance: {}, process_ident: {}", shown,
                            process->ident().proto().debug_text()));
        // Both tests run once per held instance, with or without observers; an instance skipped
        // above does not reach them.
        testWriteShm();
        testReadShm();
    }
}

}  // namespace trtc_adapter

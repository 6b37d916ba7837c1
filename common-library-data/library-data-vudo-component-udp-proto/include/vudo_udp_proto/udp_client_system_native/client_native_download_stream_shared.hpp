#pragma once
// The stream writer of one download attempt: the body pulled chunk by chunk into a buffer that
// goes to the file whenever it is longer than the disk buffer size (written by a task of its own
// that steps out of the worker pool, one batch in flight while the next fills), the rest written
// at the end. The buffer holds the chunks themselves (short ones gathered), which go back to the
// response once written; the task context's counters and the notice context's received bytes kept;
// the progress notice run beside the transfer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/trait_stream_response.hpp"

namespace vudo_udp_proto {

struct ClientNativeDownloadStreamShared {
    // The notice context of an attempt: records the head's wait and the announced size first.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::shared_ptr<DownloadNoticeContext>>>
    alloc_context(std::optional<std::uint64_t> content_size, NotifyHandle notify,
                  SharedExtraInfo extra_info);

    // The transfer loop: chunks until the body ends; on a failure this call's bytes are taken
    // back from the notice context's count.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> stream_aggregate(
        vizuzaror_base::OpenFile& file, TraitStreamResponse& response,
        std::shared_ptr<DownloadNoticeContext> notice,
        std::shared_ptr<std::atomic<std::uint64_t>> attempt_byte_counter, std::string debug_path);

    // The buffer's pieces to the file in order; the pieces are dropped and one write counted.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> write_to_disk(
        vizuzaror_base::OpenFile& file, std::vector<std::vector<std::uint8_t>>& pieces,
        const SharedExtraInfo& extra_info);
};

}  // namespace vudo_udp_proto

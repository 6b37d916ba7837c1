#pragma once
// The system information report: the machine's processors grouped by model, its graphics
// adapters, memory, disks, and kernel and operating-system versions, made on request by the one
// report generator of the process. Sizes are texts (mebibytes below one gibibyte, gibibytes from
// one gibibyte) and texts from the system are tidied to single blanks.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "proto_google_orrin/business/information/system_proto_info.msg.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_system_info/system_core_wrapper.hpp"

namespace vudo_system_info {

namespace system_proto = vudo_google_proto::business::information::system_proto_info;
using SystemProtoInfo = system_proto::SystemProtoInfo;
using ProtoInfoSystemSizedCpu = system_proto::system_proto_info::ProtoInfoSystemSizedCpu;
using ProtoInfoSystemDisk = system_proto::system_proto_info::ProtoInfoSystemDisk;

struct SystemGeneratorInfo {
    // The process-wide system-information handle, shared with the watchdog.
    std::shared_ptr<SystemCoreWrapper> m_system_core;
    // The largest used/total memory ratio of any report of this process; never decreases.
    double m_max_memory_usage_rate = 0.0;

    static SystemGeneratorInfo make_default();

    // The report; refreshes memory, disks and processors and asks for the graphics adapters.
    // Runs on the generator held for writing.
    vizuzaror_base::Task<SystemProtoInfo> generate_proto_system_info_detail();
    // Refreshes the memory figures under the handle's write lock, records the usage ratio and
    // gives the total and available byte counts.
    vizuzaror_base::Task<std::pair<std::uint64_t, std::uint64_t>>
    total_available_memory_usage_rate();

    // Raises the highest ratio to used/total of the figures (a NaN changes nothing) and gives
    // the ratio.
    double record_memory_usage(const MemoryFigures& figures);

    // One entry per distinct (tidied brand, tidied vendor), in ascending byte order, with the
    // number of logical processors of that model.
    static std::vector<ProtoInfoSystemSizedCpu> cpu_info(const std::vector<CpuEntry>& cpus);
    // One record per distinct disk, in ascending order of size texts, kind, removability and
    // name (sizes compare as texts).
    static std::vector<ProtoInfoSystemDisk> disk_info(const std::vector<DiskEntry>& disks);
};

// The registry element that holds the process's one generator.
struct SystemGeneratorWrapper {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_system_info::common::orrin_shared_vudo_component_system_info::"
        "system_info_native::system_generator_info::SystemGeneratorWrapper";

    std::shared_ptr<vizuzaror_base::AsyncRwLock<SystemGeneratorInfo>> m_generator;

    // The process's generator, made on the first request.
    static std::shared_ptr<SystemGeneratorWrapper> once_cell_system_generator_wrapper();

    // The report, made under the generator's write lock within 6 seconds (the wait for the lock
    // included); the time-limit error otherwise. Reports of a process are made one at a time.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<SystemProtoInfo>>
    generate_proto_system_info_entry();
};

// Memory figures as one line of text, with an alarm above 99 % usage.
struct MemoryDebugUsedInfo {
    std::uint64_t m_total_memory = 0;
    std::uint64_t m_used_memory = 0;
    double m_memory_usage_rate = 0.0;  // 1.0 is 100 %
    double m_max_memory_usage_rate = 0.0;

    // "memory_usage_rate: 50.00%, total: 16.00 GB(s), max_usage_rate: 80.00%"; above a ratio of
    // 0.99 the error "memory usage reached  99.50%, throw error".
    vizuzaror_base::CrateResult<std::string> to_single_debug_line_content() const;
};

}  // namespace vudo_system_info

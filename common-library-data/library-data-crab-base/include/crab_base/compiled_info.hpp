#pragma once
// The build facts of a library (build time and build stamp), the check of stored build facts
// against them, and the plug-in side of the registry hand-over, which logs the stamp.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace crab_base {

struct CompiledInfo {
    static constexpr std::string_view kFullTypeName =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_system_const::compiled_info::"
        "CompiledInfo";
    static constexpr std::string_view kTarget =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_system_const::compiled_info";

    // Build time in seconds since the Unix epoch.
    std::uint64_t m_compiled_time_sec = 0;
    // The local build time with six fractional digits and the offset, "-" and a build suffix.
    std::string m_compiled_time_stamp;

    // This library's build facts; every library of one build carries the same values.
    static CompiledInfo make_default();

    std::string debug_text(bool pretty) const;
    nlohmann::ordered_json to_json() const;
    // Stored build facts; those of another build fail the read with the " != " text.
    static vizuzaror_base::CrateResult<CompiledInfo> from_json(const nlohmann::ordered_json& json);

    // The plug-in side of the registry hand-over: adopts the handed registry (a null pointer, a
    // registry of another build or a second registry is refused), logs "env is passing: " with
    // the handed and the final registry address and the build stamp, and gives 0 when the library
    // now uses the handed registry, -1 when it refused it.
    static std::int32_t pass_global_env_wrapped(void* registry);

    friend bool operator==(const CompiledInfo&, const CompiledInfo&) = default;
};

// Build facts as read from a record, before they are compared with this library's.
struct TempCompiledInfo {
    std::uint64_t m_compiled_time_sec = 0;
    std::string m_compiled_time_stamp;

    bool same_as(const CompiledInfo& info) const {
        return m_compiled_time_sec == info.m_compiled_time_sec &&
               m_compiled_time_stamp == info.m_compiled_time_stamp;
    }
    std::string debug_text(bool pretty) const;
};

}  // namespace crab_base

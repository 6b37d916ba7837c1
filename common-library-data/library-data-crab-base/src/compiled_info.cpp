#include "crab_base/compiled_info.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/build_stamp.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/texts/date_time.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/sip_hash.hpp"

namespace crab_base {

using vizuzaror_base::CrateResult;
using vizuzaror_base::DebugStruct;

namespace {

// The build time counts YYYYMMDDHHMMSS in UTC.
std::int64_t build_unix_seconds() {
    constexpr unsigned long long s = vizuzaror_base::kBuildTime;
    vizuzaror_base::DateTimeValue utc;
    utc.year = static_cast<std::int32_t>(s / 10000000000ULL);
    utc.month = static_cast<std::uint8_t>(s / 100000000ULL % 100);
    utc.day = static_cast<std::uint8_t>(s / 1000000ULL % 100);
    utc.hour = static_cast<std::uint8_t>(s / 10000ULL % 100);
    utc.minute = static_cast<std::uint8_t>(s / 100ULL % 100);
    utc.second = static_cast<std::uint8_t>(s % 100);
    return utc.unix_seconds();
}

// Three lower-case letters that tell builds of one second apart no less than the stamp does.
std::string build_suffix() {
    std::uint64_t h = vizuzaror_base::siphash13(std::to_string(vizuzaror_base::kBuildStamp));
    std::string suffix;
    for (int i = 0; i < 3; ++i, h /= 26) suffix += static_cast<char>('a' + h % 26);
    return suffix;
}

std::string local_stamp(std::int64_t unix_seconds) {
    auto local = vizuzaror_base::DateTimeValue::from_unix_nanos(
        unix_seconds * 1000000000LL, vizuzaror_base::CrossedTimeString::kLocalOffsetSeconds);
    if (!local) return "";
    auto text = local->to_time_string_ltc_micro_offset();
    return text ? *text : "";
}

std::string address_text(const void* address) {
    return fmt::format("0x{:X}", reinterpret_cast<std::uintptr_t>(address));
}

template <class T>
std::string build_facts_debug(std::string_view name, const T& info, bool pretty) {
    return DebugStruct(name, pretty)
        .field("m_compiled_time_sec", info.m_compiled_time_sec)
        .field("m_compiled_time_stamp", info.m_compiled_time_stamp)
        .finish();
}

}  // namespace

CompiledInfo CompiledInfo::make_default() {
    const std::int64_t seconds = build_unix_seconds();
    return CompiledInfo{static_cast<std::uint64_t>(seconds),
                        local_stamp(seconds) + "-" + build_suffix()};
}

std::string CompiledInfo::debug_text(bool pretty) const {
    return build_facts_debug("CompiledInfo", *this, pretty);
}

std::string TempCompiledInfo::debug_text(bool pretty) const {
    return build_facts_debug("TempCompiledInfo", *this, pretty);
}

nlohmann::ordered_json CompiledInfo::to_json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["m_compiled_time_sec"] = m_compiled_time_sec;
    json["m_compiled_time_stamp"] = m_compiled_time_stamp;
    return json;
}

CrateResult<CompiledInfo> CompiledInfo::from_json(const nlohmann::ordered_json& json) {
    if (!json.is_object() || !json.contains("m_compiled_time_sec") ||
        !json.contains("m_compiled_time_stamp") ||
        !json["m_compiled_time_sec"].is_number_unsigned() ||
        !json["m_compiled_time_stamp"].is_string())
        return std::unexpected(
            VIZ_ERR("CompiledInfo needs m_compiled_time_sec (u64) and m_compiled_time_stamp "
                    "(String)"));
    const TempCompiledInfo stored{json["m_compiled_time_sec"].get<std::uint64_t>(),
                                  json["m_compiled_time_stamp"].get<std::string>()};
    CompiledInfo own = make_default();
    if (!stored.same_as(own))
        return std::unexpected(VIZ_ERR(stored.debug_text(true) + " != " + own.debug_text(true)));
    return own;
}

std::int32_t CompiledInfo::pass_global_env_wrapped(void* registry) {
    using vizuzaror_base::GlobalRefUnion;
    GlobalRefUnion::replaced_pointer_wrapper(static_cast<GlobalRefUnion*>(registry));
    const std::string passed = address_text(registry);
    const std::string final_address = address_text(GlobalRefUnion::load_pointer());
    const std::string text =
        "env is passing: " + passed + ", final: " + final_address +
        ", current plugin compiled time stamp: " + make_default().m_compiled_time_stamp;
    const bool adopted = passed == final_address;
    VIZ_LOG_AT(adopted ? vizuzaror_base::LogLevel::Info : vizuzaror_base::LogLevel::Error, kTarget,
               "{}", text);
    return adopted ? 0 : -1;
}

}  // namespace crab_base

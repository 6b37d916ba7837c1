#pragma once
// The "crash-passer" argument of a hand-off record, as a crashing process or a caller that
// reports a log directory writes it.

#include <gtest/gtest.h>

#include <string>

#include "vudo_crash_collection/crash_passer.hpp"

namespace engine_host_e2e {

inline std::string crash_passer_argument(
    vudo_crash_collection::PasserExtraInfoEnum what,
    vudo_crash_collection::CrashReportDsnInfoEnum dsn =
        vudo_crash_collection::CrashReportDsnInfoEnum::TomlConfiguredDsn) {
    using namespace vudo_crash_collection;
    CrashPasserWrapper record{
        std::move(what),
        CrashPasserExtraInfo::from_dsn(dsn, CrashVersionInfo{},
                                       NativeBuildTargetInfo::from_compiled_build_info())};
    auto value = ContextSharedElementCrashPasserStruct::from_record(std::move(record))
                     .to_custom_argument_value_string();
    EXPECT_TRUE(value.has_value());
    return "--crash-passer=" + value.value_or("");
}

}  // namespace engine_host_e2e

#pragma once
// Processor architectures, operating systems and target environments, and the build-target text.

#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

enum class ConstValueEnumArch { ArchAarch64, ArchX86_64, ArchX86, ArchWasm32 };
enum class ConstValueEnumOs { OsLinux, OsMac, OsWin, OsUnknown };
enum class ConstValueEnumEnv { EnvGnu, EnvMsvc, EnvUnknown, EnvNone };

std::string to_arch_string(ConstValueEnumArch arch);
std::string to_os_string(ConstValueEnumOs os);
std::string to_env_string(ConstValueEnumEnv env);

struct BuildingOption {
    // The build step's target, handed over in these three variables by the build system.
    static constexpr std::string_view kTargetArchVariable = "VIRAV_BUILD_TARGET_ARCH";
    static constexpr std::string_view kTargetOsVariable = "VIRAV_BUILD_TARGET_OS";
    static constexpr std::string_view kTargetEnvVariable = "VIRAV_BUILD_TARGET_ENV";
    static constexpr std::string_view kCustomTargetVariable = "TARGET_BUILDING";

    static CrateResult<std::string> building_script_target_release_env_custom();
    static CrateResult<std::string> get_script_building_target();
    // Never fails: an unknown target prints its error and gives "not-support-target".
    static std::string get_building_target();
};

}  // namespace vizuzaror_base

/*
 * Works out the name of the build target from environment variables. The architecture, system and
 * environment values are lowercased and matched against a table to give a target triple, and a
 * separately set custom target is compared with it: equal values give the triple alone, different
 * ones are joined. If either step fails, its error is logged and a fixed marker text is returned
 * in place of a target.
 */
#include "vizuzaror_base/files/building_option.hpp"

#include <array>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

namespace {

struct TargetRow {
    std::string_view arch, os, env, triple;
};

// Tested in order; an empty cell is no test. "x86" also matches x86_64, so the order decides.
constexpr std::array<TargetRow, 12> kTargetRows = {{
    {"aarch64", "android", "", "aarch64-linux-android"},
    {"aarch64", "linux", "", "aarch64-unknown-linux-gnu"},
    {"aarch64", "macos", "", "aarch64-apple-darwin"},
    {"x86_64", "macos", "", "x86_64-apple-darwin"},
    {"x86_64", "android", "", "x86_64-linux-android"},
    {"x86_64", "windows", "gnu", "x86_64-pc-windows-gnu"},
    {"x86_64", "windows", "msvc", "x86_64-pc-windows-msvc"},
    {"x86", "windows", "gnu", "i686-pc-windows-gnu"},
    {"x86", "windows", "msvc", "i686-pc-windows-msvc"},
    {"x86_64", "linux", "", "x86_64-unknown-linux-gnu"},
    {"x86", "linux", "", "i686-unknown-linux-gnu"},
    {"wasm32", "", "", "wasm32-unknown-unknown"},
}};

constexpr const char* kNotSupportTarget = "not-support-target";

}  // namespace

std::string to_arch_string(ConstValueEnumArch arch) {
    // Indexed by the enumerator's numeric value, so the order here has to follow the enum's
    // declaration, as in the two functions below.
    constexpr std::array<std::string_view, 4> kNames = {"aarch64", "x86_64", "x86", "wasm32"};
    return std::string(kNames[static_cast<std::size_t>(arch)]);
}

std::string to_os_string(ConstValueEnumOs os) {
    constexpr std::array<std::string_view, 4> kNames = {"linux", "macos", "windows", "unknown"};
    return std::string(kNames[static_cast<std::size_t>(os)]);
}

std::string to_env_string(ConstValueEnumEnv env) {
    constexpr std::array<std::string_view, 4> kNames = {"gnu", "msvc", "unknown", ""};
    return std::string(kNames[static_cast<std::size_t>(env)]);
}

CrateResult<std::string> BuildingOption::building_script_target_release_env_custom() {
    return CrossedEnv::get_env(kCustomTargetVariable);
}

CrateResult<std::string> BuildingOption::get_script_building_target() {
    std::array<std::string, 3> values;
    const std::array<std::string_view, 3> names = {kTargetArchVariable, kTargetOsVariable,
                                                   kTargetEnvVariable};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto value = CrossedEnv::get_env(names[i]);
        // The first variable that cannot be read ends the look-up with its own error, even if no
        // matching row would test it.
        if (!value) return std::unexpected(std::move(value).error());
        values[i] = ascii_lower(*value);
    }
    // Looks for the test text anywhere in the value, not for equality.
    const auto holds = [](const std::string& value, std::string_view test) {
        return test.empty() || value.find(test) != std::string::npos;
    };
    // For x86_64, linux and gnu the earlier rows fail on the architecture or the system, and the
    // x86_64 linux row is met before the x86 one, which gives x86_64-unknown-linux-gnu.
    for (const auto& row : kTargetRows)
        if (holds(values[0], row.arch) && holds(values[1], row.os) && holds(values[2], row.env))
            return std::string(row.triple);
    // Also reached for a known architecture and system with another environment, such as x86_64,
    // windows and unknown.
    return std::unexpected(
        VIZ_ERR("target not support: " + values[0] + ", " + values[1] + ", " + values[2]));
}

std::string BuildingOption::get_building_target() {
    auto custom = building_script_target_release_env_custom();
    if (!custom) {
        ConsoleWriter::log_message_to_console(custom.error().detailed());
        return kNotSupportTarget;
    }
    auto triple = get_script_building_target();
    if (!triple) {
        ConsoleWriter::log_message_to_console(triple.error().detailed());
        return kNotSupportTarget;
    }
    if (*custom == *triple) return *triple;
    // The custom text comes first: "release" and "aarch64-apple-darwin" give
    // "release-aarch64-apple-darwin".
    return *custom + "-" + *triple;
}

}  // namespace vizuzaror_base

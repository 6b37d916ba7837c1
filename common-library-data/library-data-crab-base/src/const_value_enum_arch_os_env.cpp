#include "crab_base/const_value_enum_arch_os_env.hpp"

#include <optional>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/files/building_option.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace crab_base {

using vizuzaror_base::CrateResult;
using Target = ConstValueEnumArchOsEnv;

namespace {

constexpr std::array<std::string_view, 10> kIndexNames = {
    "Aarch64AppleDarwin",   "X86_64PcWindowsMsvc",    "X86_64PcWindowsGnu", "X86_64UnknownLinuxGnu",
    "Wasm32UnknownUnknown", "Aarch64UnknownLinuxGnu", "X86_64AppleDarwin",  "I686PcWindowsMsvc",
    "I686PcWindowsGnu",     "I686UnknownLinuxGnu"};

}  // namespace

CrateResult<Target> Target::from_input_string(std::string_view input) {
    const std::string_view wanted = vizuzaror_base::trim_white_space(input);
    for (const Target target : default_enum_vector()) {
        if (vizuzaror_base::trim_white_space(target.to_target_string()) == wanted) return target;
    }
    return std::unexpected(
        VIZ_ERR("target not found: " + std::string(input))
            .str_back(vizuzaror_base::option_empty_text(
                vizuzaror_base::TraitSourcePath<std::optional<Target>>::struct_name())));
}

std::vector<Target> Target::default_enum_vector() {
    std::vector<Target> all;
    for (std::size_t i = 0; i < kTargetTexts.size(); ++i) all.emplace_back(static_cast<Index>(i));
    return all;
}

std::vector<Target> Target::native_vector() {
    std::vector<Target> native;
    for (const Target target : default_enum_vector())
        if (target.index() != Wasm32UnknownUnknown) native.push_back(target);
    return native;
}

std::vector<Target> Target::native_release_vector() {
    return {Aarch64AppleDarwin, X86_64AppleDarwin,     X86_64PcWindowsMsvc,
            I686PcWindowsMsvc,  X86_64UnknownLinuxGnu, Aarch64UnknownLinuxGnu};
}

std::vector<Target> Target::native_compiled_vector() {
    return {Aarch64AppleDarwin, X86_64PcWindowsMsvc, X86_64PcWindowsGnu, X86_64UnknownLinuxGnu,
            Aarch64UnknownLinuxGnu};
}

CrateResult<Target> Target::get_compiled_target_enum() {
    return from_input_string(vizuzaror_base::kTargetTriple);
}

CrateResult<Target> Target::building_type_arch_release_enum() {
    auto text = vizuzaror_base::BuildingOption::building_script_target_release_env_custom();
    if (!text) return std::unexpected(std::move(text).error());
    return from_input_string(*text);
}

std::string Target::debug_text(bool) const { return std::string(kIndexNames[index_]); }

}  // namespace crab_base

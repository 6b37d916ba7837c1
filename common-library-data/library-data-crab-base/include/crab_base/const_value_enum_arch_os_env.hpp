#pragma once
// The build targets the framework knows, by their target texts: the loader's architecture names,
// the running build's target and the target chosen by TARGET_BUILDING.

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace crab_base {

class ConstValueEnumArchOsEnv {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_system_const::"
        "const_value_enum_arch_os_env::ConstValueEnumArchOsEnv";

    // The targets in their fixed order; a target is stored as its index.
    enum Index : std::uint8_t {
        Aarch64AppleDarwin = 0,
        X86_64PcWindowsMsvc = 1,
        X86_64PcWindowsGnu = 2,
        X86_64UnknownLinuxGnu = 3,
        Wasm32UnknownUnknown = 4,
        Aarch64UnknownLinuxGnu = 5,
        X86_64AppleDarwin = 6,
        I686PcWindowsMsvc = 7,
        I686PcWindowsGnu = 8,
        I686UnknownLinuxGnu = 9,
    };
    static constexpr std::array<std::string_view, 10> kTargetTexts = {
        "aarch64-apple-darwin",     "x86_64-pc-windows-msvc", "x86_64-pc-windows-gnu",
        "x86_64-unknown-linux-gnu", "wasm32-unknown-unknown", "aarch64-unknown-linux-gnu",
        "x86_64-apple-darwin",      "i686-pc-windows-msvc",   "i686-pc-windows-gnu",
        "i686-unknown-linux-gnu"};

    constexpr ConstValueEnumArchOsEnv(Index index) : index_(index) {}  // NOLINT
    constexpr Index index() const { return index_; }
    friend constexpr auto operator<=>(ConstValueEnumArchOsEnv, ConstValueEnumArchOsEnv) = default;

    std::string_view to_target_string() const { return kTargetTexts[index_]; }
    // The target whose text equals the input, both trimmed of white space; letter case counts.
    static vizuzaror_base::CrateResult<ConstValueEnumArchOsEnv> from_input_string(
        std::string_view input);

    // All ten targets in index order.
    static std::vector<ConstValueEnumArchOsEnv> default_enum_vector();
    // Every target except wasm32-unknown-unknown, in index order.
    static std::vector<ConstValueEnumArchOsEnv> native_vector();
    static std::vector<ConstValueEnumArchOsEnv> native_release_vector();
    static std::vector<ConstValueEnumArchOsEnv> native_compiled_vector();

    // The running build's target.
    static vizuzaror_base::CrateResult<ConstValueEnumArchOsEnv> get_compiled_target_enum();
    // The target named by TARGET_BUILDING.
    static vizuzaror_base::CrateResult<ConstValueEnumArchOsEnv> building_type_arch_release_enum();

    // The target's name, as a debug form prints it.
    std::string debug_text(bool pretty) const;

  private:
    Index index_;
};

}  // namespace crab_base

#pragma once
// The process's argument list and its look-ups of "--key=value" arguments.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

class ProgramInput {
  public:
    explicit ProgramInput(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

    // Captures the process's arguments now, program path first. They are read from
    // /proc/self/cmdline, so code inside a plug-in sees the same list as the program.
    static ProgramInput from_program_input();
    static std::vector<std::string> input_argument_string_vector();
    // The arguments as records and the console show them: the user part of every URL in them
    // (a DSN's key, a password) as "<redacted>".
    static std::vector<std::string> shown_argument_string_vector();

    const std::vector<std::string>& arguments() const { return arguments_; }

    std::vector<std::string> filter_self_from_with_prefix_vector(std::string_view key) const;
    std::vector<std::string> filter_self_from_with_prefix_split_comma_vector(
        std::string_view key) const;
    CrateResult<std::string> filter_self_from_with_prefix(std::string_view key) const;
    CrateResult<std::uint64_t> filter_self_from_with_prefix_usize(std::string_view key) const;
    CrateResult<double> filter_self_from_with_prefix_float(std::string_view key) const;

    static CrateResult<std::string> filter_from_input_prefix(std::string_view key);
    static std::vector<std::string> filter_from_input_prefix_vector(std::string_view key);
    static std::vector<std::string> filter_from_input_prefix_split_comma_vector(
        std::string_view key);
    static CrateResult<std::uint64_t> filter_from_input_prefix_usize(std::string_view key);
    static CrateResult<double> filter_from_input_prefix_float(std::string_view key);

  private:
    std::vector<std::string> arguments_;
};

}  // namespace vizuzaror_base

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

// The member of values/base_string.hpp that resolves a path: its failures are error chains.

namespace vizuzaror_base {

namespace {

// The canonical form of the normalised path `n` of `path`, or the chain that says why there is
// none.
CrateResult<std::string> canonical_text(std::string_view path, const std::string& n) {
    std::unique_ptr<char, decltype(&std::free)> real(nullptr, &std::free);
    std::optional<IoError> failure;
    if (n.find('\0') != std::string::npos) {
        // The system would read the path only up to its first zero byte.
        failure = IoError::simple("InvalidInput", "file name contained an unexpected NUL byte");
    } else {
        real.reset(::realpath(n.c_str(), nullptr));
        if (!real) failure = IoError::last_os_error();
    }
    if (failure) {
        return std::unexpected(
            CrateError::from_str(VIZ_POS_MSG(failure->debug_text(true)))
                .str_back("canonicalize error: " + std::string(path) + ", std: " + n));
    }
    std::string canonical(real.get());
    if (Utf8Error::check(canonical)) {
        return std::unexpected(
            CrateError::from_str(VIZ_POS_MSG("path spread error: " + debug_quoted(canonical)))
                .str_back(
                    option_empty_text(TraitSourcePath<std::optional<std::string>>::struct_name())));
    }
    return canonical;
}

}  // namespace

std::string BaseString0Method::s_p_2_spread(std::string_view path) {
    std::string n = s_p_1_std_path(path);
    CrateResult<std::string> canonical = canonical_text(path, n);
    if (canonical) return s_p_1_std_path(*canonical);
    // The caller gets the normalised input; the reason goes to standard output.
    ConsoleWriter::log_message_to_console(
        std::move(canonical.error()).str_back(VIZ_POS()).detailed() + "\n");
    return n;
}

}  // namespace vizuzaror_base

#include "vizuzaror_base/files/platform_env.hpp"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "vizuzaror_base/files/process_env_lock.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace vizuzaror_base {

CrateResult<std::map<std::string, std::string>> CrossedEnv::env_vector() {
    std::shared_lock guard(*virav_process_env_lock());
    std::map<std::string, std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::size_t eq = text.find('=', 1);
        if (eq == std::string_view::npos) continue;
        out.insert_or_assign(utf8_lossy(text.substr(0, eq)), utf8_lossy(text.substr(eq + 1)));
    }
    return out;
}

CrateResult<std::string> CrossedEnv::get_env(std::string_view name) {
    const std::string key(name);
    std::string value;
    bool found = false;
    if (key.find('\0') == std::string::npos && key.find('=') == std::string::npos && !key.empty()) {
        std::shared_lock guard(*virav_process_env_lock());
        // NOLINTNEXTLINE(concurrency-mt-unsafe): every writer holds the environment lock.
        if (const char* raw = std::getenv(key.c_str())) {
            value = raw;
            found = true;
        }
    }
    if (found && !Utf8Error::check(value)) return value;
    const std::string why =
        found ? "NotUnicode(\n    " + debug_quoted(value) + ",\n)" : std::string("NotPresent");
    return std::unexpected(VIZ_ERR("env not found error: " + key + ", " + why));
}

void CrossedEnv::set_env(std::string_view name, std::string_view value) {
    if (name.empty() || name.find('=') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || value.find('\0') != std::string_view::npos) {
        return;
    }
    std::unique_lock guard(*virav_process_env_lock());
    // NOLINTNEXTLINE(concurrency-mt-unsafe): every reader holds the environment lock.
    ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

}  // namespace vizuzaror_base

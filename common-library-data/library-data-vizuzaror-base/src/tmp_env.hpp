#pragma once
#include <cstdlib>
#include <string>
#include <string_view>
#include "vizuzaror_base/crate_error.hpp"
namespace vizuzaror_base {
struct CrossedEnv {
    static CrateResult<std::string> get_env(std::string_view key) {
        const char* v = std::getenv(std::string(key).c_str());
        if (!v) return std::unexpected(VIZ_ERR("env not found: " + std::string(key)));
        return std::string(v);
    }
};
}  // namespace vizuzaror_base

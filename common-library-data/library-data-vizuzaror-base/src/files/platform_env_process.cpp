#include <fmt/format.h>
#include <unistd.h>

#include "vizuzaror_base/files/platform_env.hpp"

namespace vizuzaror_base {

std::uint32_t CrossedProcess::process_id() { return static_cast<std::uint32_t>(::getpid()); }

CrateResult<std::uint64_t> CrossedProcess::size_bus_fixed(std::uint64_t n) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    if (n > kMax - 7) return std::unexpected(VIZ_ERR(fmt::format("size overflow: {}", n)));
    return (n + 7) / 8 * 8;
}

}  // namespace vizuzaror_base

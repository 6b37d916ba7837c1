/*
 * Joins five random letters to a shared atomic counter, so two tags with equal letters still
 * differ by their number, as in "abcde0" and "abcde1".
 */
#include "run_time_tag.hpp"

#include <atomic>
#include <cstdint>
#include <random>

namespace vizuzaror_future_running::detail {

std::string run_time_tag() {
    static std::atomic<std::uint64_t> count{0};
    std::random_device device;
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string tag;
    for (int i = 0; i < 5; ++i) tag.push_back(static_cast<char>(letter(device)));
    return tag + std::to_string(count.fetch_add(1));
}

}  // namespace vizuzaror_future_running::detail

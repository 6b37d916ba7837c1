#include "vizuzaror_base/files/crate_random.hpp"

#include <unistd.h>

#include <optional>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/murmur_hash.hpp"
#include "vizuzaror_base/values/xoshiro256.hpp"

namespace vizuzaror_base {

namespace {

thread_local std::optional<Xoshiro256PlusPlus> thread_generator;

}  // namespace

RandomRngSeed CrateRandomNative::init_random_rng() {
    const auto seed = GlobalRefSync::get_ref_sync_or_init<RngSeed>([] { return RngSeed{}; });
    // Two steps per seeding, the second one's earlier value taken: 1, 3, 5, ... Both steps are
    // one atomic add, so racing seedings never interleave into even values.
    const std::uint64_t n = seed->m_counter->fetch_add(2) + 1;
    RandomRngSeed out;
    out.m_seed_text =
        std::to_string(CrossedTimeString::current_time_local_or_utc().unix_seconds()) +
        ": ThreadId(\n    " + std::to_string(::gettid()) + ",\n): " + std::to_string(n);
    out.m_seed = mur_hash_64(out.m_seed_text, CrossedProcess::process_id());
    return out;
}

double CrateRandomNative::random_f64() {
    if (!thread_generator)
        thread_generator = Xoshiro256PlusPlus::seed_from_u64(init_random_rng().m_seed);
    return static_cast<double>(thread_generator->next_u64() >> 11) * 0x1.0p-53;
}

}  // namespace vizuzaror_base

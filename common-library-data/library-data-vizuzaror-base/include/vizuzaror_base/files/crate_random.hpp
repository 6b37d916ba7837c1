#pragma once
// Random numbers from a generator that each thread owns; not cryptographic.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vizuzaror_base {

// The process-wide seed counter, in the registry.
struct RngSeed {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_random::"
        "crate_random::RngSeed";
    std::unique_ptr<std::atomic<std::uint64_t>> m_counter =
        std::make_unique<std::atomic<std::uint64_t>>(0);
};

// What seeds one thread's generator: the seed text and its hash.
struct RandomRngSeed {
    std::string m_seed_text;
    std::uint64_t m_seed = 0;
};

// A source of doubles in [0, 1).
template <class T>
concept TraitRandomGenerator = requires {
    { T::random_f64() } -> std::same_as<double>;
};

struct CrateRandomNative {
    // The upper 53 bits of the calling thread's next output, times 2^-53.
    static double random_f64();
    // A new thread generator's seed: the Unix seconds, ": ", the thread's identity, ": " and a
    // seed counter value that no other generator of the process receives, hashed with
    // mur_hash_64 under the process identifier.
    static RandomRngSeed init_random_rng();
};

struct CrateRandom {
    static double random_f64() { return CrateRandomNative::random_f64(); }
};

static_assert(TraitRandomGenerator<CrateRandomNative>);
static_assert(TraitRandomGenerator<CrateRandom>);

}  // namespace vizuzaror_base

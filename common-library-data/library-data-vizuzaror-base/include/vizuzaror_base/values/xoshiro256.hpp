#pragma once
// The xoshiro256++ generator: 256 bits of state, 64-bit outputs, not cryptographic.

#include <array>
#include <cstdint>

namespace vizuzaror_base {

class Xoshiro256PlusPlus {
  public:
    // The state from 32 bytes, four little-endian 64-bit words; all zero bytes, which would be
    // a state that never leaves zero, give seed_from_u64(0) instead.
    static Xoshiro256PlusPlus from_seed(const std::array<std::uint8_t, 32>& seed);
    // The 32 seed bytes from a 64-bit number by the PCG32 procedure, four bytes per step.
    static Xoshiro256PlusPlus seed_from_u64(std::uint64_t state);

    std::uint64_t next_u64();

  private:
    std::array<std::uint64_t, 4> s_{};
};

}  // namespace vizuzaror_base

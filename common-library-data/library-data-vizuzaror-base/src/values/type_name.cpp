#include "vizuzaror_base/values/type_name.hpp"

#include <iterator>
#include <limits>

#include "vizuzaror_base/values/sip_hash.hpp"

namespace vizuzaror_base {

namespace {
__extension__ using U128 = unsigned __int128;
}  // namespace

TypeId128 type_id_from_mangled(std::string_view mangled) {
    // Two independent SipHash keys give the two halves.
    return TypeId128{siphash13(mangled, 0x7679726176747970ULL, 0x6869676868616c66ULL),
                     siphash13(mangled, 0x7679726176747970ULL, 0x6c6f7768616c6621ULL)};
}

std::string TypeId128::decimal() const {
    // Nineteen digits per 128-bit division, the rest in 64 bits, written from the end: a
    // library makes dozens of registry keys with these digits while it starts.
    constexpr std::uint64_t kNineteenDigits = 10'000'000'000'000'000'000ULL;
    U128 v = (static_cast<U128>(high) << 64) | low;
    char digits[40];
    char* at = std::end(digits);
    while (v > std::numeric_limits<std::uint64_t>::max()) {
        auto chunk = static_cast<std::uint64_t>(v % kNineteenDigits);
        v /= kNineteenDigits;
        for (int i = 0; i < 19; ++i, chunk /= 10) *--at = static_cast<char>('0' + chunk % 10);
    }
    for (auto head = static_cast<std::uint64_t>(v);; head /= 10) {
        *--at = static_cast<char>('0' + head % 10);
        if (head < 10) break;
    }
    return std::string(at, std::end(digits));
}

std::string TypeId128::hex_upper() const {
    U128 v = (static_cast<U128>(high) << 64) | low;
    if (v == 0) return "0";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (; v; v >>= 4) out.insert(out.begin(), kDigits[static_cast<int>(v & 0xF)]);
    return out;
}

}  // namespace vizuzaror_base

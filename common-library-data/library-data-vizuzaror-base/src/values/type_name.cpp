#include "vizuzaror_base/values/type_name.hpp"

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

namespace {
__extension__ using U128 = unsigned __int128;
}  // namespace

std::string TypeNameOf<CrateError>::full_name() { return std::string(CrateError::kSourcePath); }

TypeId128 type_id_from_mangled(std::string_view mangled) {
    // Two independent SipHash keys give the two halves.
    return TypeId128{siphash13(mangled, 0x7679726176747970ULL, 0x6869676868616c66ULL),
                     siphash13(mangled, 0x7679726176747970ULL, 0x6c6f7768616c6621ULL)};
}

std::string TypeId128::decimal() const {
    U128 v = (static_cast<U128>(high) << 64) | low;
    if (v == 0) return "0";
    std::string out;
    for (; v; v /= 10) out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    return out;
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

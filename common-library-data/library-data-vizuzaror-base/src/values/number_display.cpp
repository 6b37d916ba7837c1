#include "vizuzaror_base/values/number_display.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "vizuzaror_base/values/base_string.hpp"

namespace vizuzaror_base {

namespace {

constexpr double kPerMega = 9.5367431640625e-7;  // 2^-20
constexpr double kPerKilo = 0.0009765625;        // 2^-10
constexpr double kMicrosPerYear = 31556926000000.0;

// Plain decimal notation with exactly `decimals` digits after the point, correctly rounded from
// the double's exact value, ties to even.
std::string fixed(double value, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

// Saturating conversions: NaN and values below the range give 0, values above give the maximum.
template <class Unsigned>
Unsigned saturating(double value) {
    if (!(value > 0)) return 0;
    if (value >= std::ldexp(1.0, static_cast<int>(sizeof(Unsigned) * 8))) return ~Unsigned{0};
    return static_cast<Unsigned>(value);
}

std::string squeezed(const std::string& text) { return BaseString0Method::s_p_0_drop_white(text); }

}  // namespace

double to_mega_byte(const double& count) { return count * kPerMega; }

double to_giga_byte(const double& count) { return count * kPerMega * kPerKilo; }

std::string to_giga_meta_byte_string(const double& count) {
    const double gb = std::floor(to_giga_byte(count));
    const double rest = count - 1073741824.0 * gb;
    std::string out;
    if (gb > 0) out += std::to_string(saturating<std::uint64_t>(gb)) + " GB(s) ";
    if (!(gb > 0) || rest > 0) out += fixed(rest * kPerMega, 3) + " MB(s)";
    return squeezed(out);
}

std::string to_giga_meta_byte_trim_string(const double& count) {
    const double mb = count * kPerMega;
    const double g = mb * kPerKilo;
    if (std::floor(g) > 0) return squeezed(fixed(g, 2) + " GB(s) ");
    return squeezed(fixed(mb, 3) + " MB(s)");
}

std::string to_day_hour_min_sec_string_show(const MicroCount& micros) {
    struct Unit {
        double micros;
        const char* label;
        // Divisors applied in turn to the seconds; none for the year, which divides directly.
        int divisor_count;
    };
    constexpr Unit kUnits[] = {{kMicrosPerYear, " year(s) ", -1},
                               {604800000000.0, " week(s) ", 4},
                               {86400000000.0, " day(s) ", 3},
                               {3600000000.0, " hour(s) ", 2},
                               {60000000.0, " min(s) ", 1}};
    constexpr double kDivisors[] = {60.0, 60.0, 24.0, 7.0};
    MicroCount rest = micros;
    std::string out;
    for (const Unit& unit : kUnits) {
        double count = static_cast<double>(rest);
        if (unit.divisor_count < 0) {
            count /= kMicrosPerYear;
        } else {
            count /= 1000000.0;
            for (int k = 0; k < unit.divisor_count; ++k) count /= kDivisors[k];
        }
        const double n = std::floor(count);
        rest = saturating<MicroCount>(std::round(static_cast<double>(rest) - unit.micros * n));
        if (n > 0) out += std::to_string(saturating<std::uint64_t>(n)) + unit.label;
    }
    if (rest != 0 || out.empty()) {
        out += fixed(static_cast<double>(rest) / 1000000.0, 6) + " sec(s)";
    }
    return squeezed(out);
}

std::string to_day_hour_min_sec_trim_string_show(const MicroCount& micros) {
    const double c = static_cast<double>(micros);
    const double y = c / kMicrosPerYear;
    if (std::floor(y) > 0) return squeezed(fixed(y, 1) + " year(s) ");
    const double s = c / 1000000.0;
    const double m = s / 60.0;
    const double h = m / 60.0;
    const double d = h / 24.0;
    const double w = d / 7.0;
    if (std::floor(w) > 0) return squeezed(fixed(w, 1) + " week(s) ");
    if (std::floor(d) > 0) return squeezed(fixed(d, 2) + " day(s) ");
    if (std::floor(h) > 0) return squeezed(fixed(h, 2) + " hour(s) ");
    if (std::floor(m) > 0) return squeezed(fixed(m, 2) + " min(s) ");
    return squeezed(fixed(s, 3) + " sec(s) ");
}

std::uint32_t from_hsv(double hue, double saturation, double value) {
    const double x = 6.0 * (hue - std::floor(hue));
    const auto i = saturating<std::uint32_t>(std::trunc(x));
    const double f = x - std::floor(x);
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - f * saturation);
    const double t = value * (1.0 - (1.0 - f) * saturation);
    std::array<double, 3> rgb = {0.0, 0.0, 0.0};
    switch (i) {
        case 0:
            rgb = {value, t, p};
            break;
        case 1:
            rgb = {q, value, p};
            break;
        case 2:
            rgb = {p, value, t};
            break;
        case 3:
            rgb = {p, q, value};
            break;
        case 4:
            rgb = {t, p, value};
            break;
        case 5:
            rgb = {value, p, q};
            break;
        default:
            break;
    }
    std::uint32_t out = 0xFF;
    for (int k = 0; k < 3; ++k) {
        // Only the low eight bits of the channel count.
        const std::uint32_t channel = saturating<std::uint32_t>(std::ceil(255.0 * rgb[k])) & 0xFF;
        out |= channel << (24 - 8 * k);
    }
    return out;
}

}  // namespace vizuzaror_base

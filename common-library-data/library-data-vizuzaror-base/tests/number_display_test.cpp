/*
 * Checks the texts made for byte counts and durations, and the colour packed from hue, saturation
 * and value, first against a Python program and then against tables of expected results. The first
 * test gathers its inputs, sends them as text lines to one Python process and compares the answers
 * by position, so inputs must be written and read back in the same order. The tables hold edge
 * values, such as a count just below a unit or a hue outside 0 to 1. No state passes from one test
 * to another.
 */
#include "vizuzaror_base/values/number_display.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "outside_tool.hpp"

using vizuzaror_base::from_hsv;
using vizuzaror_base::MicroCount;
using vizuzaror_base::to_day_hour_min_sec_string_show;
using vizuzaror_base::to_day_hour_min_sec_trim_string_show;
using vizuzaror_base::to_giga_meta_byte_string;
using vizuzaror_base::to_giga_meta_byte_trim_string;

namespace {

using outside_tool::lines_of;

// Takes digits off from the lowest up and puts each one in front of the rest: 120 grows as "0",
// "20", "120". The body runs before the condition is tested, so 0 gives "0" and not an empty text,
// which would leave the Python side without its argument.
std::string u128_text(MicroCount value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// The same steps in Python, whose '%.Nf' rounds the exact value of the double, ties to even,
// and colorsys for the colour channels.
constexpr const char* kPythonDisplay = R"py(python3 -c '
import colorsys, math, sys
M, K = 2.0 ** -20, 2.0 ** -10
def u64(x): return 0 if not x > 0 else (2 ** 64 - 1 if x >= 2.0 ** 64 else int(x))
def squeeze(t): return " ".join(t.split())
def giga_meta(c):
    gb = math.floor(c * M * K); rest = c - 1073741824.0 * gb; out = ""
    if gb > 0: out += "%d GB(s) " % u64(gb)
    if not gb > 0 or rest > 0: out += "%.3f MB(s)" % (rest * M)
    return squeeze(out)
def giga_trim(c):
    mb = c * M; g = mb * K
    return "%.2f GB(s)" % g if math.floor(g) > 0 else "%.3f MB(s)" % mb
def round_away(x):
    f = math.floor(x)
    return f + 1 if x - f >= 0.5 else f
def show(r):
    out = ""
    for us, label, steps in ((31556926000000.0, "year(s)", None), (604800000000.0, "week(s)", 4),
                             (86400000000.0, "day(s)", 3), (3600000000.0, "hour(s)", 2),
                             (60000000.0, "min(s)", 1)):
        c = float(r)
        if steps is None: c /= 31556926000000.0
        else:
            c /= 1000000.0
            for d in (60.0, 60.0, 24.0, 7.0)[:steps]: c /= d
        n = math.floor(c)
        x = round_away(float(r) - us * n)
        r = int(x) if x > 0 else 0
        if n > 0: out += "%d %s " % (u64(n), label)
    if r != 0 or not out: out += "%.6f sec(s)" % (float(r) / 1000000.0)
    return squeeze(out)
def trim(r):
    c = float(r); y = c / 31556926000000.0
    if math.floor(y) > 0: return "%.1f year(s)" % y
    s = c / 1000000.0; m = s / 60.0; h = m / 60.0; d = h / 24.0; w = d / 7.0
    for v, f, label in ((w, "%.1f", "week(s)"), (d, "%.2f", "day(s)"), (h, "%.2f", "hour(s)"),
                        (m, "%.2f", "min(s)")):
        if math.floor(v) > 0: return (f % v) + " " + label
    return "%.3f sec(s)" % s
def hsv(h, s, v):
    return " ".join(str(math.ceil(255.0 * c) & 255) for c in colorsys.hsv_to_rgb(h, s, v))
for line in sys.stdin:
    kind, *args = line.split()
    if kind == "b":
        c = float.fromhex(args[0]); print(giga_meta(c) + "|" + giga_trim(c))
    elif kind == "d":
        r = int(args[0]); print(show(r) + "|" + trim(r))
    else:
        print(hsv(*(float.fromhex(a) for a in args)))
')py";

}  // namespace

TEST(NumberDisplay, AgreesWithPython) {
    // The C++ standard fixes this engine's sequence, so a constant seed gives the same inputs on
    // each run. Plain remainders keep that true across libraries, whose distribution classes may
    // differ.
    std::mt19937_64 random(1107);
    std::vector<double> bytes = {0, 65536, 1572864, 1073741825, 5497683968.0, 0.5, 1e15};
    for (int i = 0; i < 1200; ++i) {
        switch (i % 4) {
            case 0:
                // Odd multiples of 65536 bytes lie exactly halfway between two thousandths of a
                // MB: 65536 is 0.0625 MB and prints as 0.062, while 196608 is 0.1875 MB and prints
                // as 0.188, both going to the even digit.
                bytes.push_back(static_cast<double>(random() % 100000) * 64);
                break;  // ties
            case 1:
                bytes.push_back(static_cast<double>(random() % (1ULL << 45)));
                break;
            case 2:
                // Scaling a 53-bit integer by a power of two is exact, so this gives counts below
                // 2^33 that carry fractions of a byte.
                bytes.push_back(std::ldexp(static_cast<double>(random() % (1ULL << 53)), -20));
                break;
            default:
                bytes.push_back(static_cast<double>(random() % (1ULL << 36)) * 1024);
        }
    }
    std::vector<MicroCount> durations = {0, 999, 59999999, 63113852000001};
    for (int i = 0; i < 1200; ++i) {
        // The width is drawn first, from 10 to 59 bits, so short durations turn up as often as
        // long ones; a plain draw below 2^59 would almost never give seconds or minutes. The shift
        // stays under 64.
        const int bits = 10 + static_cast<int>(random() % 50);
        durations.push_back(static_cast<MicroCount>(random() % (1ULL << bits)));
    }
    std::vector<std::array<double, 3>> colours;
    for (int i = 0; i < 600; ++i) {
        // Hue stays below 1, while saturation and value can reach exactly 1 through the remainder
        // of 1001. Inputs outside these ranges are left to the colour table below.
        const double h = static_cast<double>(random() % 1000000) / 1000000.0;
        const double s = static_cast<double>(random() % 1001) / 1000.0;
        const double v = static_cast<double>(random() % 1001) / 1000.0;
        colours.push_back({h, s, v});
    }
    std::string input;
    // Hexadecimal floats carry the exact bits of each double to Python's float.fromhex; a
    // shortened decimal could land on the other side of a rounding tie.
    for (double b : bytes) input += fmt::format("b {:a}\n", b);
    for (MicroCount d : durations) input += "d " + u128_text(d) + "\n";
    for (const auto& c : colours) input += fmt::format("c {:a} {:a} {:a}\n", c[0], c[1], c[2]);
    const auto output = outside_tool::run(kPythonDisplay, input);
    ASSERT_TRUE(output);
    const auto lines = lines_of(*output);
    // One answer line per input is required here, since the loops below index the lines without a
    // bounds check and one missing line would shift each later comparison.
    ASSERT_EQ(lines.size(), bytes.size() + durations.size() + colours.size());
    std::size_t at = 0;
    for (double b : bytes) {
        EXPECT_EQ(to_giga_meta_byte_string(b) + "|" + to_giga_meta_byte_trim_string(b), lines[at++])
            << fmt::format("{:a}", b);
    }
    for (MicroCount d : durations) {
        EXPECT_EQ(
            to_day_hour_min_sec_string_show(d) + "|" + to_day_hour_min_sec_trim_string_show(d),
            lines[at++])
            << u128_text(d);
    }
    for (const auto& c : colours) {
        const std::uint32_t rgba = from_hsv(c[0], c[1], c[2]);
        // Red sits in the top byte, then green and blue, and the lowest byte is 255 for every
        // colour. Python returns only the three channels, so the low byte is checked apart.
        EXPECT_EQ(rgba & 0xFF, 0xFFu);
        EXPECT_EQ(fmt::format("{} {} {}", rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF),
                  lines[at++]);
    }
}

TEST(NumberDisplay, ByteTexts) {
    // The unit is chosen before rounding: 1073741823 is one byte short of 1 GB, so it stays in MB
    // and rounds up to 1024.000. One byte above 1 GB leaves a remainder over zero, so the full
    // text adds a MB part even though it prints as 0.000.
    const struct {
        double count;
        const char* both;
        const char* one;
    } cases[] = {
        {0, "0.000 MB(s)", "0.000 MB(s)"},
        {1023, "0.001 MB(s)", "0.001 MB(s)"},
        {65536, "0.062 MB(s)", "0.062 MB(s)"},
        {1572864, "1.500 MB(s)", "1.500 MB(s)"},
        {104857600, "100.000 MB(s)", "100.000 MB(s)"},
        {1073741823, "1024.000 MB(s)", "1024.000 MB(s)"},
        {1073741824, "1 GB(s)", "1.00 GB(s)"},
        {1073741825, "1 GB(s) 0.000 MB(s)", "1.00 GB(s)"},
        {1610612736, "1 GB(s) 512.000 MB(s)", "1.50 GB(s)"},
        {5497683968.0, "5 GB(s) 123.000 MB(s)", "5.12 GB(s)"},
        {1099511627776.0, "1024 GB(s)", "1024.00 GB(s)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_giga_meta_byte_string(c.count), c.both) << c.count;
        EXPECT_EQ(to_giga_meta_byte_trim_string(c.count), c.one) << c.count;
    }
    // Dividing by a power of two is exact here, so the doubles can be compared with plain
    // equality.
    EXPECT_EQ(vizuzaror_base::to_mega_byte(1572864), 1.5);
    EXPECT_EQ(vizuzaror_base::to_giga_byte(1610612736), 1.5);
}

TEST(NumberDisplay, DurationTexts) {
    // The full text takes whole units from the largest down and leaves out those that are zero.
    // 34560000000000 is 400 days: one year of 31556926 s leaves 3003074 s, 4 weeks leave 583874, 6
    // days leave 65474, 18 hours leave 674, and 11 minutes leave 14.
    const struct {
        MicroCount micros;
        const char* every;
        const char* one;
    } cases[] = {
        {0, "0.000000 sec(s)", "0.000 sec(s)"},
        {999, "0.000999 sec(s)", "0.001 sec(s)"},
        {59999999, "59.999999 sec(s)", "60.000 sec(s)"},
        {60000000, "1 min(s)", "1.00 min(s)"},
        {90000000, "1 min(s) 30.000000 sec(s)", "1.50 min(s)"},
        {3661000000, "1 hour(s) 1 min(s) 1.000000 sec(s)", "1.02 hour(s)"},
        {86400000000, "1 day(s)", "1.00 day(s)"},
        {90061500000, "1 day(s) 1 hour(s) 1 min(s) 1.500000 sec(s)", "1.04 day(s)"},
        {604800000000, "1 week(s)", "1.0 week(s)"},
        {31556926000000, "1 year(s)", "1.0 year(s)"},
        {34560000000000, "1 year(s) 4 week(s) 6 day(s) 18 hour(s) 11 min(s) 14.000000 sec(s)",
         "1.1 year(s)"},
        {63113852000001, "2 year(s) 0.000001 sec(s)", "2.0 year(s)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_day_hour_min_sec_string_show(c.micros), c.every) << c.every;
        EXPECT_EQ(to_day_hour_min_sec_trim_string_show(c.micros), c.one) << c.every;
    }
    // Far beyond the exact range of doubles the texts stay well formed.
    const MicroCount huge = ~MicroCount{0};
    // The largest count is about 1.08e25 years, more than 64 bits hold, so the year figure stops
    // at 2^64 - 1. Only the start of this text and the unit of the short one are fixed.
    EXPECT_TRUE(to_day_hour_min_sec_string_show(huge).starts_with("18446744073709551615 year(s)"));
    EXPECT_TRUE(to_day_hour_min_sec_trim_string_show(huge).ends_with(" year(s)"));
}

TEST(NumberDisplay, ColoursFromHsv) {
    const struct {
        double hue, saturation, value;
        std::uint32_t red, green, blue;
    } cases[] = {
        {0, 1, 1, 255, 0, 0},         {1.0 / 3, 1, 1, 0, 255, 0},      {2.0 / 3, 1, 1, 0, 0, 255},
        {1.0, 1, 1, 255, 0, 0},       {0.25, 1, 1, 128, 255, 0},       {0.5, 1, 1, 0, 255, 255},
        {0.7, 0, 0.5, 128, 128, 128}, {0.1, 0.2, 0.3, 77, 71, 62},     {0.4, 1, 0, 0, 0, 0},
        {0, 1, 2, 254, 0, 0},     // a channel above 1 wraps in its eight bits
        {-1e-20, 1, 1, 0, 0, 0},  // the fraction rounds to 1.0: sector 6 has no colour
        {-0.25, 1, 1, 128, 0, 255},   {std::nan(""), 1, 1, 255, 0, 0},  // a hue that is no number
                                                                        // counts as sector 0
    };
    // Channels round up: a hue of 0.25 gives red 0.5, and 127.5 becomes 128. A value of 2 gives
    // 510, whose low eight bits are 254. A hue of -0.25 counts as 0.75, between blue and magenta.
    for (const auto& c : cases) {
        EXPECT_EQ(from_hsv(c.hue, c.saturation, c.value),
                  c.red << 24 | c.green << 16 | c.blue << 8 | 0xFF)
            << c.hue << " " << c.saturation << " " << c.value;
    }
}

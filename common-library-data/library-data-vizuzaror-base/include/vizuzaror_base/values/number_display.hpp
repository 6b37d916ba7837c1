#pragma once
// Numbers as logs and debug pictures show them: byte counts in power-of-two megabytes and
// gigabytes ("MB(s)", "GB(s)"), microsecond durations in calendar units with bracketed plurals
// ("year(s)" ... "sec(s)"), and hue, saturation and value as a packed RGBA word. Every text is
// squeezed to single blanks with nothing at either end.

#include <cstdint>
#include <string>

namespace vizuzaror_base {

__extension__ typedef unsigned __int128 MicroCount;

// Byte counts (a 64-bit float): 1 MB is 2^20 bytes, 1 GB is 2^30 bytes.
double to_mega_byte(const double& count);
double to_giga_byte(const double& count);
// Whole gigabytes and the remaining megabytes: "1 GB(s) 512.000 MB(s)".
std::string to_giga_meta_byte_string(const double& count);
// One unit with decimals: "1.50 GB(s)", "100.000 MB(s)".
std::string to_giga_meta_byte_trim_string(const double& count);

// Microsecond durations (a year is 31,556,926 seconds).
// Every unit reached: "1 day(s) 1 hour(s) 1 min(s) 1.500000 sec(s)".
std::string to_day_hour_min_sec_string_show(const MicroCount& micros);
// The largest unit reached, with decimals: "1.02 hour(s)".
std::string to_day_hour_min_sec_trim_string_show(const MicroCount& micros);

// Hue in turns (0.5 is cyan, 1.0 equals 0), saturation and value meant in 0 to 1: red in bits
// 31 to 24, green, blue, and alpha 255 in bits 7 to 0. Channels round upward; nothing is clamped.
std::uint32_t from_hsv(double hue, double saturation, double value);

}  // namespace vizuzaror_base

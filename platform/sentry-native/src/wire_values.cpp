/*
 * Makes the random identifiers and the time stamps as text. Both kinds of identifier draw 64-bit
 * words from one engine shared by the whole process and go through the same hex helper.
 */
#include "wire_values.hpp"

#include <ctime>
#include <mutex>
#include <random>

namespace sentry_standin {

namespace {

std::uint64_t random_word() {
    static std::mutex lock;
    static std::mt19937_64 engine{std::random_device{}()};
    // Each draw changes the engine's state, so threads must take turns.
    const std::lock_guard guard(lock);
    return engine();
}

std::string hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace

Uuid new_uuid() {
    Uuid uuid;
    for (std::size_t i = 0; i < uuid.size(); i += 8) {
        const std::uint64_t word = random_word();
        for (std::size_t j = 0; j < 8; ++j)
            uuid[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // Sets the version and variant bits over the random ones: 0xAB in byte 6 becomes 0x4B, and
    // 0xFF in byte 8 becomes 0xBF.
    uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40);
    uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);
    return uuid;
}

std::string uuid_hex(const Uuid& uuid) { return hex(uuid.data(), uuid.size()); }

std::string uuid_dashed(const Uuid& uuid) {
    const std::string h = uuid_hex(uuid);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
           "-" + h.substr(20);
}

std::string span_id_hex() {
    const std::uint64_t word = random_word();
    std::uint8_t bytes[8];
    for (std::size_t j = 0; j < 8; ++j) bytes[j] = static_cast<std::uint8_t>(word >> (8 * j));
    return hex(bytes, 8);
}

std::string utc_time_stamp(std::chrono::system_clock::time_point at) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char fraction[16];
    // strftime has no fractions of a second, so they are added here, padded to six digits: 5
    // microseconds become ".000005Z".
    std::snprintf(fraction, sizeof fraction, ".%06lldZ",
                  static_cast<long long>(micros % 1'000'000));
    return std::string(text, length) + fraction;
}

}  // namespace sentry_standin

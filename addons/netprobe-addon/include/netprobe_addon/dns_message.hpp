#pragma once
// The answer section of a raw DNS message, record by record, and the text forms of addresses.
// c-ares' own parsed replies drop the owner names and the CNAME targets the look-ups report, so
// the add-on walks the message itself: owner names and targets in presentation form (labels
// joined by dots, "." and "\" escaped with a backslash, other bytes outside the printable range
// as \DDD, and a trailing dot: a name from a server is absolute).

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netprobe_addon {

enum RecordType : std::uint16_t {
    kRecordA = 1,
    kRecordCname = 5,
    kRecordTxt = 16,
    kRecordAaaa = 28,
};

struct DnsRecord {
    std::string owner;
    std::uint16_t type = 0;
    // A and AAAA: the address in text form; CNAME: the target name in presentation form.
    std::string value;
    // TXT: the record's character strings.
    std::vector<std::string> texts;
    // False for a record whose data is empty (or too short for its type), which look-ups skip.
    bool has_data = false;
};

// The records of the message's answer section in order; a message that cannot be walked gives
// "proto error: " and what is wrong with it.
std::expected<std::vector<DnsRecord>, std::string> answer_records(
    std::span<const std::uint8_t> message);

// Whether the message's question is one of the type in class IN for the name as asked (a name
// in presentation form, escapes allowed, letter case ignored) or, for a search, that name with a
// domain after it. c-ares is told to keep negative answers (to report them as such), which also
// keeps it from checking the question itself.
bool answers_question(std::span<const std::uint8_t> message, std::string_view name,
                      std::uint16_t type, bool search);

// The standard text form of an IPv4 (4 bytes) or IPv6 (16 bytes) address: dotted decimal, or
// RFC 5952's form.
std::string address_text(std::span<const std::uint8_t> bytes);

// The standard text form of an address literal; nothing for text that is none.
std::optional<std::string> canonical_address(std::string_view text);

// The record type's name as queries are rendered ("A", "AAAA", "TXT", "CNAME", else TYPE<n>).
std::string record_type_name(std::uint16_t type);

}  // namespace netprobe_addon

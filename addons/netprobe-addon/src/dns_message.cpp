/*
 * Decodes raw DNS answers into records and renders names, addresses and record types as text. A
 * name read from the wire by MessageReader and a name typed by a user both go through
 * append_label, which gives them the same escaped form, so that answers_question can compare them.
 * answer_records walks the header, the questions and the answer section in wire order, and the
 * first malformed part fails the whole message. Such failures come back as "proto error" text, not
 * as exceptions.
 */
#include "netprobe_addon/dns_message.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace netprobe_addon {

namespace {

constexpr std::size_t kHeaderSize = 12;
// Counts wire bytes, meaning one length byte per label, the label bytes and the closing zero. The
// escaped text can be longer.
constexpr std::size_t kNameLimit = 255;

std::unexpected<std::string> malformed(std::string_view what) {
    return std::unexpected(fmt::format("proto error: {}", what));
}

// Reads the message from an offset, never past its end.
class MessageReader {
  public:
    explicit MessageReader(std::span<const std::uint8_t> message) : message_(message) {}

    std::size_t offset() const { return offset_; }
    bool skip(std::size_t count) {
        // offset_ never exceeds the message size, so the subtraction cannot wrap, while `offset_ +
        // count` could. A refused skip leaves the offset where it was.
        if (count > message_.size() - offset_) return false;
        offset_ += count;
        return true;
    }
    std::optional<std::uint16_t> u16() {
        if (message_.size() - offset_ < 2) return std::nullopt;
        // High byte first: the bytes 0x01 0x02 give 258.
        const std::uint16_t value =
            static_cast<std::uint16_t>(message_[offset_] << 8 | message_[offset_ + 1]);
        offset_ += 2;
        return value;
    }

    // A name at the current offset, in presentation form, the offset moved past it. Pointers
    // must lead backwards, so a name cannot loop.
    std::expected<std::string, std::string> name() {
        std::string text;
        std::size_t wire_length = 0;
        // `at` does the walking and may jump; offset_ changes only when the whole name has been
        // read, so a failed name leaves the reader where it stood.
        std::size_t at = offset_;
        std::optional<std::size_t> resume;
        for (;;) {
            if (at >= message_.size()) return malformed("name runs past the end of the message");
            const std::uint8_t length = message_[at];
            if ((length & 0xC0) == 0xC0) {
                if (at + 1 >= message_.size())
                    return malformed("name pointer runs past the end of the message");
                // The low six bits and the next byte form an offset from the start of the message:
                // 0xC0 0x0C gives 12.
                const std::size_t target =
                    static_cast<std::size_t>(length & 0x3F) << 8 | message_[at + 1];
                // A backward pointer can still land on labels that run forward into the same
                // pointer. The length limit below ends that walk, because each such round adds at
                // least one label to wire_length.
                if (target >= at) return malformed("name pointer does not lead backwards");
                // Only the first pointer decides where reading resumes: a pointer at offset 30
                // moves the reader to 32, however many more are followed.
                if (!resume) resume = at + 2;
                at = target;
                continue;
            }
            if ((length & 0xC0) != 0) return malformed("unsupported label type");
            if (length == 0) {
                offset_ = resume.value_or(at + 1);
                return text.empty() ? std::string(".") : text;
            }
            wire_length += length + 1;
            // The extra 1 is the closing zero. Labels of 63, 63, 63 and 61 bytes count 64 + 64 +
            // 64 + 62 = 254 and just fit; a fourth label of 63 makes 256 and fails.
            if (wire_length + 1 > kNameLimit) return malformed("name longer than 255 bytes");
            if (message_.size() - at - 1 < length)
                return malformed("label runs past the end of the message");
            append_label(text, message_.subspan(at + 1, length));
            at += 1 + length;
        }
    }

    std::span<const std::uint8_t> bytes(std::size_t count) {
        // Too few bytes left gives an empty span, the same as a request for zero bytes, so the
        // caller has to compare the size with what it asked for.
        if (count > message_.size() - offset_) return {};
        const auto part = message_.subspan(offset_, count);
        offset_ += count;
        return part;
    }

    // A dot or backslash inside a label is escaped so that it cannot pass for a separator. Bytes
    // outside 0x21 to 0x7E become three decimal digits, so a space is written \032. The last label
    // gets its dot too.
    static void append_label(std::string& text, std::span<const std::uint8_t> label) {
        for (const std::uint8_t byte : label) {
            if (byte == '.' || byte == '\\') {
                text.push_back('\\');
                text.push_back(static_cast<char>(byte));
            } else if (byte < 0x21 || byte > 0x7E) {
                text += fmt::format("\\{:03}", byte);
            } else {
                text.push_back(static_cast<char>(byte));
            }
        }
        text.push_back('.');
    }

  private:
    std::span<const std::uint8_t> message_;
    std::size_t offset_ = 0;
};

// The character strings of TXT data.
std::vector<std::string> character_strings(std::span<const std::uint8_t> data) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t length = data[at];
        // Stops at a string that overruns the data and keeps the ones before it: 2 "hi" 5 "a"
        // gives just "hi".
        if (length > data.size() - at - 1) break;
        texts.emplace_back(reinterpret_cast<const char*>(data.data() + at + 1), length);
        at += 1 + length;
    }
    return texts;
}

// A name as typed, in the walker's presentation form: "\\." and "\\X" stand for the byte X,
// "\\DDD" for the byte DDD; nothing for a name that cannot be one.
std::optional<std::string> typed_name_presentation(std::string_view name) {
    std::vector<std::uint8_t> label;
    std::string text;
    const auto end_label = [&] {
        // Refuses empty labels, so "a..b" is not a name, and labels above 63 bytes, the most a
        // wire label can hold.
        if (label.empty() || label.size() > 63) return false;
        MessageReader::append_label(text, label);
        label.clear();
        return true;
    };
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char next = name[at];
        if (next == '.') {
            if (!end_label()) return std::nullopt;
        } else if (next != '\\') {
            label.push_back(static_cast<std::uint8_t>(next));
        } else if (at + 3 < name.size() && std::isdigit(static_cast<unsigned char>(name[at + 1])) &&
                   std::isdigit(static_cast<unsigned char>(name[at + 2])) &&
                   std::isdigit(static_cast<unsigned char>(name[at + 3]))) {
            // For "\046" this is 0 * 100 + 4 * 10 + 6 = 46, a dot that joins the label as data
            // instead of ending it; append_label later writes it as "\.".
            label.push_back(static_cast<std::uint8_t>(
                (name[at + 1] - '0') * 100 + (name[at + 2] - '0') * 10 + name[at + 3] - '0'));
            at += 3;
        } else if (at + 1 < name.size()) {
            label.push_back(static_cast<std::uint8_t>(name[++at]));
        } else {
            return std::nullopt;
        }
    }
    // Closes a last label that has no dot after it, so "host.lan" and "host.lan." give the same
    // text.
    if (!label.empty() && !end_label()) return std::nullopt;
    return text.empty() ? std::string(".") : text;
}

bool same_letters(std::string_view first, std::string_view second) {
    return first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin(), [](char a, char b) {
               // Cast first, because tolower is undefined for a negative char.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool answers_question(std::span<const std::uint8_t> message, std::string_view name,
                      std::uint16_t type, bool search) {
    // Bytes 4 and 5 hold the question count, high byte first; exactly one question is accepted.
    if (message.size() < kHeaderSize || message[4] != 0 || message[5] != 1) return false;
    MessageReader reader(message);
    reader.skip(kHeaderSize);
    const auto question = reader.name();
    const auto question_type = reader.u16();
    const auto question_class = reader.u16();
    const auto asked = typed_name_presentation(name);
    if (!question || !question_type || !question_class || !asked || *question_type != type ||
        *question_class != 1)
        return false;
    if (same_letters(*question, *asked)) return true;
    // With search on, the resolver may have appended a domain, so asking for "host." accepts
    // "host.lan.". `asked` ends in a dot, which keeps the match on a label boundary:
    // "hostile.lan." is refused.
    return search && *asked != "." && question->size() > asked->size() &&
           same_letters(std::string_view(*question).substr(0, asked->size()), *asked);
}

std::expected<std::vector<DnsRecord>, std::string> answer_records(
    std::span<const std::uint8_t> message) {
    if (message.size() < kHeaderSize) return malformed("message shorter than its header");
    MessageReader reader(message);
    reader.skip(4);
    // The size check above covers these reads, 4 + 2 + 2 + 4 = 12 bytes, so the optionals can be
    // dereferenced untested.
    const std::uint16_t questions = *reader.u16();
    const std::uint16_t answers = *reader.u16();
    reader.skip(4);
    for (std::uint16_t index = 0; index < questions; ++index) {
        if (auto name = reader.name(); !name) return std::unexpected(name.error());
        if (!reader.skip(4)) return malformed("question runs past the end of the message");
    }
    std::vector<DnsRecord> records;
    records.reserve(answers);
    for (std::uint16_t index = 0; index < answers; ++index) {
        auto owner = reader.name();
        if (!owner) return std::unexpected(owner.error());
        const auto type = reader.u16();
        // The six bytes are the class (2) and the time to live (4), neither of which is kept.
        if (!type || !reader.skip(6)) return malformed("record runs past the end of the message");
        const auto data_length = reader.u16();
        if (!data_length) return malformed("record runs past the end of the message");
        const std::size_t data_offset = reader.offset();
        const auto data = reader.bytes(*data_length);
        if (data.size() != *data_length) return malformed("record data runs past the end");
        // Records of other types, or with data of the wrong length, stay in the list with has_data
        // false, so callers must test that flag before using the value.
        DnsRecord record{std::move(*owner), *type, {}, {}, false};
        if ((*type == kRecordA && data.size() == 4) ||
            (*type == kRecordAaaa && data.size() == 16)) {
            record.value = address_text(data);
            record.has_data = true;
        } else if (*type == kRecordCname && !data.empty()) {
            // Pointers in the target name count from the start of the message, so it is read by a
            // second reader over the whole message, not from `data` alone. `reader` has already
            // moved past the data.
            MessageReader target(message);
            target.skip(data_offset);
            auto name = target.name();
            if (!name) return std::unexpected(name.error());
            record.value = std::move(*name);
            record.has_data = true;
        } else if (*type == kRecordTxt && !data.empty()) {
            record.texts = character_strings(data);
            record.has_data = true;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::string address_text(std::span<const std::uint8_t> bytes) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    // Any length but 4 is taken as IPv6, so the span must hold 4 or 16 bytes.
    const int family = bytes.size() == 4 ? AF_INET : AF_INET6;
    if (!inet_ntop(family, bytes.data(), text.data(), text.size())) return "";
    return text.data();
}

std::optional<std::string> canonical_address(std::string_view text) {
    // inet_pton reads up to a terminating zero, which a string_view need not have.
    const std::string terminated(text);
    std::array<std::uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, terminated.c_str(), bytes.data()) == 1)
        return address_text(std::span(bytes).first(4));
    if (inet_pton(AF_INET6, terminated.c_str(), bytes.data()) == 1) return address_text(bytes);
    return std::nullopt;
}

// record_type_of in probe_settings.cpp compares against these names, so changing one also changes
// which settings are accepted. Unlisted types keep their number: 15 gives "TYPE15".
std::string record_type_name(std::uint16_t type) {
    switch (type) {
        case kRecordA:
            return "A";
        case kRecordCname:
            return "CNAME";
        case kRecordTxt:
            return "TXT";
        case kRecordAaaa:
            return "AAAA";
    }
    return fmt::format("TYPE{}", type);
}

}  // namespace netprobe_addon

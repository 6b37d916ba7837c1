#include "vizuzaror_base/logging/log_record_text.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "../values/utf8_decode.hpp"
#include "vizuzaror_base/texts/json_text.hpp"

namespace vizuzaror_base {

namespace {

constexpr std::string_view kHeaderParts[] = {
    "global ident: ", ", global visible ident: ", ", plugin ident: ", ", plugin visible ident: "};
constexpr std::string_view kKeys[] = {"time", "file", "proc", "rank"};

// The escape of each byte below 0x80: empty for a byte copied as it is.
struct AsciiEscapes {
    std::array<std::array<char, 6>, 0x80> text{};
    std::array<unsigned char, 0x80> size{};
};

constexpr AsciiEscapes make_escapes() {
    AsciiEscapes escapes;
    constexpr char kHex[] = "0123456789abcdef";
    for (unsigned c = 0; c < 0x20; ++c) {
        escapes.text[c] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
        escapes.size[c] = 6;
    }
    const auto short_escape = [&](char c, char letter) {
        escapes.text[static_cast<unsigned char>(c)] = {'\\', letter};
        escapes.size[static_cast<unsigned char>(c)] = 2;
    };
    short_escape('"', '"');
    short_escape('\\', '\\');
    short_escape('\b', 'b');
    short_escape('\f', 'f');
    short_escape('\n', 'n');
    short_escape('\r', 'r');
    short_escape('\t', 't');
    return escapes;
}

constexpr AsciiEscapes kEscapes = make_escapes();

// Whether one of the eight bytes of the word is one that is not copied as it is: below 0x20, a
// quotation mark, a back-slash, or one of a multi-byte character (0x80 and above).
bool word_needs_care(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const auto has_zero_byte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHigh;
    return (below_space | has_zero_byte(word ^ (kOnes * '"')) |
            has_zero_byte(word ^ (kOnes * '\\')) | (word & kHigh)) != 0;
}

// Writes the bytes at `to`; gives the end of what it wrote.
char* put(char* to, std::string_view bytes) {
    std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

// Writes the text as a quoted JSON string at `to`, which has room for six bytes per byte of the
// text and the two quotation marks; gives the end, or nothing when the text is not UTF-8. Runs of
// plain bytes are skipped eight at a time and copied at once.
char* put_quoted(char* to, std::string_view text) {
    *to++ = '"';
    std::size_t plain_from = 0;
    for (std::size_t at = 0; at < text.size();) {
        while (text.size() - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, sizeof word);
            if (word_needs_care(word)) break;
            at += 8;
        }
        if (at == text.size()) break;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            char32_t code_point = 0;
            const std::size_t length = detail::utf8_decode(text, at, code_point);
            if (length == 0) return nullptr;
            at += length;
            continue;
        }
        if (kEscapes.size[byte] != 0) {
            to = put(to, text.substr(plain_from, at - plain_from));
            to = put(to, {kEscapes.text[byte].data(), kEscapes.size[byte]});
            plain_from = at + 1;
        }
        ++at;
    }
    to = put(to, text.substr(plain_from));
    *to++ = '"';
    return to;
}

// The most bytes the head of these texts takes: the fixed parts, twenty digits per counter, and
// each text with every byte escaped in six.
std::size_t head_bound(const LogRecordFields& fields) {
    std::size_t bound = 4 * 20 + std::size(kKeys) * 16;
    for (std::string_view part : kHeaderParts) bound += part.size();
    for (std::string_view key : kKeys) bound += key.size();
    for (std::string_view text : {fields.time, fields.file, fields.proc, fields.rank})
        bound += 6 * text.size();
    return bound;
}

// Writes the header line with the four counters and its line feed at `to`; gives the end.
char* put_counters(char* to, const LoggerIdentValues& ident) {
    const std::uint64_t counters[] = {ident.global_ident, ident.global_visible_ident,
                                      ident.plugin_ident, ident.plugin_visible_ident};
    for (std::size_t i = 0; i < std::size(counters); ++i) {
        to = put(to, kHeaderParts[i]);
        const fmt::format_int digits(counters[i]);
        to = put(to, {digits.data(), digits.size()});
    }
    *to++ = '\n';
    return to;
}

// Writes the JSON block at `to`; gives the end, or nothing when a text is not UTF-8.
char* put_block(char* to, const LogRecordFields& fields) {
    const std::string_view values[] = {fields.time, fields.file, fields.proc, fields.rank};
    *to++ = '{';
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        to = put(to, i == 0 ? "\n    \"" : ",\n    \"");
        to = put(to, kKeys[i]);
        to = put_quoted(put(to, "\": "), values[i]);
        if (!to) return nullptr;
    }
    return put(to, "\n}");
}

// The block the general JSON writer gives for texts it refuses: its error in compact form.
std::string refused_block(const LogRecordFields& fields) {
    nlohmann::ordered_json block = nlohmann::ordered_json::object();
    block["time"] = fields.time;
    block["file"] = fields.file;
    block["proc"] = fields.proc;
    block["rank"] = fields.rank;
    const CrateResult<std::string> json = pretty_string(block);
    return json ? *json : json.error().compact();
}

}  // namespace

void LogRecordText::append_head(std::string& out, const LogRecordFields& fields) {
    // Written on the stack first, where the bound of a usual record fits, then appended at once.
    char local[2048];
    std::unique_ptr<char[]> heap;
    const std::size_t bound = head_bound(fields);
    char* const head =
        bound <= sizeof local ? local : (heap = std::make_unique<char[]>(bound)).get();
    char* const block = put_counters(head, fields.ident);
    const char* const end = put_block(block, fields);
    out.append(head, static_cast<std::size_t>((end ? end : block) - head));
    if (!end) out += refused_block(fields);
}

std::string LogRecordText::record_text(const LogRecordFields& fields, const LogRecord& record) {
    // The header line and the four key lines around the texts, with room for short escapes, and
    // a guess at the message: its format text and some room for what the arguments add.
    const std::size_t estimate = 160 + fields.time.size() + fields.file.size() +
                                 fields.proc.size() + fields.rank.size() +
                                 record.format_text().size() + 64;
    std::string text;
    text.reserve(estimate);
    append_head(text, fields);
    text += '\n';
    record.append_message(text);
    text += "\n\n";
    return text;
}

}  // namespace vizuzaror_base

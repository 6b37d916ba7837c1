#include "vizuzaror_base/logging/log_record_text.hpp"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>

#include "../values/utf8_decode.hpp"
#include "vizuzaror_base/values/json_text.hpp"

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

// Appends the text as a quoted JSON string; false when it is not UTF-8.
bool append_quoted(std::string& out, std::string_view text) {
    out += '"';
    std::size_t plain_from = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            char32_t code_point = 0;
            const std::size_t length = detail::utf8_decode(text, at, code_point);
            if (length == 0) return false;
            at += length;
            continue;
        }
        if (kEscapes.size[byte] != 0) {
            out.append(text, plain_from, at - plain_from);
            out.append(kEscapes.text[byte].data(), kEscapes.size[byte]);
            plain_from = at + 1;
        }
        ++at;
    }
    out.append(text, plain_from, text.size() - plain_from);
    out += '"';
    return true;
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
    const std::uint64_t counters[] = {fields.ident.global_ident, fields.ident.global_visible_ident,
                                      fields.ident.plugin_ident, fields.ident.plugin_visible_ident};
    for (std::size_t i = 0; i < std::size(counters); ++i) {
        out += kHeaderParts[i];
        const fmt::format_int digits(counters[i]);
        out.append(digits.data(), digits.size());
    }
    out += '\n';
    const std::size_t block_at = out.size();
    const std::string_view values[] = {fields.time, fields.file, fields.proc, fields.rank};
    out += '{';
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        out += i == 0 ? "\n    \"" : ",\n    \"";
        out += kKeys[i];
        out += "\": ";
        if (!append_quoted(out, values[i])) {
            out.resize(block_at);
            out += refused_block(fields);
            return;
        }
    }
    out += "\n}";
}

std::string LogRecordText::record_text(const LogRecordFields& fields, std::string_view message) {
    // The header line and the four key lines around the texts, with room for short escapes.
    const std::size_t estimate = 160 + fields.time.size() + fields.file.size() +
                                 fields.proc.size() + fields.rank.size() + message.size() + 4;
    std::string text;
    text.reserve(estimate);
    append_head(text, fields);
    text += '\n';
    text += message;
    text += "\n\n";
    return text;
}

}  // namespace vizuzaror_base

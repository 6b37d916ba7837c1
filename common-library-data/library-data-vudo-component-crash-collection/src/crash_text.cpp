#include "crash_text.hpp"

namespace vudo_crash_collection::detail {

void hex_upper_into(char* out, const void* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[p[i] >> 4];
        out[2 * i + 1] = kDigits[p[i] & 0xF];
    }
}

void append_position(MmapBuffer& out, const std::string& short_path, unsigned line) {
    out.append(short_path).push(':').dec(line).append(", ");
}

CrashErrorChain::CrashErrorChain() {
    for (auto& e : entries_) e.reserve(4096);
}

MmapBuffer& CrashErrorChain::add() {
    if (count_ < kMaxEntries) {
        entries_[count_].clear();
        ++count_;
    }
    return entries_[count_ - 1];
}

void CrashErrorChain::render_detailed(MmapBuffer& out) const {
    out.append("CrateError, ").dec(count_).append(":\n");
    if (count_ == 0) {
        out.append("[]");
        return;
    }
    out.append("[\n");
    for (std::size_t i = 0; i < count_; ++i) {
        // Every line of the entry and its trailing "," indented by four spaces.
        out.append("    ");
        for (char c : entries_[i].view()) {
            out.push(c);
            if (c == '\n') out.append("    ");
        }
        out.append(",\n");
    }
    out.push(']');
}

vizuzaror_base::CrateError CrashErrorChain::to_crate_error() const {
    vizuzaror_base::CrateError error;
    for (std::size_t i = 0; i < count_; ++i) error = std::move(error).str_back(entries_[i].view());
    return error;
}

void append_debug_quoted(MmapBuffer& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push('"');
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case 0:
                out.append("\\0");
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out.append("\\u{");
                    if (c >= 0x10) out.push(kHex[c >> 4]);
                    out.push(kHex[c & 0xF]).push('}');
                } else {
                    out.push(ch);
                }
        }
    }
    out.push('"');
}

}  // namespace vudo_crash_collection::detail

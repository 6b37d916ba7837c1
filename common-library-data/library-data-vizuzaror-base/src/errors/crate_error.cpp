#include "vizuzaror_base/errors/crate_error.hpp"

#include <cstring>

#include "../values/plain_ascii.hpp"
#include "vizuzaror_base/errors/path_slot_cache.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"
#include "vizuzaror_base/values/framework_profile.hpp"
#include "vizuzaror_base/values/sip_hash.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

namespace {

// Inserts four spaces before the first character of every line of the piece, empty lines
// included, and before the text that follows a final line feed.
void append_indented(std::string& out, std::string_view piece) {
    out += "    ";
    for (std::size_t line_end; (line_end = piece.find('\n')) != std::string_view::npos;) {
        out += piece.substr(0, line_end + 1);
        out += "    ";
        piece.remove_prefix(line_end + 1);
    }
    out += piece;
}

// Whether `path` is already in its standard form (no backslash, no doubled or final slash) and
// plain ASCII without white space, as source paths are: its short form is then its last three
// names as they stand.
bool is_plain_standard_path(std::string_view path) {
    return detail::is_plain_ascii_without<'\\'>(path) &&
           path.find("//") == std::string_view::npos && !path.ends_with('/');
}

// The names after the last three slashes of a plain path (fewer when it has fewer), and none
// for a path without a slash.
std::string last_three_names(std::string_view path) {
    std::size_t start = path.size();
    for (int step = 0; step < 3 && start != 0; ++step) {
        const std::size_t slash = path.rfind('/', start - 1);
        if (slash == std::string_view::npos) break;
        start = slash;
    }
    return start == path.size() ? std::string() : std::string(path.substr(start + 1));
}

}  // namespace

CrateError::CrateError(std::string text) {
    elements_.push_back(std::make_shared<const StringError>(std::move(text)));
}

CrateError CrateError::from_str(std::string_view text) { return CrateError(std::string(text)); }

CrateError CrateError::str_back(std::string_view text) && {
    elements_.push_back(std::make_shared<const StringError>(std::string(text)));
    return std::move(*this);
}

CrateError CrateError::str_back(std::string_view text) const& {
    return CrateError(*this).str_back(text);
}

CrateError CrateError::err_back(CrateError other) && {
    elements_.push_back(std::make_shared<const CrateError>(std::move(other)));
    return std::move(*this);
}

CrateError CrateError::err_back(CrateError other) const& {
    return CrateError(*this).err_back(std::move(other));
}

std::string CrateError::debug_text(bool detailed) const {
    // The earlier revision writes the element texts one after another, with no header and no
    // separator, in both forms.
    if (FrameworkProfileChoice::earlier()) {
        std::string joined;
        for (const auto& e : elements_) joined += e->debug_text(false);
        return joined;
    }
    std::string out = "CrateError, " + std::to_string(elements_.size()) + ":";
    if (!detailed) {
        out += " [";
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (i) out += ", ";
            out += elements_[i]->debug_text(false);
        }
        out += "]";
        return out;
    }
    out += "\n";
    if (elements_.empty()) return out + "[]";
    out += "[\n";
    for (const auto& e : elements_) {
        append_indented(out, e->debug_text(true) + ",\n");
        out.resize(out.size() - 4);  // the indentation after the final line feed
    }
    return out + "]";
}

std::strong_ordering operator<=>(const CrateError& a, const CrateError& b) {
    const std::string ta = a.detailed();
    const std::string tb = b.detailed();
    const std::size_t n = std::min(ta.size(), tb.size());
    const int c = n ? std::memcmp(ta.data(), tb.data(), n) : 0;
    if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return ta.size() <=> tb.size();
}

std::int32_t CrateError::to_signed_integer() const {
    std::string bytes = detailed();
    bytes.push_back(static_cast<char>(0xFF));
    const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(siphash13(bytes) & 0xFFFF));
    const std::int32_t magnitude = x < 0 ? -static_cast<std::int32_t>(x) : x;
    return -1 - magnitude;
}

std::string position_text(std::string_view file, unsigned line) {
    return cached_short_file_path(file) + ":" + std::to_string(line);
}

const std::string& cached_short_file_path(std::string_view path) {
    thread_local PathSlotCache<std::string> cache;
    return cache.get(path, short_file_path);
}

std::string short_file_path(std::string_view path) {
    if (is_plain_standard_path(path)) return ConsoleWriter::replaced_info(last_three_names(path));
    using S = BaseString0Method;
    std::string cur(path);
    std::string acc;
    for (int step = 0; step < 3; ++step) {
        std::string parent = S::s_p_2_drop_name(cur);
        if (parent == cur) break;
        acc = S::s_p_1_std_path(S::s_p_1_push_path(S::s_p_2_last_name(cur), acc));
        cur = std::move(parent);
        if (cur.empty()) break;
    }
    return ConsoleWriter::replaced_info(std::move(acc));
}

std::string TypeNameOf<CrateError>::full_name() { return std::string(CrateError::kSourcePath); }

}  // namespace vizuzaror_base

// The XML property list reader: the document's one value, with line numbers in its errors and a
// bound on nesting, so that no input can run it out of stack.

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "property_list_text.hpp"
#include "values.hpp"

namespace cf_lite {
namespace {

constexpr int kDeepest = 128;

class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    // The value, or nullptr with the reason in `error()`.
    CFTypeRef document() {
        if (text_.starts_with("bplist")) return fail("binary property lists are not supported");
        skip_prolog();
        bool wrapped = false;
        if (text_.compare(at_, 6, "<plist") == 0) {
            if (!open_tag("plist")) return nullptr;
            wrapped = true;
        }
        CFTypeRef value = this->value(0);
        if (!value) return nullptr;
        if (wrapped) {
            skip_space_and_comments();
            if (!take("</plist>")) {
                CFRelease(value);
                return fail("</plist> expected");
            }
        }
        skip_space_and_comments();
        if (at_ != text_.size()) {
            CFRelease(value);
            return fail("text after the property list");
        }
        return value;
    }

    std::string error() const { return "line " + std::to_string(line_of(at_)) + ": " + error_; }

  private:
    std::nullptr_t fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return nullptr;
    }

    CFTypeRef made(CFTypeRef value) { return value ? value : fail("out of memory"); }

    int line_of(std::size_t position) const {
        int line = 1;
        for (std::size_t i = 0; i < position && i < text_.size(); ++i) line += text_[i] == '\n';
        return line;
    }

    bool take(std::string_view literal) {
        if (text_.compare(at_, literal.size(), literal) != 0) return false;
        at_ += literal.size();
        return true;
    }

    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // Space, comments and processing instructions.
    void skip_space_and_comments() {
        for (;;) {
            skip_space();
            if (text_.compare(at_, 4, "<!--") == 0) {
                const std::size_t end = text_.find("-->", at_ + 4);
                at_ = end == std::string::npos ? text_.size() : end + 3;
            } else if (text_.compare(at_, 2, "<?") == 0) {
                const std::size_t end = text_.find("?>", at_ + 2);
                at_ = end == std::string::npos ? text_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    void skip_prolog() {
        if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        for (;;) {
            skip_space_and_comments();
            if (text_.compare(at_, 9, "<!DOCTYPE") != 0) return;
            const std::size_t end = text_.find('>', at_);
            at_ = end == std::string::npos ? text_.size() : end + 1;
        }
    }

    // "<name ...>" (true) or "<name .../>" (empty set); at_ is at '<'.
    bool open_tag(std::string_view name, bool* empty = nullptr) {
        if (!take("<") || !take(name))
            return fail(std::string("<") + std::string(name) + "> expected") != nullptr;
        const std::size_t end = text_.find('>', at_);
        if (end == std::string::npos) return fail("unfinished tag") != nullptr;
        const bool closed = end > at_ && text_[end - 1] == '/';
        if (empty)
            *empty = closed;
        else if (closed)
            return fail(std::string("<") + std::string(name) + "> may not be empty") != nullptr;
        at_ = end + 1;
        return true;
    }

    // The name of the element that starts at at_ ('<' skipped in the name).
    std::string element_name() const {
        std::size_t end = at_ + 1;
        while (end < text_.size() && text_[end] != '>' && text_[end] != '/' && text_[end] != ' ' &&
               text_[end] != '\t' && text_[end] != '\n' && text_[end] != '\r')
            ++end;
        return text_.substr(at_ + 1, end - at_ - 1);
    }

    // The text of an element up to its end tag, entities and CDATA decoded.
    bool element_text(std::string_view name, bool empty, std::string& out) {
        if (empty) return true;
        const std::string end_tag = "</" + std::string(name) + ">";
        for (;;) {
            if (at_ >= text_.size()) return fail(end_tag + " expected") != nullptr;
            if (take(end_tag)) return true;
            if (take("<![CDATA[")) {
                const std::size_t end = text_.find("]]>", at_);
                if (end == std::string::npos) return fail("unfinished CDATA section") != nullptr;
                out.append(text_, at_, end - at_);
                at_ = end + 3;
            } else if (text_.compare(at_, 4, "<!--") == 0) {
                skip_space_and_comments();
            } else if (text_[at_] == '<') {
                return fail("markup inside <" + std::string(name) + ">") != nullptr;
            } else if (text_[at_] == '&') {
                if (!entity(out)) return false;
            } else {
                out.push_back(text_[at_++]);
            }
        }
    }

    bool entity(std::string& out) {
        const std::size_t end = text_.find(';', at_);
        if (end == std::string::npos || end - at_ > 12) return fail("unfinished entity") != nullptr;
        const std::string name = text_.substr(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        if (name == "lt")
            out.push_back('<');
        else if (name == "gt")
            out.push_back('>');
        else if (name == "amp")
            out.push_back('&');
        else if (name == "quot")
            out.push_back('"');
        else if (name == "apos")
            out.push_back('\'');
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            char* stop = nullptr;
            const std::string digits = name.substr(hex ? 2 : 1);
            const unsigned long point = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (digits.empty() || *stop || !append_utf8(out, point))
                return fail("bad character reference") != nullptr;
        } else {
            return fail("unknown entity &" + name + ";") != nullptr;
        }
        return true;
    }

    CFTypeRef value(int depth) {
        if (depth > kDeepest) return fail("nesting deeper than 128");
        skip_space_and_comments();
        if (at_ >= text_.size() || text_[at_] != '<' || text_.compare(at_, 2, "</") == 0)
            return fail("a value expected");
        const std::string name = element_name();
        bool empty = false;
        if (name == "dict" || name == "array") {
            if (!open_tag(name, &empty)) return nullptr;
            return name == "dict" ? dictionary(depth, empty) : array(depth, empty);
        }
        if (name == "true" || name == "false") {
            if (!open_tag(name, &empty)) return nullptr;
            std::string inside;
            if (!element_text(name, empty, inside)) return nullptr;
            return name == "true" ? kCFBooleanTrue : kCFBooleanFalse;
        }
        if (name != "string" && name != "integer" && name != "real" && name != "data")
            return fail("<" + name + "> is not a supported value");
        if (!open_tag(name, &empty)) return nullptr;
        std::string inside;
        if (!element_text(name, empty, inside)) return nullptr;
        if (name == "string") {
            if (!valid_utf8(inside)) return fail("a string that is not UTF-8");
            return made(new_string(std::move(inside)));
        }
        if (name == "data") {
            std::string bytes;
            if (!base64_decode(inside, bytes)) return fail("<data> that is not base64");
            return made(new_data(std::move(bytes)));
        }
        const std::string trimmed = trim(inside);
        if (name == "integer") {
            errno = 0;
            char* stop = nullptr;
            const long long whole = std::strtoll(trimmed.c_str(), &stop, 0);
            if (trimmed.empty() || *stop || errno == ERANGE)
                return fail("an integer that is not a 64-bit integer");
            return made(new_integer(whole));
        }
        char* stop = nullptr;
        const double real = std::strtod(trimmed.c_str(), &stop);
        if (trimmed.empty() || *stop) return fail("a real that is no number");
        return made(new_real(real));
    }

    CFTypeRef dictionary(int depth, bool empty) {
        std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;
        auto drop = [&entries] {
            for (auto& [key, held] : entries) {
                CFRelease(key);
                CFRelease(held);
            }
            return nullptr;
        };
        while (!empty) {
            skip_space_and_comments();
            if (take("</dict>")) break;
            bool key_empty = false;
            if (element_name() != "key") return fail("<key> expected"), drop();
            if (!open_tag("key", &key_empty)) return drop();
            std::string key_text;
            if (!element_text("key", key_empty, key_text)) return drop();
            if (!valid_utf8(key_text)) return fail("a key that is not UTF-8"), drop();
            CFTypeRef member = value(depth + 1);
            if (!member) return drop();
            CFStringRef key = new_string(std::move(key_text));
            if (!key) return fail("out of memory"), CFRelease(member), drop();
            auto same = entries.begin();
            while (same != entries.end() && !CFEqual(same->first, key)) ++same;
            if (same != entries.end()) {
                CFRelease(key);
                CFRelease(same->second);
                same->second = member;
            } else {
                entries.emplace_back(key, member);
            }
        }
        return made(new_dictionary(std::move(entries)));
    }

    CFTypeRef array(int depth, bool empty) {
        std::vector<CFTypeRef> values;
        while (!empty) {
            skip_space_and_comments();
            if (take("</array>")) break;
            CFTypeRef member = value(depth + 1);
            if (!member) {
                for (CFTypeRef held : values) CFRelease(held);
                return nullptr;
            }
            values.push_back(member);
        }
        return made(new_array(std::move(values)));
    }

    static std::string trim(const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    const std::string& text_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

CFTypeRef read_property_list(const std::string& text, std::string& error) {
    Reader reader(text);
    CFTypeRef value = reader.document();
    if (!value) error = reader.error();
    return value;
}

}  // namespace cf_lite

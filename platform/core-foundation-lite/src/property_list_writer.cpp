// The XML property list writer: one element per value, tab-indented, texts escaped.

#include <cmath>
#include <cstdio>
#include <string>

#include "property_list_text.hpp"
#include "values.hpp"

namespace cf_lite {
namespace {

// Whether XML 1.0 text can carry the UTF-8 text (no control characters but tab, CR and LF).
bool xml_text_allowed(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return false;
    }
    return true;
}

void append_escaped(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
}

class Writer {
  public:
    bool value(CFTypeRef ref, int depth) {
        if (depth > 128) return fail("nesting deeper than 128");
        const Object* object = lookup(ref);
        if (!object) return fail("a member that is no live value");
        const std::string indent(static_cast<std::size_t>(depth), '\t');
        switch (object->type()) {
            case kStringType: {
                const auto& text = static_cast<const CFLiteString*>(object)->text;
                if (!xml_text_allowed(text)) return fail("a string with a control character");
                out += indent + "<string>";
                append_escaped(out, text);
                out += "</string>\n";
                return true;
            }
            case kNumberType: {
                const auto* number = static_cast<const CFLiteNumber*>(object);
                if (!number->is_float()) {
                    out += indent + "<integer>" + std::to_string(number->integer) + "</integer>\n";
                    return true;
                }
                out += indent + "<real>" + real_text(number->floating) + "</real>\n";
                return true;
            }
            case kBooleanType:
                out += indent + (static_cast<const CFLiteBoolean*>(object)->value ? "<true/>\n"
                                                                                  : "<false/>\n");
                return true;
            case kDataType:
                out += indent + "<data>" +
                       base64_encode(static_cast<const CFLiteData*>(object)->bytes) + "</data>\n";
                return true;
            case kArrayType: {
                const auto& values = static_cast<const CFLiteArray*>(object)->values;
                if (values.empty()) {
                    out += indent + "<array/>\n";
                    return true;
                }
                out += indent + "<array>\n";
                for (CFTypeRef member : values)
                    if (!value(member, depth + 1)) return false;
                out += indent + "</array>\n";
                return true;
            }
            case kDictionaryType: {
                const auto& entries = static_cast<const CFLiteDictionary*>(object)->entries;
                if (entries.empty()) {
                    out += indent + "<dict/>\n";
                    return true;
                }
                out += indent + "<dict>\n";
                for (const auto& [key, member] : entries) {
                    const auto* name = lookup_as<CFLiteString>(key);
                    if (!name) return fail("a dictionary key that is no string");
                    if (!xml_text_allowed(name->text))
                        return fail("a key with a control character");
                    out += indent + "\t<key>";
                    append_escaped(out, name->text);
                    out += "</key>\n";
                    if (!value(member, depth + 1)) return false;
                }
                out += indent + "</dict>\n";
                return true;
            }
            default:
                return fail("a value of a kind that property lists do not hold");
        }
    }

    std::string out;
    std::string error;

  private:
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }

    static std::string real_text(double real) {
        if (std::isnan(real)) return "nan";
        if (std::isinf(real)) return real > 0 ? "+infinity" : "-infinity";
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", real);
        return text;
    }
};

}  // namespace

bool write_property_list(CFTypeRef value, std::string& text, std::string& error) {
    Writer writer;
    writer.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (!writer.value(value, 0)) {
        error = writer.error;
        return false;
    }
    writer.out += "</plist>\n";
    text = std::move(writer.out);
    return true;
}

}  // namespace cf_lite

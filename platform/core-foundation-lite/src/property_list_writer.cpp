// The XML property list writer: one element per value, written, escaped and tab-indented by
// libxml2's text writer.

#include <libxml/xmlwriter.h>

#include <cmath>
#include <cstdio>
#include <memory>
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

const xmlChar* xml_text(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

std::string real_text(double real) {
    if (std::isnan(real)) return "nan";
    if (std::isinf(real)) return real > 0 ? "+infinity" : "-infinity";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", real);
    return text;
}

class Writer {
  public:
    explicit Writer(xmlTextWriterPtr writer) : writer_(writer) {}

    // The document: prolog, <plist> and the value. The document type goes on one line, before
    // indenting begins (an indenting writer breaks it into three).
    bool document(CFTypeRef value) {
        return written(xmlTextWriterStartDocument(writer_, "1.0", "UTF-8", nullptr)) &&
               written(xmlTextWriterWriteDTD(
                   writer_, xml_text("plist"), xml_text("-//Apple//DTD PLIST 1.0//EN"),
                   xml_text("http://www.apple.com/DTDs/PropertyList-1.0.dtd"), nullptr)) &&
               written(xmlTextWriterWriteRaw(writer_, xml_text("\n"))) &&
               written(xmlTextWriterSetIndent(writer_, 1)) &&
               written(xmlTextWriterSetIndentString(writer_, xml_text("\t"))) &&
               written(xmlTextWriterStartElement(writer_, xml_text("plist"))) &&
               written(
                   xmlTextWriterWriteAttribute(writer_, xml_text("version"), xml_text("1.0"))) &&
               this->value(value, 0) && written(xmlTextWriterEndDocument(writer_));
    }

    std::string error;

  private:
    bool value(CFTypeRef ref, int depth) {
        if (depth > 128) return fail("nesting deeper than 128");
        const Object* object = lookup(ref);
        if (!object) return fail("a member that is no live value");
        switch (object->type()) {
            case kStringType: {
                const auto& text = static_cast<const CFLiteString*>(object)->text;
                if (!xml_text_allowed(text)) return fail("a string with a control character");
                return element("string", text);
            }
            case kNumberType: {
                const auto* number = static_cast<const CFLiteNumber*>(object);
                return number->is_float() ? element("real", real_text(number->floating))
                                          : element("integer", std::to_string(number->integer));
            }
            case kBooleanType:
                return empty_element(static_cast<const CFLiteBoolean*>(object)->value ? "true"
                                                                                      : "false");
            case kDataType:
                return element("data",
                               base64_encode(static_cast<const CFLiteData*>(object)->bytes));
            case kArrayType: {
                if (!written(xmlTextWriterStartElement(writer_, xml_text("array")))) return false;
                for (CFTypeRef member : static_cast<const CFLiteArray*>(object)->values)
                    if (!value(member, depth + 1)) return false;
                return written(xmlTextWriterEndElement(writer_));
            }
            case kDictionaryType: {
                if (!written(xmlTextWriterStartElement(writer_, xml_text("dict")))) return false;
                for (const auto& [key, member] :
                     static_cast<const CFLiteDictionary*>(object)->entries) {
                    const auto* name = lookup_as<CFLiteString>(key);
                    if (!name) return fail("a dictionary key that is no string");
                    if (!xml_text_allowed(name->text))
                        return fail("a key with a control character");
                    if (!element("key", name->text) || !value(member, depth + 1)) return false;
                }
                return written(xmlTextWriterEndElement(writer_));
            }
            default:
                return fail("a value of a kind that property lists do not hold");
        }
    }

    bool element(const char* name, const std::string& text) {
        return written(xmlTextWriterWriteElement(writer_, xml_text(name), xml_text(text.c_str())));
    }

    bool empty_element(const char* name) {
        return written(xmlTextWriterStartElement(writer_, xml_text(name))) &&
               written(xmlTextWriterEndElement(writer_));
    }

    // libxml2's writers answer a negative count when they fail, which is only for memory.
    bool written(int count) { return count >= 0 || fail("out of memory"); }

    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    xmlTextWriterPtr writer_;
};

}  // namespace

bool write_property_list(CFTypeRef value, std::string& text, std::string& error) {
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(),
                                                                      &xmlBufferFree);
    if (!buffer) {
        error = "out of memory";
        return false;
    }
    // The writer flushes into the buffer when it is freed, so it is freed before the buffer is
    // read.
    std::unique_ptr<xmlTextWriter, decltype(&xmlFreeTextWriter)> writer(
        xmlNewTextWriterMemory(buffer.get(), 0), &xmlFreeTextWriter);
    if (!writer) {
        error = "out of memory";
        return false;
    }
    Writer document(writer.get());
    const bool done = document.document(value);
    writer.reset();
    if (!done) {
        error = document.error;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    return true;
}

}  // namespace cf_lite

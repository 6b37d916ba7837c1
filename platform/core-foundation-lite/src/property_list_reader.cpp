// The XML property list reader: libxml2 parses the document and hands its elements and texts to
// a builder that makes the values. Entities are XML's own and character references only (an
// entity a document declares is unknown, so none can expand), nothing is fetched, nesting is
// bounded so that no input runs the builder out of stack, and errors name the parser's line.

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "property_list_text.hpp"
#include "values.hpp"

namespace cf_lite {
namespace {

constexpr std::size_t kDeepestContainers = 128;

enum class Element { kPlist, kDict, kArray, kKey, kString, kInteger, kReal, kData, kTrue, kFalse };

struct ElementName {
    const char* name;
    Element element;
};

constexpr ElementName kValueElements[] = {
    {"dict", Element::kDict},       {"array", Element::kArray}, {"string", Element::kString},
    {"integer", Element::kInteger}, {"real", Element::kReal},   {"data", Element::kData},
    {"true", Element::kTrue},       {"false", Element::kFalse},
};

// An element being read: its text, or the members made so far.
struct OpenElement {
    OpenElement(Element kind, std::string element_name)
        : element(kind), name(std::move(element_name)) {}
    Element element;
    std::string name;
    std::string text;                                      // of a key or a scalar
    std::vector<CFTypeRef> members;                        // of an array, or a plist's value
    std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;  // of a dict
    CFTypeRef key = nullptr;                               // a dict's key awaiting its value
};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

class Builder {
  public:
    Builder() = default;
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder() {
        for (OpenElement& open : open_) release(open);
        if (value_) CFRelease(value_);
    }

    void attach(xmlParserCtxtPtr parser) { parser_ = parser; }

    // The value, taken; nullptr when the document gave none.
    CFTypeRef take() { return std::exchange(value_, nullptr); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The parser's own error, in the reader's words where it has them.
    void parser_error(const xmlError& error) {
        if (failed() || error.level < XML_ERR_ERROR) return;
        std::string why;
        switch (error.code) {
            case XML_ERR_DOCUMENT_EMPTY:
                why = "a value expected";
                break;
            case XML_ERR_DOCUMENT_END:
                why = "text after the property list";
                break;
            case XML_ERR_TAG_NOT_FINISHED:
                why = "</" + (open_.empty() ? std::string("plist") : open_.back().name) +
                      "> expected";
                break;
            case XML_ERR_INVALID_HEX_CHARREF:
            case XML_ERR_INVALID_DEC_CHARREF:
            case XML_ERR_INVALID_CHARREF:
                why = "bad character reference";
                break;
            default:
                why = trimmed(error.message ? error.message : "not well-formed XML");
                // libxml2 reports a reference to a character outside XML as any bad character,
                // under the name of its function that reads references.
                if (error.code == XML_ERR_INVALID_CHAR && why.starts_with("xmlParseCharRef"))
                    why = "bad character reference";
        }
        error_ = "line " + std::to_string(error.line) + ": " + why;
    }

    void start(const std::string& name) {
        if (failed()) return;
        if (open_.empty() && name == "plist") {
            open_.emplace_back(Element::kPlist, name);
            return;
        }
        if (!open_.empty()) {
            OpenElement& parent = open_.back();
            switch (parent.element) {
                case Element::kPlist:
                    if (!parent.members.empty()) return fail("</plist> expected");
                    break;
                case Element::kDict:
                    if (parent.key) break;
                    if (name != "key") return fail("<key> expected");
                    open_.emplace_back(Element::kKey, name);
                    return;
                case Element::kArray:
                    break;
                default:
                    return fail("markup inside <" + parent.name + ">");
            }
        }
        const ElementName* kind = std::ranges::find(kValueElements, name, &ElementName::name);
        if (kind == std::end(kValueElements))
            return fail("<" + name + "> is not a supported value");
        if (containers_ > kDeepestContainers) return fail("nesting deeper than 128");
        if (kind->element == Element::kDict || kind->element == Element::kArray) ++containers_;
        open_.emplace_back(kind->element, name);
    }

    void text(const char* characters, int length) {
        if (failed()) return;
        const std::string_view text(characters, static_cast<std::size_t>(length));
        if (open_.empty()) return;
        OpenElement& open = open_.back();
        switch (open.element) {
            case Element::kPlist:
            case Element::kDict:
            case Element::kArray:
                if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
                if (open.element == Element::kPlist && !open.members.empty())
                    return fail("</plist> expected");
                return fail(open.element == Element::kDict && !open.key ? "<key> expected"
                                                                        : "a value expected");
            default:
                open.text.append(text);
        }
    }

    void end() {
        if (failed() || open_.empty()) return;
        OpenElement closed = std::move(open_.back());
        open_.pop_back();
        if (closed.element == Element::kDict || closed.element == Element::kArray) --containers_;
        const CFTypeRef value = made(closed);
        release(closed);
        if (!value) return;
        if (open_.empty()) {
            value_ = value;
            return;
        }
        OpenElement& parent = open_.back();
        if (parent.element == Element::kDict) {
            if (closed.element == Element::kKey) {
                parent.key = value;
                return;
            }
            auto same = std::ranges::find_if(parent.entries, [&](const auto& entry) {
                return CFEqual(entry.first, parent.key);
            });
            if (same != parent.entries.end()) {
                CFRelease(parent.key);
                CFRelease(same->second);
                same->second = value;
            } else {
                parent.entries.emplace_back(parent.key, value);
            }
            parent.key = nullptr;
            return;
        }
        parent.members.push_back(value);
    }

    // Ends the parse with the reason, at the parser's line.
    void fail(std::string why) {
        if (failed()) return;
        error_ = "line " + std::to_string(xmlSAX2GetLineNumber(parser_)) + ": " + why;
        xmlStopParser(parser_);
    }

  private:
    // The closed element's value (one reference; its members taken from it), or nullptr after a
    // failure.
    CFTypeRef made(OpenElement& closed) {
        CFTypeRef value = nullptr;
        switch (closed.element) {
            case Element::kPlist:
                if (closed.members.empty()) return fail("a value expected"), nullptr;
                value = closed.members.front();
                closed.members.clear();
                return value;
            case Element::kDict:
                if (closed.key) return fail("a value expected"), nullptr;
                value = new_dictionary(std::exchange(closed.entries, {}));
                break;
            case Element::kArray:
                value = new_array(std::exchange(closed.members, {}));
                break;
            case Element::kKey:
            case Element::kString:
                value = new_string(std::move(closed.text));
                break;
            case Element::kTrue:
                return kCFBooleanTrue;
            case Element::kFalse:
                return kCFBooleanFalse;
            case Element::kData: {
                std::string bytes;
                if (!base64_decode(closed.text, bytes))
                    return fail("<data> that is not base64"), nullptr;
                value = new_data(std::move(bytes));
                break;
            }
            case Element::kInteger: {
                const std::string digits = trimmed(closed.text);
                errno = 0;
                char* stop = nullptr;
                const long long whole = std::strtoll(digits.c_str(), &stop, 0);
                if (digits.empty() || *stop || errno == ERANGE)
                    return fail("an integer that is not a 64-bit integer"), nullptr;
                value = new_integer(whole);
                break;
            }
            case Element::kReal: {
                const std::string digits = trimmed(closed.text);
                char* stop = nullptr;
                const double real = std::strtod(digits.c_str(), &stop);
                if (digits.empty() || *stop) return fail("a real that is no number"), nullptr;
                value = new_real(real);
                break;
            }
        }
        if (!value) fail("out of memory");
        return value;
    }

    static void release(OpenElement& open) {
        for (CFTypeRef member : open.members) CFRelease(member);
        for (auto& [key, member] : open.entries) {
            CFRelease(key);
            CFRelease(member);
        }
        if (open.key) CFRelease(open.key);
        open.members.clear();
        open.entries.clear();
        open.key = nullptr;
    }

    xmlParserCtxtPtr parser_ = nullptr;
    std::vector<OpenElement> open_;
    std::size_t containers_ = 0;  // dicts and arrays open
    CFTypeRef value_ = nullptr;
    std::string error_;
};

Builder& builder_of(void* context) { return *static_cast<Builder*>(context); }

void on_start(void* context, const xmlChar* local_name, const xmlChar* prefix, const xmlChar*, int,
              const xmlChar**, int, int, const xmlChar**) {
    std::string name = reinterpret_cast<const char*>(local_name);
    if (prefix) name = reinterpret_cast<const char*>(prefix) + (":" + name);
    builder_of(context).start(name);
}

void on_end(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    builder_of(context).end();
}

void on_text(void* context, const xmlChar* characters, int length) {
    builder_of(context).text(reinterpret_cast<const char*>(characters), length);
}

// Every entity but XML's own (which the parser resolves before asking) is unknown.
xmlEntityPtr on_entity(void* context, const xmlChar* name) {
    builder_of(context).fail(std::string("unknown entity &") + reinterpret_cast<const char*>(name) +
                             ";");
    return nullptr;
}

void on_error(void* context, xmlErrorPtr error) {
    if (error) builder_of(context).parser_error(*error);
}

}  // namespace

CFTypeRef read_property_list(const std::string& text, std::string& error) {
    if (text.starts_with("bplist")) {
        error = "line 1: binary property lists are not supported";
        return nullptr;
    }
    if (text.empty()) {
        error = "line 1: a value expected";
        return nullptr;
    }
    if (text.size() > INT_MAX) {
        error = "line 1: a property list larger than 2 GiB";
        return nullptr;
    }
    static std::once_flag initialized;
    std::call_once(initialized, xmlInitParser);

    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = on_start;
    handler.endElementNs = on_end;
    handler.characters = on_text;
    handler.ignorableWhitespace = on_text;
    handler.cdataBlock = on_text;
    handler.getEntity = on_entity;
    handler.serror = on_error;

    Builder builder;
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())), &xmlFreeParserCtxt);
    if (!parser || !parser->sax) {
        error = "line 1: out of memory";
        return nullptr;
    }
    // The context's own handler (freed with it) takes ours, and the callbacks get the builder.
    // With user data of its own the parser never looks an entity up in the declarations it keeps.
    *parser->sax = handler;
    parser->userData = &builder;
    builder.attach(parser.get());
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET);
    xmlParseDocument(parser.get());
    // Declarations in a document type go into a document of the parser's own.
    if (parser->myDoc) xmlFreeDoc(parser->myDoc);
    parser->myDoc = nullptr;
    CFTypeRef value = builder.failed() ? nullptr : builder.take();
    if (!value) error = builder.failed() ? builder.error() : "line 1: a value expected";
    return value;
}

}  // namespace cf_lite

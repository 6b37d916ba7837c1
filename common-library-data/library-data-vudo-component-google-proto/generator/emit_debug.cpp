// The debug text of a generated message.

#include <string>

#include "emit_parts.hpp"

namespace vudo_google_proto_generator {

namespace {

std::string render(const FieldInfo& f, const std::string& value) {
    std::string fn;
    switch (f.label) {
        case Label::Optional:
            fn = "opt";
            break;
        case Label::Repeated:
            fn = "rep";
            break;
        default:
            fn = "one";
            break;
    }
    if (f.secret) return "df::secret_" + fn + "(" + value + ", pretty)";
    if (f.url) return "df::url_" + fn + "(" + value + ", pretty)";
    if (f.is_message)
        return "df::" + (fn == "one" ? std::string("msg") : fn + "_msg") + "(" + value +
               ", pretty)";
    if (!f.enum_type.empty())
        return "df::enum_" + fn + "(" + value + ", ::vudo_google_proto::EnumTraits<" + f.enum_type +
               ">::kEntries, pretty)";
    return "df::" + fn + "(" + value + ", pretty)";
}

}  // namespace

void emit_debug_declarations(Printer& p, const MessageInfo&) {
    p << "    // Debug text, one line or multi-line; secrets are redacted.\n";
    p << "    std::string debug_render(bool pretty) const;\n";
}

void emit_debug_definitions(Printer& p, const MessageInfo& m) {
    p << "std::string " << m.cpp_name << "::debug_render(bool pretty) const {\n";
    p << "    namespace df = ::vudo_google_proto::debug_field;\n";
    p << "    df::StructText text(kStructName, pretty);\n";
    for (const auto& f : m.fields) {
        p << "    text.add(" << quoted_literal(f.name) << ", " << render(f, f.cpp_name) << ");\n";
    }
    for (const auto& o : m.oneofs) {
        p << "    if (!" << o.cpp_name << ") {\n        text.add(" << quoted_literal(o.name)
          << ", \"None\");\n";
        p << "    } else {\n        switch (" << o.cpp_name << "->index()) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            const std::string value =
                "std::get<" + std::to_string(i) + ">(*" + o.cpp_name + ").value";
            p << "            case " << i << ": text.add(" << quoted_literal(o.name)
              << ", df::alternative(" << quoted_literal(f.alt_name) << ", " << render(f, value)
              << ", pretty)); break;\n";
        }
        p << "            default: break;\n        }\n    }\n";
    }
    p << "    return text.finish();\n}\n\n";
}

}  // namespace vudo_google_proto_generator

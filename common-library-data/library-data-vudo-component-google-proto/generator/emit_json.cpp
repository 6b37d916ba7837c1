// The JSON form of a generated message.

#include <string>

#include "emit_parts.hpp"

namespace vudo_google_proto_generator {

namespace {

// Writes `value` into the JSON value `slot`.
std::string write_call(const FieldInfo& f, const std::string& slot, const std::string& value) {
    const std::string fn = f.label == Label::Optional   ? "write_opt"
                           : f.label == Label::Repeated ? "write_rep"
                           : f.is_message               ? "write"
                                                        : "write_value";
    return "jf::" + fn + (f.is_message ? "_msg(" : "(") + slot + ", " + value + ")";
}

std::string read_fn(const FieldInfo& f) {
    std::string fn = f.label == Label::Optional   ? "read_opt"
                     : f.label == Label::Repeated ? "read_rep"
                                                  : "read_req";
    return f.is_message ? "jf::" + fn + "_msg" : "jf::" + fn;
}

}  // namespace

void emit_json_declarations(Printer& p, const MessageInfo& m) {
    p << "    // JSON form.\n";
    p << "    void json_write(::vudo_google_proto::Json& out) const;\n";
    p << "    static ::vudo_google_proto::JsonStatus json_read(const ::vudo_google_proto::Json& "
         "in, "
      << m.cpp_name << "& out);\n";
}

void emit_json_definitions(Printer& p, const MessageInfo& m) {
    const std::string& T = m.cpp_name;
    p << "void " << T << "::json_write(::vudo_google_proto::Json& out) const {\n";
    p << "    namespace jf = ::vudo_google_proto::json_field;\n";
    p << "    jf::start_object(out);\n";
    for (const auto& f : m.fields) {
        p << "    "
          << write_call(f, "jf::slot(out, " + quoted_literal(f.json_name) + ")", f.cpp_name)
          << ";\n";
    }
    for (const auto& o : m.oneofs) {
        const std::string slot = "jf::slot(out, " + quoted_literal(o.json_name) + ")";
        p << "    if (!" << o.cpp_name << ") {\n        jf::set_null(" << slot
          << ");\n    } else {\n";
        p << "        switch (" << o.cpp_name << "->index()) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            const std::string value =
                "std::get<" + std::to_string(i) + ">(*" + o.cpp_name + ").value";
            p << "            case " << i << ": "
              << write_call(f, "jf::alt_slot(" + slot + ", " + quoted_literal(f.alt_name) + ")",
                            value)
              << "; break;\n";
        }
        p << "            default: break;\n        }\n    }\n";
    }
    p << "}\n\n";

    p << "::vudo_google_proto::JsonStatus " << T
      << "::json_read(const ::vudo_google_proto::Json& in, " << T << "& out) {\n";
    p << "    namespace jf = ::vudo_google_proto::json_field;\n";
    p << "    auto fields = jf::Fields::open(in, kStructName, "
      << (m.fields.size() + m.oneofs.size()) << ");\n";
    p << "    if (!fields) return std::unexpected(fields.error());\n";
    p << "    out.m_carried.start();\n";
    std::size_t index = 0;
    for (const auto& f : m.fields) {
        p << "    if (auto st = " << read_fn(f) << "(*fields, " << index++ << ", "
          << quoted_literal(f.json_name) << ", out." << f.cpp_name << "); !st) return st;\n";
        if (const auto slot = carried_slot(m, f)) p << "    out.m_carried.mark(" << *slot << ");\n";
    }
    for (const auto& o : m.oneofs) {
        p << "    {\n        static constexpr std::array<std::string_view, " << o.members.size()
          << "> kAlternatives = {";
        for (std::size_t i = 0; i < o.members.size(); ++i)
            p << (i ? ", " : "") << quoted_literal(o.members[i].alt_name);
        p << "};\n";
        p << "        std::optional<std::size_t> alt;\n        const ::vudo_google_proto::Json* "
             "value = nullptr;\n";
        p << "        if (auto st = jf::read_oneof(*fields, " << index++ << ", "
          << quoted_literal(o.json_name) << ", " << quoted_literal(o.type_name)
          << ", kAlternatives, alt, value); !st) return st;\n";
        p << "        if (!alt) {\n            out." << o.cpp_name
          << ".reset();\n        } else {\n";
        p << "            out.m_carried.mark(" << carried_slot(m, o) << ");\n";
        p << "            switch (*alt) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            p << "                case " << i << ": {\n";
            const AlternativeRead read = alternative_read(o, i);
            p << "                    " << read.before << "\n";
            p << "                    auto st = "
              << (f.is_message ? "jf::read_msg(" : "jf::read_value(") << "*value, " << read.target
              << ");\n";
            p << "                    if (!st) return jf::at_key(jf::at_key(std::move(st), "
              << quoted_literal(f.alt_name) << "), " << quoted_literal(o.json_name) << ");\n";
            if (!read.after.empty()) p << "                    " << read.after << "\n";
            p << "                    break;\n";
            p << "                }\n";
        }
        p << "                default: break;\n            }\n        }\n    }\n";
    }
    p << "    return {};\n}\n\n";
}

}  // namespace vudo_google_proto_generator

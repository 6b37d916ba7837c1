// The compact binary form of a generated message.

#include <string>

#include "emit_parts.hpp"

namespace vudo_google_proto_generator {

namespace {

std::string suffix(const FieldInfo& f) {
    switch (f.label) {
        case Label::Optional:
            return f.is_message ? "opt_msg" : "opt";
        case Label::Repeated:
            return f.is_message ? "rep_msg" : "rep";
        default:
            return f.is_message ? "msg" : "one";
    }
}

std::string call(const FieldInfo& f, const std::string& op, const std::string& args) {
    return "cf::" + op + "_" + suffix(f) + "(" + args + ")";
}

std::string min_len(const FieldInfo& f) {
    switch (f.label) {
        case Label::Optional:
            return "1";
        case Label::Repeated:
            return "8";
        default:
            return f.is_message ? f.message_type + "::kCompactMinLen"
                                : "cf::fixed_len<" + f.kind + ">()";
    }
}

std::string alt_value(const OneofInfo& o, std::size_t i) {
    return "std::get<" + std::to_string(i) + ">(*" + o.cpp_name + ").value";
}

}  // namespace

void emit_compact_declarations(Printer& p, const MessageInfo& m) {
    p << "    // Compact binary form.\n";
    p << "    static constexpr std::size_t kCompactMinLen = []{\n";
    p << "        namespace cf = ::vudo_google_proto::compact_field;\n";
    p << "        std::size_t n = 0;\n";
    for (const auto& f : m.fields) p << "        n += " << min_len(f) << ";\n";
    for (std::size_t i = 0; i < m.oneofs.size(); ++i) p << "        n += 1;\n";
    p << "        return n;\n    }();\n";
    p << "    std::size_t compact_len() const;\n";
    p << "    void compact_write(::vudo_google_proto::CompactWriter& w) const;\n";
    p << "    static ::vudo_google_proto::CompactStatus "
         "compact_read(::vudo_google_proto::CompactReader& r, "
      << m.cpp_name << "& out, std::uint32_t depth);\n";
}

void emit_compact_definitions(Printer& p, const MessageInfo& m) {
    const std::string& T = m.cpp_name;
    p << "std::size_t " << T << "::compact_len() const {\n";
    p << "    namespace cf = ::vudo_google_proto::compact_field;\n";
    p << "    std::size_t n = 0;\n";
    for (const auto& f : m.fields) p << "    n += " << call(f, "len", f.cpp_name) << ";\n";
    for (const auto& o : m.oneofs) {
        p << "    n += 1;\n    if (" << o.cpp_name << ") {\n        n += 4;\n        switch ("
          << o.cpp_name << "->index()) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            p << "            case " << i << ": n += " << call(o.members[i], "len", alt_value(o, i))
              << "; break;\n";
        }
        p << "            default: break;\n        }\n    }\n";
    }
    p << "    return n;\n}\n\n";

    p << "void " << T << "::compact_write(::vudo_google_proto::CompactWriter& w) const {\n";
    p << "    namespace cf = ::vudo_google_proto::compact_field;\n";
    if (m.fields.empty() && m.oneofs.empty()) p << "    (void)w;\n";
    for (const auto& f : m.fields) p << "    " << call(f, "write", "w, " + f.cpp_name) << ";\n";
    for (const auto& o : m.oneofs) {
        p << "    w.fixed<std::uint8_t>(" << o.cpp_name << " ? 1 : 0);\n";
        p << "    if (" << o.cpp_name << ") {\n";
        p << "        w.fixed(static_cast<std::uint32_t>(" << o.cpp_name << "->index()));\n";
        p << "        switch (" << o.cpp_name << "->index()) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            p << "            case " << i << ": "
              << call(o.members[i], "write", "w, " + alt_value(o, i)) << "; break;\n";
        }
        p << "            default: break;\n        }\n    }\n";
    }
    p << "}\n\n";

    p << "::vudo_google_proto::CompactStatus " << T
      << "::compact_read(::vudo_google_proto::CompactReader& r, " << T
      << "& out, std::uint32_t depth) {\n";
    p << "    namespace cf = ::vudo_google_proto::compact_field;\n";
    if (m.fields.empty() && m.oneofs.empty()) p << "    (void)r;\n";
    p << "    (void)depth;\n";
    p << "    out.m_carried.start();\n";
    for (const auto& f : m.fields) {
        p << "    if (auto st = "
          << call(f, "read", "r, out." + f.cpp_name + (f.is_message ? ", depth" : ""))
          << "; !st) return st;\n";
        if (const auto slot = carried_slot(m, f)) p << "    out.m_carried.mark(" << *slot << ");\n";
    }
    for (const auto& o : m.oneofs) {
        p << "    {\n        std::optional<std::uint32_t> index;\n";
        p << "        if (auto st = cf::read_oneof_index(r, " << o.members.size()
          << ", index); !st) return st;\n";
        p << "        if (!index) {\n            out." << o.cpp_name
          << ".reset();\n        } else {\n";
        p << "            out.m_carried.mark(" << carried_slot(m, o) << ");\n";
        p << "            switch (*index) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            p << "                case " << i << ": {\n";
            const AlternativeRead read = alternative_read(o, i);
            p << "                    " << read.before << "\n";
            p << "                    if (auto st = "
              << call(f, "read", "r, " + read.target + (f.is_message ? ", depth" : ""))
              << "; !st) return st;\n";
            if (!read.after.empty()) p << "                    " << read.after << "\n";
            p << "                    break;\n";
            p << "                }\n";
        }
        p << "                default: break;\n            }\n        }\n    }\n";
    }
    p << "    return {};\n}\n\n";
}

}  // namespace vudo_google_proto_generator

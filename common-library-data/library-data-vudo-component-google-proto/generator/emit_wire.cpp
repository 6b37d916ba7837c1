// The protocol-buffers codec and clear() of a generated message.

#include <string>

#include "emit_parts.hpp"

namespace vudo_google_proto_generator {

namespace {

std::string num(const FieldInfo& f) { return std::to_string(f.d->number()); }

// "len" or "write": the sum term or statement of one plain field.
std::string field_call(const FieldInfo& f, const std::string& op, const std::string& writer) {
    std::string fn = op + "_";
    switch (f.label) {
        case Label::Required:
            fn += f.is_message ? "msg" : "one";
            break;
        case Label::Optional:
            fn += f.is_message ? "opt_msg" : "opt";
            break;
        case Label::Repeated:
            fn += f.is_message ? "rep_msg" : "rep";
            break;
        case Label::Member:
            break;
    }
    std::string call = "wf::" + fn + (f.is_message ? "" : "<" + f.kind + ">") + "(";
    if (!writer.empty()) call += writer + ", ";
    return call + num(f) + ", " + f.cpp_name + (f.is_message && writer.empty() ? ", t)" : ")");
}

std::string member_call(const FieldInfo& f, const std::string& op, const std::string& writer,
                        std::size_t index, const OneofInfo& o) {
    std::string call = "wf::" + op + (f.is_message ? "_msg(" : "_one<" + f.kind + ">(");
    if (!writer.empty()) call += writer + ", ";
    return call + num(f) + ", std::get<" + std::to_string(index) + ">(*" + o.cpp_name + ").value" +
           (f.is_message && writer.empty() ? ", t)" : ")");
}

void emit_oneof_switch(Printer& p, const OneofInfo& o, const std::string& op,
                       const std::string& writer) {
    p << "    if (" << o.cpp_name << ") {\n";
    p << "        switch (" << o.cpp_name << "->index()) {\n";
    for (std::size_t i = 0; i < o.members.size(); ++i) {
        p << "            case " << i << ": " << (writer.empty() ? "n += " : "")
          << member_call(o.members[i], op, writer, i, o) << "; break;\n";
    }
    p << "            default: break;\n        }\n    }\n";
}

bool has_message_field(const MessageInfo& m) {
    for (const auto& f : m.fields) {
        if (f.is_message) return true;
    }
    for (const auto& o : m.oneofs) {
        for (const auto& f : o.members) {
            if (f.is_message) return true;
        }
    }
    return false;
}

}  // namespace

void emit_wire_declarations(Printer& p, const MessageInfo& m) {
    p << "    // Protocol-buffers form.\n";
    p << "    std::size_t encoded_len() const;\n";
    p << "    // The encoded length, recording every nested message's length on the tape.\n";
    p << "    std::size_t measure(::vudo_google_proto::LengthTape& t) const;\n";
    p << "    void encode_raw(::vudo_google_proto::WireWriter& w) const;\n";
    p << "    ::vudo_google_proto::DecodeStatus merge_field(std::uint32_t tag, "
         "::vudo_google_proto::WireType type, ::vudo_google_proto::WireReader& r, "
         "std::uint32_t depth);\n";
    p << "    // Every field back to its declared default or unset, every oneof unset.\n";
    p << "    void clear();\n";
    p << "    VUDO_PROTO_MESSAGE_API(" << m.cpp_name << ")\n";
}

void emit_wire_definitions(Printer& p, const MessageInfo& m) {
    const auto items = numbered_items(m);
    const std::string& T = m.cpp_name;
    p << "std::size_t " << T << "::encoded_len() const {\n";
    p << "    ::vudo_google_proto::LengthTape t;\n    return measure(t);\n}\n\n";
    p << "std::size_t " << T << "::measure(::vudo_google_proto::LengthTape& t) const {\n";
    p << "    namespace wf = ::vudo_google_proto::wire_field;\n";
    p << "    std::size_t n = 0;\n";
    if (!has_message_field(m)) p << "    (void)t;\n";
    for (const auto& it : items) {
        if (it.field) {
            p << "    n += " << field_call(*it.field, "len", "") << ";\n";
        } else {
            emit_oneof_switch(p, *it.oneof, "len", "");
        }
    }
    p << "    return n;\n}\n\n";

    p << "void " << T << "::encode_raw(::vudo_google_proto::WireWriter& w) const {\n";
    p << "    namespace wf = ::vudo_google_proto::wire_field;\n";
    if (items.empty()) p << "    (void)w;\n";
    for (const auto& it : items) {
        if (it.field) {
            p << "    " << field_call(*it.field, "write", "w") << ";\n";
        } else {
            emit_oneof_switch(p, *it.oneof, "write", "w");
        }
    }
    p << "}\n\n";

    p << "::vudo_google_proto::DecodeStatus " << T
      << "::merge_field(std::uint32_t tag, ::vudo_google_proto::WireType type, "
         "::vudo_google_proto::WireReader& r, std::uint32_t depth) {\n";
    p << "    namespace wf = ::vudo_google_proto::wire_field;\n";
    p << "    switch (tag) {\n";
    for (const auto& f : m.fields) {
        std::string call;
        const std::string depth = f.is_message ? ", depth)" : ")";
        switch (f.label) {
            case Label::Required:
                call = f.is_message ? "wf::merge_msg(" : "wf::merge_one<" + f.kind + ">(";
                break;
            case Label::Optional:
                call = f.is_message ? "wf::merge_opt_msg(" : "wf::merge_opt<" + f.kind + ">(";
                break;
            default:
                call = f.is_message ? "wf::merge_rep_msg(" : "wf::merge_rep<" + f.kind + ">(";
                break;
        }
        p << "        case " << num(f) << ": ";
        if (const auto slot = carried_slot(m, f)) p << "m_carried.mark(" << *slot << "); ";
        p << "return wf::at(" << call << f.cpp_name << ", type, r" << depth << ", kStructName, \""
          << f.name << "\");\n";
    }
    for (const auto& o : m.oneofs) {
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            p << "        case " << num(f) << ": m_carried.mark(" << carried_slot(m, o)
              << "); return wf::at(";
            if (f.is_message) {
                p << "wf::merge_alt_msg<" << i << ">(" << o.cpp_name << ", type, r, depth)";
            } else {
                p << "wf::merge_alt<" << i << ", " << f.kind << ">(" << o.cpp_name << ", type, r)";
            }
            p << ", kStructName, \"" << o.name << "\");\n";
        }
    }
    p << "        default: return r.skip_field(type, tag, depth);\n    }\n}\n\n";

    p << "void " << T << "::clear() {\n";
    for (const auto& f : m.fields) {
        switch (f.label) {
            case Label::Required:
                if (f.is_message) {
                    p << "    " << f.cpp_name << ".clear();\n";
                } else {
                    p << "    " << f.cpp_name << " = "
                      << (f.default_expr.empty() ? f.value_type + "{}" : f.default_expr) << ";\n";
                }
                break;
            case Label::Optional:
                p << "    " << f.cpp_name << ".reset();\n";
                break;
            default:
                p << "    " << f.cpp_name << ".clear();\n";
                break;
        }
    }
    for (const auto& o : m.oneofs) p << "    " << o.cpp_name << ".reset();\n";
    p << "}\n\n";
}

}  // namespace vudo_google_proto_generator

// The typed access to a generated message's oneofs: has_<oneof>(), holds_<member>() and
// emplace_<member>(), named after the schema's oneof and member fields, so that code names the
// alternative it means instead of its position or the oneof's name in a string.

#include <string>

#include "emit_parts.hpp"

namespace vudo_google_proto_generator {

void emit_oneof_access_declarations(Printer& p, const MessageInfo& m) {
    for (const auto& o : m.oneofs) {
        const std::string slot = std::to_string(carried_slot(m, o));
        p << "    // Oneof " << o.name
          << ": has_ whether it holds an alternative that was chosen (in code, or by the\n"
             "    // decoded input), holds_ whether it holds that one, emplace_ chooses that one's "
             "default.\n";
        p << "    bool " << has_member(o) << "() const noexcept { return " << o.cpp_name
          << ".has_value() && m_carried.carried(" << slot << "); }\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            p << "    bool " << holds_member(f) << "() const noexcept { return " << o.cpp_name
              << ".has_value() && " << o.cpp_name << "->index() == " << i << "; }\n";
            p << "    " << f.value_type << "& " << emplace_member(f) << "();\n";
        }
    }
}

void emit_oneof_access_definitions(Printer& p, const MessageInfo& m) {
    for (const auto& o : m.oneofs) {
        const std::string slot = std::to_string(carried_slot(m, o));
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            const std::string index = std::to_string(i);
            p << f.value_type << "& " << m.cpp_name << "::" << emplace_member(f) << "() {\n";
            p << "    m_carried.choose(" << slot << ");\n";
            p << "    return ::vudo_google_proto::OneofAccess::at<" << index << ">(" << o.cpp_name
              << ".emplace(std::in_place_index<" << index << ">)).value;\n}\n\n";
        }
    }
}

}  // namespace vudo_google_proto_generator

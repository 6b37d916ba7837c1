#include "emit_parts.hpp"

namespace vudo_google_proto_generator {

void emit_member_declarations(Printer& p, const MessageInfo& m) {
    emit_wire_declarations(p, m);
    emit_json_declarations(p, m);
    emit_compact_declarations(p, m);
    emit_debug_declarations(p, m);
    emit_carried_declarations(p, m);
}

void emit_member_definitions(Printer& p, const MessageInfo& m) {
    emit_wire_definitions(p, m);
    emit_json_definitions(p, m);
    emit_compact_definitions(p, m);
    emit_debug_definitions(p, m);
    emit_carried_definitions(p, m);
}

}  // namespace vudo_google_proto_generator

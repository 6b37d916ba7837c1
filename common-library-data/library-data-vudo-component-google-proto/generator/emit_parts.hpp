#pragma once
// The per-message members that each codec adds to a generated struct.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model.hpp"
#include "names.hpp"
#include "printer.hpp"

namespace vudo_google_proto_generator {

// A plain field or a oneof, at the place where the protocol-buffers form writes it: a oneof
// at its smallest member number.
struct NumberedItem {
    int number;
    const FieldInfo* field;
    const OneofInfo* oneof;
};
// The text between double quotes, as a C++ string literal of plain text.
inline std::string quoted_literal(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::vector<NumberedItem> numbered_items(const MessageInfo& m);

// Declarations inside the struct and definitions in the source, of every codec.
void emit_member_declarations(Printer& p, const MessageInfo& m);
void emit_member_definitions(Printer& p, const MessageInfo& m);

// Each codec's part.
void emit_wire_declarations(Printer& p, const MessageInfo& m);
void emit_wire_definitions(Printer& p, const MessageInfo& m);
void emit_json_declarations(Printer& p, const MessageInfo& m);
void emit_json_definitions(Printer& p, const MessageInfo& m);
void emit_compact_declarations(Printer& p, const MessageInfo& m);
void emit_compact_definitions(Printer& p, const MessageInfo& m);
void emit_debug_declarations(Printer& p, const MessageInfo& m);
void emit_debug_definitions(Printer& p, const MessageInfo& m);
void emit_carried_declarations(Printer& p, const MessageInfo& m);
void emit_carried_definitions(Printer& p, const MessageInfo& m);
void emit_oneof_access_declarations(Printer& p, const MessageInfo& m);
void emit_oneof_access_definitions(Printer& p, const MessageInfo& m);

// How a reader fills alternative `i` of a oneof of `out`: `before` makes the place it reads into,
// `target` names that place and `after`, when not empty, moves what it read into the oneof. A
// message is read in place, in the alternative it becomes (a temporary would put the message
// type's construction, move and destruction at every alternative); a scalar goes through a
// temporary, as cheap to build as to move.
struct AlternativeRead {
    std::string before;
    std::string target;
    std::string after;
};
AlternativeRead alternative_read(const OneofInfo& o, std::size_t i);

// The mark of a required field, or of a oneof, in the message's carried record; none for the
// other fields.
std::optional<std::size_t> carried_slot(const MessageInfo& m, const FieldInfo& field);
std::size_t carried_slot(const MessageInfo& m, const OneofInfo& oneof);

}  // namespace vudo_google_proto_generator

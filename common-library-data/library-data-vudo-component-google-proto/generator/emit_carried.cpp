// The carried-choice record of a generated message: which required fields and oneofs the decoded
// input carried, and the search for the first it did not.

#include <string>

#include "emit_parts.hpp"

namespace vudo_google_proto_generator {

namespace {

// One slot for each required field and one for each oneof; optional and repeated fields take none.
// Two required fields, one optional field and one oneof give 3.
std::size_t carried_count(const MessageInfo& m) {
    std::size_t n = m.oneofs.size();
    for (const auto& f : m.fields) n += f.label == Label::Required ? 1 : 0;
    return n;
}

}  // namespace

// The slot is the number of required fields before this one: with required a, optional b, required
// c, a gets 0 and c gets 1. Fields are matched by address, so the argument must be the element of
// m.fields itself and not a copy.
std::optional<std::size_t> carried_slot(const MessageInfo& m, const FieldInfo& field) {
    if (field.label != Label::Required) return std::nullopt;
    std::size_t slot = 0;
    for (const auto& f : m.fields) {
        if (&f == &field) return slot;
        slot += f.label == Label::Required ? 1 : 0;
    }
    return std::nullopt;
}

// Oneofs are numbered after all required fields. With two required fields and two oneofs, the
// oneofs get slots 2 and 3. The argument must likewise be an element of m.oneofs.
std::size_t carried_slot(const MessageInfo& m, const OneofInfo& oneof) {
    std::size_t slot = carried_count(m) - m.oneofs.size();
    for (const auto& o : m.oneofs) {
        if (&o == &oneof) return slot;
        ++slot;
    }
    return slot;
}

void emit_carried_declarations(Printer& p, const MessageInfo& m) {
    p << "    // What the decoded input carried (vudo_google_proto/carried_record.hpp).\n";
    // The record's size and the slot numbers written into the generated search come from the same
    // count, so a change to one numbering must reach the other.
    p << "    ::vudo_google_proto::CarriedRecord<" << carried_count(m) << "> m_carried{};\n";
    p << "    // The dotted path of the first oneof, or required field, that the decoded input did "
         "not\n    // carry, or none.\n";
    p << "    std::optional<std::string> first_unset_choice() const;\n";
    p << "    std::optional<std::string> first_missing_required() const;\n";
    p << "    bool find_uncarried(::vudo_google_proto::CarriedSearch& s) const;\n";
}

// Both public searches share one helper and differ only in its flag. The generated find_uncarried
// visits the fields in the order of m.fields and then the oneofs, and that order decides which
// missing item counts as the first.
void emit_carried_definitions(Printer& p, const MessageInfo& m) {
    const std::string& T = m.cpp_name;
    p << "std::optional<std::string> " << T << "::first_unset_choice() const {\n";
    p << "    return ::vudo_google_proto::carried_field::first_uncarried(*this, true);\n}\n\n";
    p << "std::optional<std::string> " << T << "::first_missing_required() const {\n";
    p << "    return ::vudo_google_proto::carried_field::first_uncarried(*this, false);\n}\n\n";
    p << "bool " << T << "::find_uncarried(::vudo_google_proto::CarriedSearch& s) const {\n";
    bool nested = false;
    for (const auto& f : m.fields) nested = nested || f.is_message;
    for (const auto& o : m.oneofs) {
        for (const auto& f : o.members) nested = nested || f.is_message;
    }
    // The short alias is written only when some field or alternative is a message, as nothing else
    // in the generated body uses it.
    if (nested) p << "    namespace cf = ::vudo_google_proto::carried_field;\n";
    bool used = false;
    for (const auto& f : m.fields) {
        const std::string name = quoted_literal(f.name);
        // For a required field "id" in slot 0 this writes: if (!s.choices && s.missing(m_carried,
        // 0)) return s.found("id"); A message field is also searched inside, in both modes,
        // because an unset oneof may lie deeper.
        if (const auto slot = carried_slot(m, f)) {
            const std::string missing = "s.missing(m_carried, " + std::to_string(*slot) + ")";
            p << "    if (!s.choices && " << missing << ") return s.found(" << name << ");\n";
            if (f.is_message) {
                p << "    if (cf::search_msg(s, " << name << ", " << f.cpp_name << ", " << missing
                  << ")) return true;\n";
            }
            used = true;
        } else if (f.is_message) {
            p << "    if (cf::search_" << (f.label == Label::Optional ? "opt" : "rep") << "_msg(s, "
              << name << ", " << f.cpp_name << ")) return true;\n";
            used = true;
        }
    }
    for (const auto& o : m.oneofs) {
        used = true;
        const std::string missing =
            "s.missing(m_carried, " + std::to_string(carried_slot(m, o)) + ")";
        // This flag concerns the current oneof alone and hides the outer one. Without message
        // alternatives there is nothing to descend into, so a single test is enough.
        bool nested = false;
        for (const auto& f : o.members) nested = nested || f.is_message;
        if (!nested) {
            p << "    if (s.choices && " << missing << ") return s.found(" << quoted_literal(o.name)
              << ");\n";
            continue;
        }
        // When the input did not carry the oneof, a search for required fields passes over it
        // without looking into the alternative it holds.
        p << "    if (" << missing << ") {\n";
        p << "        if (s.choices) return s.found(" << quoted_literal(o.name) << ");\n";
        p << "    } else if (" << o.cpp_name << ") {\n";
        p << "        switch (" << o.cpp_name << "->index()) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const auto& f = o.members[i];
            // Scalar alternatives fall to the default case. The case labels are positions among
            // the alternatives, matching index() and std::get, not schema field numbers.
            if (!f.is_message) continue;
            p << "            case " << i << ": if (cf::search_msg(s, " << quoted_literal(f.name)
              << ", std::get<" << i << ">(*" << o.cpp_name << ").value)) return true; break;\n";
        }
        p << "            default: break;\n        }\n    }\n";
    }
    // A message with only optional or repeated scalars, or with no fields, never reads s, so this
    // keeps the parameter from being reported as unused.
    if (!used) p << "    (void)s;\n";
    p << "    return false;\n}\n\n";
}

}  // namespace vudo_google_proto_generator

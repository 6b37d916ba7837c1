#include "emit.hpp"

#include <algorithm>

#include "emit_parts.hpp"
#include "printer.hpp"

namespace vudo_google_proto_generator {

namespace {

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string field_decl_type(const FieldInfo& f) {
    switch (f.label) {
        case Label::Required:
            return f.value_type;
        case Label::Optional:
            return "std::optional<" + f.value_type + ">";
        case Label::Repeated:
            return "std::vector<" + f.value_type + ">";
        case Label::Member:
            return f.value_type;
    }
    return f.value_type;
}

std::string initializer(const FieldInfo& f) {
    if ((f.label == Label::Required || f.label == Label::Member) && !f.default_expr.empty()) {
        return " = " + f.default_expr;
    }
    return "{}";
}

void emit_enum(Printer& p, const EnumInfo& e) {
    p << "namespace " << e.cpp_namespace << " {\n\n";
    p << "enum class " << e.cpp_name << " : std::int32_t {\n";
    for (int i = 0; i < e.d->value_count(); ++i) {
        const auto* v = e.d->value(i);
        p << "    " << cpp_identifier(v->name()) << " = " << cpp_int32(v->number()) << ",\n";
    }
    p << "};\n\n}  // namespace " << e.cpp_namespace << "\n\n";
}

void emit_facts(Printer& p, std::string_view name, std::string_view module,
                const std::string& source, int line) {
    p << "    static constexpr std::string_view kStructName = " << quoted(name) << ";\n";
    p << "    static constexpr std::string_view kModulePath = " << quoted(module) << ";\n";
    p << "    static constexpr std::string_view kSourcePath = "
      << quoted(source + ":" + std::to_string(line)) << ";\n";
    p << "    static constexpr std::string_view kFullTypeName = "
      << quoted(std::string(module) + "::" + std::string(name)) << ";\n";
}

// Member-wise ordering, as a defaulted <=> gives it but declared here and defined in the source:
// a defaulted <=> with a deduced type is worked out in every file that includes the header,
// through every message below it. Messages holding floating-point values are only partially
// ordered, so every ordering is a partial one.
void declare_ordering(Printer& p, const std::string& type) {
    p << "    friend std::partial_ordering operator<=>(const " << type << "&, const " << type
      << "&);\n";
}

void define_ordering(Printer& p, const std::string& type, const std::vector<std::string>& members) {
    p << "std::partial_ordering operator<=>(const " << type << "& a, const " << type << "& b) {\n";
    if (members.empty()) {
        p << "    (void)a;\n    (void)b;\n    return std::partial_ordering::equivalent;\n}\n\n";
        return;
    }
    std::string left;
    std::string right;
    for (std::size_t i = 0; i < members.size(); ++i) {
        left += (i ? ", a." : "a.") + members[i];
        right += (i ? ", b." : "b.") + members[i];
    }
    p << "    return std::tie(" << left << ") <=> std::tie(" << right << ");\n}\n\n";
}

std::vector<std::string> ordered_members(const MessageInfo& m) {
    std::vector<std::string> members;
    for (const auto& f : m.fields) members.push_back(f.cpp_name);
    for (const auto& o : m.oneofs) members.push_back(o.cpp_name);
    return members;
}

struct FactsLater {
    std::string type;
    std::string name;
    std::string module;
    int line;
};

void emit_oneof_types(Printer& p, const FileModel& file, const MessageInfo& m, const OneofInfo& o,
                      std::vector<FactsLater>& facts) {
    p << "namespace " << o.alt_namespace << " {\n\n";
    for (const auto& f : o.members) {
        p << "struct " << f.alt_name << " {\n";
        p << "    " << f.value_type << " value" << initializer(f) << ";\n";
        p << "    friend bool operator==(const " << f.alt_name << "&, const " << f.alt_name
          << "&) = default;\n";
        if (m.ordered) declare_ordering(p, f.alt_name);
        p << "};\n";
    }
    p << "\n}  // namespace " << o.alt_namespace << "\n\n";
    p << "namespace " << m.nested_namespace << " {\n\n";
    const std::string& X = o.type_name;
    p << "// A variant whose copies, moves, destruction and comparisons are compiled once, in the\n"
         "// generated source, not in every file that holds or copies the message.\n";
    facts.push_back({o.variant_type, o.type_name, o.module_path, p.line()});
    p << "struct " << X << " : std::variant<";
    for (std::size_t i = 0; i < o.members.size(); ++i) {
        if (i) p << ", ";
        p << "::" << o.alt_namespace << "::" << o.members[i].alt_name;
    }
    p << "> {\n";
    p << "    using Variant = std::variant<";
    for (std::size_t i = 0; i < o.members.size(); ++i) {
        if (i) p << ", ";
        p << "::" << o.alt_namespace << "::" << o.members[i].alt_name;
    }
    p << ">;\n";
    p << "    using Variant::Variant;\n    using Variant::operator=;\n";
    p << "    " << X << "();\n";
    p << "    " << X << "(const " << X << "&);\n";
    p << "    " << X << "(" << X << "&&) noexcept;\n";
    p << "    " << X << "& operator=(const " << X << "&);\n";
    p << "    " << X << "& operator=(" << X << "&&) noexcept;\n";
    p << "    ~" << X << "();\n";
    p << "    friend bool operator==(const " << X << "&, const " << X << "&);\n";
    if (m.ordered) declare_ordering(p, X);
    p << "};\n\n}  // namespace " << m.nested_namespace << "\n\n";
    (void)file;
}

void emit_oneof_definitions(Printer& p, const MessageInfo& m) {
    if (m.oneofs.empty()) return;
    p << "namespace " << m.nested_namespace << " {\n\n";
    for (const auto& o : m.oneofs) {
        const std::string& X = o.type_name;
        p << X << "::" << X << "() = default;\n";
        p << X << "::" << X << "(const " << X << "&) = default;\n";
        p << X << "::" << X << "(" << X << "&&) noexcept = default;\n";
        p << X << "& " << X << "::operator=(const " << X << "&) = default;\n";
        p << X << "& " << X << "::operator=(" << X << "&&) noexcept = default;\n";
        p << X << "::~" << X << "() = default;\n";
        p << "bool operator==(const " << X << "& a, const " << X << "& b) {\n";
        p << "    return static_cast<const " << X << "::Variant&>(a) == static_cast<const " << X
          << "::Variant&>(b);\n}\n\n";
        if (m.ordered) {
            p << "std::partial_ordering operator<=>(const " << X << "& a, const " << X
              << "& b) {\n";
            p << "    return static_cast<const " << X << "::Variant&>(a) <=> static_cast<const "
              << X << "::Variant&>(b);\n}\n\n";
        }
    }
    p << "}  // namespace " << m.nested_namespace << "\n\n";
    if (!m.ordered) return;
    for (const auto& o : m.oneofs) {
        p << "namespace " << o.alt_namespace << " {\n\n";
        for (const auto& f : o.members) define_ordering(p, f.alt_name, {"value"});
        p << "}  // namespace " << o.alt_namespace << "\n\n";
    }
}

void emit_accessors(Printer& p, const FieldInfo& f) {
    if (f.enum_type.empty() || (f.label != Label::Required && f.label != Label::Optional)) return;
    const std::string fallback = "static_cast<" + f.enum_type + ">(" + f.read_default + ")";
    const std::string stored =
        f.label == Label::Required ? f.cpp_name : f.cpp_name + ".value_or(" + f.read_default + ")";
    p << "    // The stored number as " << f.name
      << "'s enum when declared, else the field's default.\n";
    p << "    " << f.enum_type << " get_" << f.name << "() const {\n";
    p << "        return ::vudo_google_proto::enum_or<" << f.enum_type << ">(" << stored << ", "
      << fallback << ");\n    }\n";
    p << "    void set_" << f.name << "(" << f.enum_type << " v) { " << f.cpp_name
      << " = static_cast<std::int32_t>(v); }\n";
}

void emit_message(Printer& p, const FileModel& file, const MessageInfo& m,
                  std::vector<FactsLater>& facts) {
    for (const auto& o : m.oneofs) emit_oneof_types(p, file, m, o, facts);
    p << "namespace " << m.cpp_namespace << " {\n\n";
    const int line = p.line();
    p << "struct " << m.cpp_name << " {\n";
    emit_facts(p, m.cpp_name, m.module_path, file.source_path, line);
    p << "    static constexpr std::string_view kProtoName = " << quoted(m.d->full_name())
      << ";\n\n";
    for (const auto& f : m.fields) {
        p << "    " << field_decl_type(f) << " " << f.cpp_name
          << (f.label == Label::Required ? initializer(f) : "{}") << ";\n";
    }
    for (const auto& o : m.oneofs) {
        p << "    std::optional<" << o.variant_type << "> " << o.cpp_name << "{" << o.variant_type
          << "{}};\n";
    }
    if (!m.fields.empty() || !m.oneofs.empty()) p << "\n";
    for (const auto& f : m.fields) emit_accessors(p, f);
    emit_member_declarations(p, m);
    p << "    friend bool operator==(const " << m.cpp_name << "&, const " << m.cpp_name
      << "&) = default;\n";
    if (m.ordered) declare_ordering(p, m.cpp_name);
    p << "};\n\n}  // namespace " << m.cpp_namespace << "\n\n";
}

}  // namespace

std::vector<NumberedItem> numbered_items(const MessageInfo& m) {
    std::vector<NumberedItem> items;
    for (std::size_t i = 0; i < m.fields.size(); ++i) {
        items.push_back({m.fields[i].d->number(), &m.fields[i], nullptr});
    }
    for (const auto& o : m.oneofs) items.push_back({o.min_number, nullptr, &o});
    std::stable_sort(items.begin(), items.end(), [](const NumberedItem& a, const NumberedItem& b) {
        return a.number < b.number;
    });
    return items;
}

std::string emit_header(const FileModel& file) {
    Printer p;
    p << "// Generated by the message generator from " << file.d->name() << ". Do not edit.\n";
    p << "#pragma once\n\n";
    p << "#include \"vudo_google_proto/message_api.hpp\"\n";
    for (const auto& i : file.imports) p << "#include \"" << i << "\"\n";
    p << "\n";
    for (const auto& m : file.messages) {
        p << "namespace " << m.cpp_namespace << " {\nstruct " << m.cpp_name << ";\n}\n";
    }
    p << "\n";
    std::vector<FactsLater> facts;
    for (const auto& e : file.enums) {
        facts.push_back({e.full_type, e.cpp_name, e.module_path, p.line() + 2});
        emit_enum(p, e);
    }
    for (const auto& m : file.messages) emit_message(p, file, m, facts);

    p << "namespace vudo_google_proto {\n\n";
    for (const auto& e : file.enums) {
        p << "template <>\nstruct EnumTraits<" << e.full_type << "> {\n";
        p << "    static constexpr std::array<EnumEntry, " << e.d->value_count() << "> kEntries{{";
        for (int i = 0; i < e.d->value_count(); ++i) {
            p << (i ? ", " : "") << "{" << cpp_int32(e.d->value(i)->number()) << ", "
              << quoted(e.d->value(i)->name()) << "}";
        }
        p << "}};\n};\n\n";
    }
    for (const auto& f : facts) {
        p << "template <>\nstruct TypeFacts<" << f.type << "> {\n";
        emit_facts(p, f.name, f.module, file.source_path, f.line);
        p << "};\n\n";
    }
    p << "}  // namespace vudo_google_proto\n";
    return p.text();
}

std::string emit_source(const FileModel& file) {
    Printer p;
    p << "// Generated by the message generator from " << file.d->name() << ". Do not edit.\n";
    p << "#include \"" << file.header_path << "\"\n\n";
    p << "#include \"vudo_google_proto/message.hpp\"\n\n";
    for (const auto& m : file.messages) {
        emit_oneof_definitions(p, m);
        p << "namespace " << m.cpp_namespace << " {\n\n";
        p << "VUDO_PROTO_MESSAGE_API_DEFINITIONS(" << m.cpp_name << ")\n\n";
        if (m.ordered) define_ordering(p, m.cpp_name, ordered_members(m));
        emit_member_definitions(p, m);
        p << "}  // namespace " << m.cpp_namespace << "\n\n";
    }
    return p.text();
}

}  // namespace vudo_google_proto_generator

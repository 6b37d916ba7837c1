#include "emit.hpp"

#include <algorithm>

#include "emit_parts.hpp"
#include "printer.hpp"

namespace vudo_google_proto_generator {

namespace {

// A string_view initialiser that carries its length: from a bare literal the compiler counts the
// characters in constant evaluation, which for the five long names of every type was a tenth of
// the parse of a file that includes many messages.
std::string view_literal(std::string_view s) {
    return "{" + quoted_literal(s) + ", " + std::to_string(s.size()) + "}";
}

std::string field_decl_type(const FieldInfo& f) {
    switch (f.label) {
        case Label::Required:
            return f.value_type;
        case Label::Optional:
            return (f.is_message ? "::vudo_google_proto::Optional<" : "std::optional<") +
                   f.value_type + ">";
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
    p << "    static constexpr std::string_view kStructName" << view_literal(name) << ";\n";
    p << "    static constexpr std::string_view kModulePath" << view_literal(module) << ";\n";
    p << "    static constexpr std::string_view kSourcePath"
      << view_literal(source + ":" + std::to_string(line)) << ";\n";
    p << "    static constexpr std::string_view kFullTypeName"
      << view_literal(std::string(module) + "::" + std::string(name)) << ";\n";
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

std::string alt_type(const OneofInfo& o, const FieldInfo& f) {
    return "::" + o.alt_namespace + "::" + f.alt_name;
}

void emit_oneof_types(Printer& p, const MessageInfo& m, const OneofInfo& o,
                      std::vector<FactsLater>& facts) {
    p << "namespace " << o.alt_namespace << " {\n\n";
    for (const auto& f : o.members) {
        p << "struct " << f.alt_name << " {\n";
        p << "    // The alternative's field number in the schema.\n";
        p << "    static constexpr std::uint32_t kFieldNumber = " << f.d->number() << ";\n";
        p << "    " << f.value_type << " value" << initializer(f) << ";\n";
        p << "    friend bool operator==(const " << f.alt_name << "&, const " << f.alt_name
          << "&) = default;\n";
        if (m.ordered) declare_ordering(p, f.alt_name);
        p << "};\n";
    }
    p << "\n}  // namespace " << o.alt_namespace << "\n\n";
    p << "namespace " << m.nested_namespace << " {\n\n";
    const std::string& X = o.type_name;
    p << "// One of the alternatives, held in place (vudo_google_proto/oneof.hpp); its copies, "
         "moves,\n"
         "// destruction and comparisons are switches in the generated source.\n";
    facts.push_back({o.variant_type, o.type_name, o.module_path, p.line()});
    p << "struct " << X << " {\n";
    p << "    using Variant = " << X << ";\n";
    p << "    static constexpr std::size_t kAlternativeCount = " << o.members.size() << ";\n\n";
    p << "    // Holds the first alternative with its default.\n";
    p << "    " << X << "();\n";
    p << "    " << X << "(const " << X << "&);\n";
    p << "    " << X << "(" << X << "&&) noexcept;\n";
    p << "    " << X << "& operator=(const " << X << "&);\n";
    p << "    " << X << "& operator=(" << X << "&&) noexcept;\n";
    p << "    ~" << X << "();\n";
    for (const auto& f : o.members) {
        const std::string a = alt_type(o, f);
        p << "    " << X << "(const " << a << "&);  // NOLINT(google-explicit-constructor)\n";
        p << "    " << X << "(" << a << "&&);  // NOLINT(google-explicit-constructor)\n";
    }
    p << "    template <std::size_t I, class... Args>\n";
    p << "    explicit " << X << "(std::in_place_index_t<I>, Args&&... args) {\n";
    p << "        ::vudo_google_proto::OneofAccess::construct<I>(*this, "
         "std::forward<Args>(args)...);\n    }\n\n";
    p << "    std::size_t index() const noexcept { return m_index; }\n";
    p << "    // The held alternative's field number in the schema (its kFieldNumber).\n";
    p << "    std::uint32_t field_number() const noexcept;\n";
    p << "    static constexpr bool valueless_by_exception() noexcept { return false; }\n";
    p << "    // Replaces the held alternative by alternative I built from args.\n";
    p << "    template <std::size_t I, class... Args>\n";
    p << "    std::variant_alternative_t<I, " << X << ">& emplace(Args&&... args) {\n";
    p << "        *this = " << X << "(std::in_place_index<I>, std::forward<Args>(args)...);\n";
    p << "        return ::vudo_google_proto::OneofAccess::at<I>(*this);\n    }\n";
    p << "    template <class T, class... Args>\n";
    p << "    T& emplace(Args&&... args) {\n";
    p << "        return emplace<::vudo_google_proto::kOneofIndexOf<T, " << X
      << ">>(std::forward<Args>(args)...);\n    }\n\n";
    p << "    friend bool operator==(const " << X << "&, const " << X << "&);\n";
    if (m.ordered) declare_ordering(p, X);
    p << "\n  private:\n";
    p << "    friend struct ::vudo_google_proto::OneofAccess;\n";
    p << "    void destroy() noexcept;\n";
    p << "    ";
    for (const auto& f : o.members) p << "alignas(" << alt_type(o, f) << ") ";
    p << "unsigned char m_storage[std::max({";
    for (std::size_t i = 0; i < o.members.size(); ++i) {
        p << (i ? ", " : "") << "sizeof(" << alt_type(o, o.members[i]) << ")";
    }
    p << "})];\n";
    p << "    std::uint32_t m_index = 0;\n";
    p << "};\n\n}  // namespace " << m.nested_namespace << "\n\n";
    p << "template <>\nstruct std::variant_size<" << o.variant_type
      << "> : std::integral_constant<std::size_t, " << o.members.size() << "> {};\n";
    for (std::size_t i = 0; i < o.members.size(); ++i) {
        p << "template <>\nstruct std::variant_alternative<" << i << ", " << o.variant_type
          << "> {\n    using type = " << alt_type(o, o.members[i]) << ";\n};\n";
    }
    p << "\n";
}

// One switch over the held alternative; `body` is a statement with I standing for its position.
void emit_switch(Printer& p, const OneofInfo& o, const std::string& on, const std::string& body,
                 const std::string& otherwise) {
    p << "    switch (" << on << ") {\n";
    for (std::size_t i = 0; i < o.members.size(); ++i) {
        std::string statement = body;
        for (std::size_t at = statement.find("<I>"); at != std::string::npos;
             at = statement.find("<I>", at)) {
            statement.replace(at, 3, "<" + std::to_string(i) + ">");
        }
        p << "        case " << i << ": " << statement << "\n";
    }
    p << "        default: " << otherwise << "\n    }\n";
}

void emit_oneof_definitions(Printer& p, const MessageInfo& m) {
    if (m.oneofs.empty()) return;
    p << "namespace " << m.nested_namespace << " {\n\n";
    for (const auto& o : m.oneofs) {
        const std::string& X = o.type_name;
        p << X << "::" << X << "() { ::vudo_google_proto::OneofAccess::construct<0>(*this); }\n\n";
        p << X << "::" << X << "(const " << X << "& o) {\n";
        emit_switch(p, o, "o.m_index",
                    "::vudo_google_proto::OneofAccess::construct<I>(*this, "
                    "::vudo_google_proto::OneofAccess::at<I>(o)); break;",
                    "break;");
        p << "}\n\n";
        p << X << "::" << X << "(" << X << "&& o) noexcept {\n";
        emit_switch(p, o, "o.m_index",
                    "::vudo_google_proto::OneofAccess::construct<I>(*this, "
                    "std::move(::vudo_google_proto::OneofAccess::at<I>(o))); break;",
                    "break;");
        p << "}\n\n";
        p << X << "& " << X << "::operator=(const " << X << "& o) {\n";
        p << "    if (this != &o) *this = " << X << "(o);\n    return *this;\n}\n\n";
        p << X << "& " << X << "::operator=(" << X << "&& o) noexcept {\n";
        p << "    if (this == &o) return *this;\n    destroy();\n";
        emit_switch(p, o, "o.m_index",
                    "::vudo_google_proto::OneofAccess::construct<I>(*this, "
                    "std::move(::vudo_google_proto::OneofAccess::at<I>(o))); break;",
                    "break;");
        p << "    return *this;\n}\n\n";
        p << X << "::~" << X << "() { destroy(); }\n\n";
        p << "std::uint32_t " << X << "::field_number() const noexcept {\n";
        p << "    switch (m_index) {\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            p << "        case " << i << ": return " << o.members[i].d->number() << ";\n";
        }
        p << "        default: return 0;\n    }\n}\n\n";
        p << "void " << X << "::destroy() noexcept {\n";
        emit_switch(p, o, "m_index",
                    "std::destroy_at(&::vudo_google_proto::OneofAccess::at<I>(*this)); break;",
                    "break;");
        p << "}\n\n";
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            const std::string a = alt_type(o, o.members[i]);
            p << X << "::" << X << "(const " << a
              << "& a) { ::vudo_google_proto::OneofAccess::construct<" << i << ">(*this, a); }\n";
            p << X << "::" << X << "(" << a
              << "&& a) { ::vudo_google_proto::OneofAccess::construct<" << i
              << ">(*this, std::move(a)); }\n";
        }
        p << "\nbool operator==(const " << X << "& a, const " << X << "& b) {\n";
        p << "    if (a.index() != b.index()) return false;\n";
        emit_switch(p, o, "a.index()",
                    "return ::vudo_google_proto::OneofAccess::at<I>(a) == "
                    "::vudo_google_proto::OneofAccess::at<I>(b);",
                    "return true;");
        p << "}\n\n";
        if (m.ordered) {
            p << "std::partial_ordering operator<=>(const " << X << "& a, const " << X
              << "& b) {\n";
            p << "    if (a.index() != b.index()) return a.index() <=> b.index();\n";
            emit_switch(p, o, "a.index()",
                        "return ::vudo_google_proto::OneofAccess::at<I>(a) <=> "
                        "::vudo_google_proto::OneofAccess::at<I>(b);",
                        "return std::partial_ordering::equivalent;");
            p << "}\n\n";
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
    for (const auto& o : m.oneofs) emit_oneof_types(p, m, o, facts);
    p << "namespace " << m.cpp_namespace << " {\n\n";
    const int line = p.line();
    p << "struct " << m.cpp_name << " {\n";
    emit_facts(p, m.cpp_name, m.module_path, file.source_path, line);
    p << "    static constexpr std::string_view kProtoName" << view_literal(m.d->full_name())
      << ";\n\n";
    for (const auto& f : m.fields) {
        p << "    " << field_decl_type(f) << " " << f.cpp_name
          << (f.label == Label::Required ? initializer(f) : "{}") << ";\n";
    }
    for (const auto& o : m.oneofs) {
        p << "    ::vudo_google_proto::Optional<" << o.variant_type << "> " << o.cpp_name
          << (o.starts_absent ? "{}" : "{std::in_place}") << ";\n";
    }
    if (!m.fields.empty() || !m.oneofs.empty()) p << "\n";
    for (const auto& f : m.fields) emit_accessors(p, f);
    emit_oneof_access_declarations(p, m);
    emit_member_declarations(p, m);
    p << "    friend bool operator==(const " << m.cpp_name << "&, const " << m.cpp_name
      << "&) = default;\n";
    if (m.ordered) declare_ordering(p, m.cpp_name);
    p << "};\n\n}  // namespace " << m.cpp_namespace << "\n\n";
}

}  // namespace

AlternativeRead alternative_read(const OneofInfo& o, std::size_t i) {
    const std::string index = std::to_string(i);
    const std::string member = "out." + o.cpp_name;
    if (o.members[i].is_message) {
        return {member + ".emplace(std::in_place_index<" + index + ">);",
                "std::get<" + index + ">(*" + member + ").value", ""};
    }
    return {"::" + o.alt_namespace + "::" + o.members[i].alt_name + " a{};", "a.value",
            member + ".emplace(std::in_place_index<" + index + ">, std::move(a));"};
}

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
              << view_literal(e.d->value(i)->name()) << "}";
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
        emit_oneof_access_definitions(p, m);
        emit_member_definitions(p, m);
        p << "}  // namespace " << m.cpp_namespace << "\n\n";
    }
    return p.text();
}

}  // namespace vudo_google_proto_generator

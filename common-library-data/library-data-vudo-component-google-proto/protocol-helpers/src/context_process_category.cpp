#include "vudo_proto_helpers/context_process_category.hpp"

#include "vizuzaror_base/ascii_case.hpp"
#include "vizuzaror_base/debug_format.hpp"

namespace vudo_proto_helpers {

using Category = ContextSharedElementProcessCategory;

std::optional<Category> Category::from_argument_value_string(std::string text) {
    const std::string lowered = vizuzaror_base::ascii_lower(text);
    for (ProtoClientType type : vudo_google_proto::default_enum_vector<ProtoClientType>()) {
        const auto name =
            vudo_google_proto::enum_name<ProtoClientType>(static_cast<std::int32_t>(type));
        if (vizuzaror_base::ascii_lower(name) == lowered) return Category(type);
    }
    return std::nullopt;
}

std::vector<std::string> Category::help_information() {
    std::vector<std::string> names;
    for (const auto& entry : vudo_google_proto::EnumTraits<ProtoClientType>::kEntries)
        names.emplace_back(entry.name);
    return names;
}

std::string Category::to_console_argument_value() const {
    return std::string(vudo_google_proto::enum_name<ProtoClientType>(
        static_cast<std::int32_t>(m_proto_client_type)));
}

std::string Category::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ContextSharedElementProcessCategory", pretty)
        .field_raw("m_proto_client_type", to_console_argument_value())
        .finish();
}

std::int32_t Category::current_client_type() {
    return static_cast<std::int32_t>(once_cell_element_arc_default()->m_proto_client_type);
}

}  // namespace vudo_proto_helpers

#include "vudo_proto_helpers/context_process_category.hpp"

#include "vizuzaror_base/settings/enum_setting.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_proto_helpers {

using Category = ContextSharedElementProcessCategory;
using vizuzaror_base::EnumSetting;
using vizuzaror_base::EnumSettingName;

namespace {

// The client types by their printed names, in declaration order.
const EnumSetting<ProtoClientType>& client_type_names() {
    static const EnumSetting<ProtoClientType> setting([] {
        std::vector<EnumSettingName<ProtoClientType>> names;
        for (const auto& entry : vudo_google_proto::EnumTraits<ProtoClientType>::kEntries)
            names.push_back({static_cast<ProtoClientType>(entry.number), entry.name});
        return names;
    }());
    return setting;
}

}  // namespace

std::optional<Category> Category::from_argument_value_string(std::string text) {
    const auto type = client_type_names().from_text(text);
    if (!type) return std::nullopt;
    return Category(*type);
}

std::vector<std::string> Category::help_information() {
    return client_type_names().help_information();
}

std::string Category::to_console_argument_value() const {
    return std::string(client_type_names().name(m_proto_client_type));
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

#pragma once
// The kind of the current process ("process-category"): one hub client type, named by its printed
// name. Code that needs the role of its own process reads it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/settings/context_element.hpp"
#include "vudo_proto_helpers/launch_types.hpp"

namespace vudo_proto_helpers {

struct ContextSharedElementProcessCategory
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementProcessCategory> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "context_shared_collection::context_shared_element_process_category::"
        "ContextSharedElementProcessCategory";
    static constexpr std::string_view kConsoleKey = "process-category";

    ProtoClientType m_proto_client_type = ProtoClientType::WebClientUnknown;

    ContextSharedElementProcessCategory() = default;
    explicit ContextSharedElementProcessCategory(ProtoClientType type)
        : m_proto_client_type(type) {}

    // The client type whose printed name equals the whole text, ASCII case ignored; no trimming,
    // no numbers.
    static std::optional<ContextSharedElementProcessCategory> from_argument_value_string(
        std::string text);
    // The ten printed names, in the order they are tried.
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;

    // The process's category as the client type number.
    static std::int32_t current_client_type();
};

}  // namespace vudo_proto_helpers

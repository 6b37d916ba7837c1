#pragma once
// The features enabled by the command line ("feature-flag"), which the effective launch
// parameters append to their own.
//
// The value is read in either spelling in use: feature names ("DisableSentryCrashReport", ASCII
// case ignored) or feature numbers ("101"); pieces are cut at ";" and ",". Printing gives the
// names joined by ",".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/settings/context_element.hpp"
#include "vudo_proto_helpers/launch_types.hpp"

namespace vudo_proto_helpers {

struct ContextSharedElementFeatureFlag
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementFeatureFlag> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "context_shared_collection::context_shared_element_feature_flag::"
        "ContextSharedElementFeatureFlag";
    static constexpr std::string_view kTarget =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "context_shared_collection::context_shared_element_feature_flag";
    static constexpr std::string_view kConsoleKey = "feature-flag";

    // In the order of the argument, duplicates kept.
    std::vector<FeatureEnum> m_feature_flag;

    ContextSharedElementFeatureFlag() = default;
    explicit ContextSharedElementFeatureFlag(std::vector<FeatureEnum> features)
        : m_feature_flag(std::move(features)) {}

    // Always a value: pieces that name no known feature are dropped.
    static std::optional<ContextSharedElementFeatureFlag> from_argument_value_string(
        std::string text);
    // The fifteen feature names, in the order they are tried.
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;

    // The feature of one piece: its name (ASCII case ignored) or its decimal number.
    static std::optional<FeatureEnum> feature_from_piece(std::string_view piece);
};

}  // namespace vudo_proto_helpers

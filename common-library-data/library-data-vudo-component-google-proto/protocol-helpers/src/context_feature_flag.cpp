#include "vudo_proto_helpers/context_feature_flag.hpp"

#include <charconv>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_proto_helpers {

using FeatureFlag = ContextSharedElementFeatureFlag;

namespace {

std::string_view feature_name(FeatureEnum feature) {
    return vudo_google_proto::enum_name<FeatureEnum>(static_cast<std::int32_t>(feature));
}

}  // namespace

std::optional<FeatureEnum> FeatureFlag::feature_from_piece(std::string_view piece) {
    const std::string lowered = vizuzaror_base::ascii_lower(piece);
    for (FeatureEnum feature : vudo_google_proto::default_enum_vector<FeatureEnum>()) {
        if (vizuzaror_base::ascii_lower(feature_name(feature)) == lowered) return feature;
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return vudo_google_proto::enum_from_i32<FeatureEnum>(number);
}

std::optional<FeatureFlag> FeatureFlag::from_argument_value_string(std::string text) {
    VIZ_LOG_AT(vizuzaror_base::LogLevel::Info, kTarget, "feature-flag string: {}", text);
    std::vector<FeatureEnum> features;
    for (const std::string& piece : vizuzaror_base::BaseString0Method::s_p_1_split_comma_se(text)) {
        if (auto feature = feature_from_piece(piece)) features.push_back(*feature);
    }
    return FeatureFlag(std::move(features));
}

std::vector<std::string> FeatureFlag::help_information() {
    std::vector<std::string> names;
    for (const auto& entry : vudo_google_proto::EnumTraits<FeatureEnum>::kEntries)
        names.emplace_back(entry.name);
    return names;
}

std::string FeatureFlag::to_console_argument_value() const {
    std::string text;
    for (FeatureEnum feature : m_feature_flag) {
        if (!text.empty()) text += ',';
        text += feature_name(feature);
    }
    return text;
}

std::string FeatureFlag::debug_text(bool pretty) const {
    vizuzaror_base::DebugList list(pretty);
    for (FeatureEnum feature : m_feature_flag) list.entry_raw(feature_name(feature));
    return vizuzaror_base::DebugStruct("ContextSharedElementFeatureFlag", pretty)
        .field_raw("m_feature_flag", list.finish())
        .finish();
}

}  // namespace vudo_proto_helpers

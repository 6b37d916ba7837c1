#pragma once
// The process-wide setting "face-enabled-map": which face-effect categories are enabled and,
// for each, which engine instance and video buffer get the processing. Resolved once per
// process from the argument --face-enabled-map=<value>, else empty. The value is the upper-case
// hexadecimal text of the pretty JSON (four spaces) of {"m_face_enabled_map": {<category>:
// <ProcessEnabledInfo JSON>, ...}}, categories in ascending order; reading it back is strict.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/settings/context_element.hpp"

namespace vudo_image_proto_buffer {

using FaceCategoryEnum = vudo_google_proto::generic_shared::defined_window_option::
    face_version_config::face_version_category_config::FaceCategoryEnum;
using ProcessEnabledInfo =
    vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;
using FaceEnabledMap = std::map<FaceCategoryEnum, ProcessEnabledInfo>;

#define VUDO_FACE_STORAGE_MODULE                                                            \
    "crate_vudo_component_image_proto_buffer::common::crossed_shared_vudo_component_image_" \
    "proto_buffer::face_storage_system::context_shared_element_face_enabled_storage::"

// The plain snapshot of the map, for printing and for the console form.
struct DebugContextSharedElementFaceEnabledStorage {
    static constexpr std::string_view kFullTypeName =
        VUDO_FACE_STORAGE_MODULE "DebugContextSharedElementFaceEnabledStorage";

    FaceEnabledMap m_face_enabled_map;

    nlohmann::ordered_json to_json() const;
    // The one member "m_face_enabled_map" is required; other members are ignored.
    static vizuzaror_base::CrateResult<DebugContextSharedElementFaceEnabledStorage> from_json(
        const nlohmann::ordered_json& json);
    std::string debug_text(bool pretty) const;
};

struct ContextSharedElementFaceEnabledStorage
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementFaceEnabledStorage> {
    static constexpr std::string_view kFullTypeName =
        VUDO_FACE_STORAGE_MODULE "ContextSharedElementFaceEnabledStorage";
    static constexpr std::string_view kConsoleKey = "face-enabled-map";

    // An empty map under a new lock; copies share the map.
    ContextSharedElementFaceEnabledStorage();
    explicit ContextSharedElementFaceEnabledStorage(FaceEnabledMap map);

    // A copy of the map, taken under its read lock.
    DebugContextSharedElementFaceEnabledStorage to_debug_struct() const;

    static std::optional<ContextSharedElementFaceEnabledStorage> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;

    std::shared_ptr<vizuzaror_base::AsyncRwLock<FaceEnabledMap>> m_face_enabled_map;
};

}  // namespace vudo_image_proto_buffer

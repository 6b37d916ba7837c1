// The face-enabled setting: its JSON mapping, console value and strict reading.

#include "vudo_image_proto_buffer/context_shared_element_face_enabled_storage.hpp"

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace vudo_image_proto_buffer {

namespace {

using vizuzaror_base::CrateResult;
using Json = nlohmann::ordered_json;

// Turns the face-enabled setting between three forms: the live map behind an asynchronous
// read-write lock, a plain snapshot of it, and text for the console or for printing. Going out,
// to_debug_struct copies the map under the read lock, and the JSON, console and debug texts are
// made from that copy, so the lock is not held while formatting. Coming in, the argument text is
// read into a snapshot first, and a live element with a lock of its own is built only when the
// whole text was accepted.
constexpr std::string_view kMapMember = "m_face_enabled_map";

std::string category_name(FaceCategoryEnum category) {
    return std::string(
        vudo_google_proto::enum_name<FaceCategoryEnum>(static_cast<std::int32_t>(category)));
}

// The inverse of category_name: it compares the name with that of each listed category, so the
// match is exact, including upper and lower case, and both directions share one source of names.
std::optional<FaceCategoryEnum> category_of(std::string_view name) {
    for (const FaceCategoryEnum category :
         vudo_google_proto::default_enum_vector<FaceCategoryEnum>())
        if (category_name(category) == name) return category;
    return std::nullopt;
}

}  // namespace

Json DebugContextSharedElementFaceEnabledStorage::to_json() const {
    // An ordered JSON object keeps insertion order and std::map iterates by ascending category, so
    // equal maps give members in the same order.
    Json map = Json::object();
    for (const auto& [category, info] : m_face_enabled_map)
        map[category_name(category)] = info.to_json();
    Json out = Json::object();
    out[std::string(kMapMember)] = std::move(map);
    return out;
}

CrateResult<DebugContextSharedElementFaceEnabledStorage>
DebugContextSharedElementFaceEnabledStorage::from_json(const Json& json) {
    if (!json.is_object()) return std::unexpected(VIZ_ERR("expected an object"));
    const auto member = json.find(kMapMember);
    if (member == json.end())
        return std::unexpected(VIZ_ERR("missing field `" + std::string(kMapMember) + "`"));
    if (!member->is_object())
        return std::unexpected(VIZ_ERR("`" + std::string(kMapMember) + "` is not an object"));
    DebugContextSharedElementFaceEnabledStorage out;
    // The first unknown category or unreadable info fails the whole reading, so a caller never
    // gets part of a map. An object without members is valid and gives an empty map.
    for (const auto& [name, value] : member->items()) {
        const auto category = category_of(name);
        if (!category) return std::unexpected(VIZ_ERR("unknown variant `" + name + "`"));
        auto info = ProcessEnabledInfo::from_json(value);
        if (!info) return std::unexpected(std::move(info).error());
        out.m_face_enabled_map.emplace(*category, std::move(*info));
    }
    return out;
}

std::string DebugContextSharedElementFaceEnabledStorage::debug_text(bool pretty) const {
    vizuzaror_base::DebugMap map(pretty);
    for (const auto& [category, info] : m_face_enabled_map)
        map.entry_raw(category_name(category), info.debug_render(pretty));
    return vizuzaror_base::DebugStruct("DebugContextSharedElementFaceEnabledStorage", pretty)
        .field_raw(kMapMember, map.finish())
        .finish();
}

ContextSharedElementFaceEnabledStorage::ContextSharedElementFaceEnabledStorage()
    : ContextSharedElementFaceEnabledStorage(FaceEnabledMap{}) {}

ContextSharedElementFaceEnabledStorage::ContextSharedElementFaceEnabledStorage(FaceEnabledMap map)
    : m_face_enabled_map(
          std::make_shared<vizuzaror_base::AsyncRwLock<FaceEnabledMap>>(std::move(map))) {}

DebugContextSharedElementFaceEnabledStorage
ContextSharedElementFaceEnabledStorage::to_debug_struct() const {
    // Blocks the calling thread until the read lock is granted. A caller that holds the write side
    // of this lock has to release it first, or the wait cannot end. The pointer is a parameter and
    // not a capture, because the coroutine frame keeps its parameters while a capture would live
    // only in the temporary lambda.
    auto copied = vizuzaror_future_running::ConstRunTimeNative::block_on_future<FaceEnabledMap>(
        vizuzaror_base::box_future(
            [](std::shared_ptr<vizuzaror_base::AsyncRwLock<FaceEnabledMap>> map)
                -> vizuzaror_base::Task<CrateResult<FaceEnabledMap>> {
                auto guard = co_await map->read();
                co_return FaceEnabledMap(*guard);
            }(m_face_enabled_map)));
    // A failed read is logged and gives an empty map, which the caller cannot tell from a setting
    // with nothing enabled.
    if (!copied) {
        VIZ_LOG_ERROR("to_debug_struct error: {}", copied.error().detailed());
        return {};
    }
    return {std::move(*copied)};
}

std::optional<ContextSharedElementFaceEnabledStorage>
ContextSharedElementFaceEnabledStorage::from_argument_value_string(std::string text) {
    auto read = vizuzaror_base::serde_from_compress_url_safe_string<
        DebugContextSharedElementFaceEnabledStorage>(text);
    if (!read) {
        VIZ_LOG_ERROR("from_argument_string error: {}", read.error().detailed());
        return std::nullopt;
    }
    return ContextSharedElementFaceEnabledStorage(std::move(read->m_face_enabled_map));
}

std::string ContextSharedElementFaceEnabledStorage::to_console_argument_value() const {
    auto text = vizuzaror_base::serde_to_compress_url_safe_string(to_debug_struct());
    if (text) return *text;
    // debug_text takes a second snapshot, so the logged map can be newer than the one that failed
    // to convert. The caller then gets an empty string.
    VIZ_LOG_ERROR("{} to_console_argument_value error: {}", debug_text(false),
                  text.error().detailed());
    return {};
}

std::string ContextSharedElementFaceEnabledStorage::debug_text(bool pretty) const {
    return to_debug_struct().debug_text(pretty);
}

}  // namespace vudo_image_proto_buffer

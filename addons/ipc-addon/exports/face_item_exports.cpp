// The face item exports 14_0 to 17_2: items with their binding-point images and enabled flags,
// the item state and enabled addresses as face-native messages, and the face ability.
#include <fmt/format.h>

#include "export_guard.hpp"
#include "ipc_addon/face/face_item_binding.hpp"
#include "ipc_addon/face/face_manager_main_thread.hpp"
#include "ipc_addon/handles/addon_handles.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/messages/proto_struct_from_slice.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_base/entry_body.hpp"

namespace {

using ipc_addon::FaceManagerItemInfo;
using ipc_addon::FaceManagerMainThread;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using Managers = ipc_addon::AddonHandles<ipc_addon::FaceManagerHandle>;

std::int32_t item_failed(std::string_view entry, const vizuzaror_base::CrateError& error) {
    VIZ_LOG_ERROR("{} error: {}", entry, error.detailed());
    return -1;
}

CrateResult<FaceManagerMainThread> item_manager_of(void* handle) {
    auto manager = Managers::look_up_ref(handle);
    if (!manager) return std::unexpected(std::move(manager).error());
    return manager->get().m_manager;
}

CrateResult<std::string> text_of(const std::uint8_t* bytes, std::uint64_t length) {
    if (bytes == nullptr && length != 0)
        return std::unexpected(VIZ_ERR("null byte pointer with length " + std::to_string(length)));
    auto text = vizuzaror_base::PointerStr::str_from_buffer_ptr(bytes, length);
    if (!text) return std::unexpected(std::move(text).error());
    return std::string(*text);
}

CrateResult<ipc_addon::FaceManagerItem*> item_in(FaceManagerItemInfo& table,
                                                 const std::string& name,
                                                 std::string_view prefix = "item not found: ") {
    const auto found = table.m_items.find(name);
    if (found == table.m_items.end()) return std::unexpected(VIZ_ERR(std::string(prefix) + name));
    return &found->second;
}

// Runs `body` on the item table under its write (or read) lock, on the calling thread.
template <class T, class Body>
CrateResult<T> with_items(const FaceManagerMainThread& manager, bool write, Body body) {
    return vudo_base::block_on_task(
        [](FaceManagerMainThread owner, bool for_write, Body work) -> Task<CrateResult<T>> {
            if (for_write) {
                auto table = co_await owner.m_item_table->write();
                co_return work(*table);
            }
            auto table = co_await owner.m_item_table->read();
            co_return work(const_cast<FaceManagerItemInfo&>(*table));
        }(manager, write, std::move(body)));
}

// The frame of an entry on one item: the manager and the item's name, then `body`, with every
// failure logged under the entry's name.
template <class Body>
std::int32_t item_entry(std::string_view entry, void* handle, const std::uint8_t* name,
                        std::uint64_t size, Body body) {
    return ipc_addon::guarded<std::int32_t>(entry, -1, [&]() -> std::int32_t {
        auto manager = item_manager_of(handle);
        if (!manager) return item_failed(entry, manager.error());
        auto text = text_of(name, size);
        if (!text) return item_failed(entry, text.error());
        auto done = body(*manager, *text);
        return done ? *done : item_failed(entry, done.error());
    });
}

std::int32_t reply(std::string_view entry, const std::vector<std::uint8_t>& bytes, void* context,
                   ipc_addon_proto_set_closure callback) {
    if (callback == nullptr) return item_failed(entry, VIZ_ERR("callback is null"));
    return callback(context, bytes.data(), bytes.size());
}

// The face ability as indented JSON, "null" when none is set.
std::string ability_json(const std::optional<ipc_addon::IpcSharedMemoryIdent>& ability) {
    if (!ability) return "null";
    auto json = vizuzaror_base::pretty_string(*ability);
    return json ? *json : json.error().detailed();
}

Task<CrateResult<void>> bind_image(FaceManagerMainThread owner, std::string item,
                                   std::string binding, ipc_addon::ImageRequestData data) {
    auto image = co_await ipc_addon::image_binding_of(std::move(data));
    if (!image) co_return std::unexpected(std::move(image).error());
    auto table = co_await owner.m_item_table->write();
    auto found = item_in(*table, item);
    if (!found) co_return std::unexpected(std::move(found).error());
    (*found)->m_bindings.insert_or_assign(binding, *std::move(image));
    co_return CrateResult<void>{};
}

Task<CrateResult<void>> set_face_ability(FaceManagerMainThread owner,
                                         std::optional<ipc_addon::IpcSharedMemoryIdent> value) {
    auto ability = co_await owner.m_face_ability->write();
    if (value) {
        VIZ_LOG_INFO("face_export_17_0_manager_set_using_face changed: {}", ability_json(value));
        *ability = std::move(value);
    } else {
        VIZ_LOG_INFO("remove face ability: {}", ability_json(*ability));
        ability->reset();
    }
    co_return CrateResult<void>{};
}

Task<CrateResult<std::int32_t>> answer_face_ability(FaceManagerMainThread owner, void* context,
                                                    ipc_addon_proto_set_closure closure) {
    auto ability = co_await owner.m_face_ability->read();
    VIZ_LOG_INFO("face_export_17_1_manager_get_using_face: {}", ability_json(*ability));
    if (!*ability) co_return 0;
    co_return reply("face_export_17_1_manager_get_using_face", (*ability)->encode_to_vec(), context,
                    closure);
}

}  // namespace

IPC_ADDON_EXPORT int32_t face_export_14_0_manager_insert_item(void* i_manager,
                                                              const uint8_t* i_name,
                                                              uint64_t i_name_size,
                                                              uint32_t i_address) {
    return item_entry("face_export_14_0_manager_insert_item", i_manager, i_name, i_name_size,
                      [&](const FaceManagerMainThread& manager, const std::string& name) {
                          return with_items<std::int32_t>(
                              manager, true,
                              [&](FaceManagerItemInfo& table) -> CrateResult<std::int32_t> {
                                  table.m_items.insert_or_assign(
                                      name, ipc_addon::FaceManagerItem{name, {}, i_address, false});
                                  return 0;
                              });
                      });
}

IPC_ADDON_EXPORT int32_t face_export_14_1_manager_item_bind_image_data(
    void* i_manager, const uint8_t* i_name, uint64_t i_name_size, const uint8_t* i_point,
    uint64_t i_point_size, const uint8_t* i_request, uint64_t i_request_size) {
    constexpr std::string_view entry = "face_export_14_1_manager_item_bind_image_data";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        auto bound = [&]() -> CrateResult<void> {
            auto manager = item_manager_of(i_manager);
            if (!manager) return std::unexpected(std::move(manager).error());
            auto name = text_of(i_name, i_name_size);
            if (!name) return std::unexpected(std::move(name).error());
            auto point = text_of(i_point, i_point_size);
            if (!point) return std::unexpected(std::move(point).error());
            auto request = ipc_addon::proto_struct_from_slice_ptr<ipc_addon::ImageRequestData>(
                i_request, i_request_size);
            if (!request) return std::unexpected(std::move(request).error());
            return vudo_base::block_on_task(
                bind_image(*manager, *name, *point, *std::move(request)));
        }();
        if (bound) return 0;
        VIZ_LOG_ERROR("{} error: {}", entry, bound.error().detailed());
        return ipc_addon::image_bind_error_code(bound.error());
    });
}

IPC_ADDON_EXPORT int32_t face_export_14_2_manager_item_get_bundle_address(void* i_manager,
                                                                          const uint8_t* i_name,
                                                                          uint64_t i_name_size,
                                                                          int32_t* o_address) {
    return item_entry(
        "face_export_14_2_manager_item_get_bundle_address", i_manager, i_name, i_name_size,
        [&](const FaceManagerMainThread& manager, const std::string& name) {
            return with_items<std::int32_t>(
                manager, false, [&](FaceManagerItemInfo& table) -> CrateResult<std::int32_t> {
                    if (o_address == nullptr)
                        return std::unexpected(VIZ_ERR("address pointer is null"));
                    auto found = item_in(table, name);
                    if (!found) return std::unexpected(std::move(found).error());
                    *o_address = static_cast<std::int32_t>((*found)->m_item_address);
                    return 0;
                });
        });
}

IPC_ADDON_EXPORT int32_t face_export_14_3_manager_item_get_binding_image_data(
    void* i_manager, const uint8_t* i_name, uint64_t i_name_size, const uint8_t* i_point,
    uint64_t i_point_size, uint64_t* o_pixels, uint64_t* o_width, uint64_t* o_height) {
    return item_entry(
        "face_export_14_3_manager_item_get_binding_image_data", i_manager, i_name, i_name_size,
        [&](const FaceManagerMainThread& manager,
            const std::string& name) -> CrateResult<std::int32_t> {
            auto point = text_of(i_point, i_point_size);
            if (!point) return std::unexpected(std::move(point).error());
            if (!o_pixels || !o_width || !o_height)
                return std::unexpected(VIZ_ERR("out pointer is null"));
            // The pixels stay the manager's until the binding is replaced or removed.
            return with_items<std::int32_t>(
                manager, false, [&](FaceManagerItemInfo& table) -> CrateResult<std::int32_t> {
                    auto found = item_in(table, name);
                    if (!found) return std::unexpected(std::move(found).error());
                    const auto bound = (*found)->m_bindings.find(*point);
                    if (bound == (*found)->m_bindings.end() || !bound->second.m_image)
                        return std::unexpected(VIZ_ERR("img data not found error: " + *point));
                    *o_pixels = reinterpret_cast<std::uintptr_t>(bound->second.m_rgba->data());
                    *o_width = bound->second.m_image->image_matrix.width();
                    *o_height = bound->second.m_image->image_matrix.height();
                    return 0;
                });
        });
}

IPC_ADDON_EXPORT int32_t face_export_14_4_manager_item_remove_binding_point(void* i_manager,
                                                                            const uint8_t* i_name,
                                                                            uint64_t i_name_size,
                                                                            const uint8_t* i_point,
                                                                            uint64_t i_point_size) {
    return item_entry(
        "face_export_14_4_manager_item_remove_binding_point", i_manager, i_name, i_name_size,
        [&](const FaceManagerMainThread& manager,
            const std::string& name) -> CrateResult<std::int32_t> {
            auto point = text_of(i_point, i_point_size);
            if (!point) return std::unexpected(std::move(point).error());
            return with_items<std::int32_t>(
                manager, true, [&](FaceManagerItemInfo& table) -> CrateResult<std::int32_t> {
                    auto found = item_in(table, name, "remove_binding_point item not found: ");
                    if (!found) return std::unexpected(std::move(found).error());
                    if ((*found)->m_bindings.erase(*point) == 0)
                        return std::unexpected(
                            VIZ_ERR("remove_binding_point error: " + name + ", " + *point));
                    return 0;
                });
        });
}

IPC_ADDON_EXPORT int32_t face_export_15_manager_enable_item(void* i_manager, const uint8_t* i_name,
                                                            uint64_t i_name_size, bool i_enabled) {
    return item_entry(
        "face_export_15_manager_enable_item", i_manager, i_name, i_name_size,
        [&](const FaceManagerMainThread& manager, const std::string& name) {
            return with_items<std::int32_t>(
                manager, true, [&](FaceManagerItemInfo& table) -> CrateResult<std::int32_t> {
                    auto found = item_in(table, name);
                    if (!found) return std::unexpected(std::move(found).error());
                    (*found)->m_enabled = i_enabled;
                    table.m_enabled_addresses.clear();
                    for (const auto& [key, item] : table.m_items)
                        if (item.m_enabled)
                            table.m_enabled_addresses.push_back(item.m_item_address);
                    VIZ_LOG_DEBUG("enable_item_updated_vec: {}",
                                  vizuzaror_base::debug_text(table.m_enabled_addresses, false));
                    return 0;
                });
        });
}

IPC_ADDON_EXPORT int32_t face_export_16_manager_bundle_item_state(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_closure) {
    constexpr std::string_view entry = "face_export_16_manager_bundle_item_state";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        auto manager = item_manager_of(i_manager);
        if (!manager) return item_failed(entry, manager.error());
        auto state = with_items<ipc_addon::ToFaceNative15StateOfBundleItemResponseSuccess>(
            *manager, false, [](FaceManagerItemInfo& table) {
                ipc_addon::ToFaceNative15StateOfBundleItemResponseSuccess answer;
                for (const auto& [name, item] : table.m_items) {
                    ipc_addon::BundleItemState one;
                    one.item_name = item.m_item_name;
                    one.item_address = item.m_item_address;
                    one.enabled = item.m_enabled;
                    for (const auto& [point, binding] : item.m_bindings)
                        one.bind_point.push_back(point);
                    answer.item_state_list.push_back(std::move(one));
                }
                answer.enabled_address_list_field.enabled_item_address = table.m_enabled_addresses;
                return CrateResult<ipc_addon::ToFaceNative15StateOfBundleItemResponseSuccess>(
                    std::move(answer));
            });
        if (!state) return item_failed(entry, state.error());
        return reply(entry, state->encode_to_vec(), i_context, i_closure);
    });
}

IPC_ADDON_EXPORT int32_t face_export_17_0_manager_set_using_face(void* i_manager,
                                                                 const uint8_t* i_ident,
                                                                 uint64_t i_ident_size) {
    constexpr std::string_view entry = "face_export_17_0_manager_set_using_face";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        auto manager = item_manager_of(i_manager);
        if (!manager) return item_failed(entry, manager.error());
        std::optional<ipc_addon::IpcSharedMemoryIdent> ident;
        if (i_ident != nullptr && i_ident_size != 0) {
            auto decoded = ipc_addon::proto_struct_from_slice_ptr<ipc_addon::IpcSharedMemoryIdent>(
                i_ident, i_ident_size);
            if (!decoded) return item_failed(entry, decoded.error());
            ident = *std::move(decoded);
        }
        auto changed = vudo_base::block_on_task(set_face_ability(*manager, std::move(ident)));
        return changed ? 0 : item_failed(entry, changed.error());
    });
}

IPC_ADDON_EXPORT int32_t face_export_17_1_manager_get_using_face(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_closure) {
    constexpr std::string_view entry = "face_export_17_1_manager_get_using_face";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        auto manager = item_manager_of(i_manager);
        if (!manager) return item_failed(entry, manager.error());
        auto answered =
            vudo_base::block_on_task(answer_face_ability(*manager, i_context, i_closure));
        return answered ? *answered : item_failed(entry, answered.error());
    });
}

IPC_ADDON_EXPORT int32_t face_export_17_2_manager_get_enabled_item(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_closure) {
    constexpr std::string_view entry = "face_export_17_2_manager_get_enabled_item";
    return ipc_addon::guarded<int32_t>(entry, -1, [&] {
        auto manager = item_manager_of(i_manager);
        if (!manager) return item_failed(entry, manager.error());
        auto list = with_items<ipc_addon::EnabledItemAddressList>(
            *manager, false, [](FaceManagerItemInfo& table) {
                ipc_addon::EnabledItemAddressList answer;
                answer.enabled_item_address = table.m_enabled_addresses;
                return CrateResult<ipc_addon::EnabledItemAddressList>(std::move(answer));
            });
        if (!list) return item_failed(entry, list.error());
        return reply(entry, list->encode_to_vec(), i_context, i_closure);
    });
}

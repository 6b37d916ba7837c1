#pragma once
// The 32 command wrappers of command_wrapper_table.def. A wrapper is a closed choice, a
// std::variant of its alternatives (reachable as W::Variant), each alternative a struct holding
// one command-set message in `value`; within a wrapper no two alternatives hold one payload type,
// so an alternative is known by its payload type (vudo_proto_helpers/trait_convert_field_data.hpp
// picks them by type name). Every wrapper carries its type facts (kStructName, kModulePath,
// kSourcePath, kFullTypeName, so that TraitSourcePath<W>::struct_name_with_id is its key) and a
// debug form; a sent wrapper also converts into its alternative of the command envelope.

#include <string>
#include <string_view>
#include <variant>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/wrapper_table_expansion.hpp"

namespace vudo_proto_socket_bridge {

// clang-format off
#define VUDO_BRIDGE_ALTERNATIVE_STRUCT(w, alt) VUDO_BRIDGE_APPLY(VUDO_BRIDGE_ALTERNATIVE_STRUCT_, w, alt)
#define VUDO_BRIDGE_ALTERNATIVE_STRUCT_(w, name, field, payload, ...) \
    struct name {                                                     \
        payload value{};                                              \
        friend bool operator==(const name&, const name&) = default;  \
    };
#define VUDO_BRIDGE_ALTERNATIVE_TYPE(w, alt) VUDO_BRIDGE_APPLY(VUDO_BRIDGE_ALTERNATIVE_TYPE_, w, alt)
#define VUDO_BRIDGE_ALTERNATIVE_TYPE_(w, name, ...) w##Alternatives::name

#define VUDO_BRIDGE_WRAPPER_STRUCT(folder, file, line, w, extra, ...)                           \
    namespace w##Alternatives {                                                                 \
    VUDO_BRIDGE_EACH(VUDO_BRIDGE_ALTERNATIVE_STRUCT, w, __VA_ARGS__)                            \
    }                                                                                           \
    struct w : std::variant<VUDO_BRIDGE_LIST(VUDO_BRIDGE_ALTERNATIVE_TYPE, w, __VA_ARGS__)> {   \
        using Variant = std::variant<VUDO_BRIDGE_LIST(VUDO_BRIDGE_ALTERNATIVE_TYPE, w, __VA_ARGS__)>; \
        using Variant::Variant;                                                                 \
        static constexpr std::string_view kStructName = #w;                                     \
        static constexpr std::string_view kModulePath =                                         \
            "crate_vudo_proto_socket_bridge::command_wrapper_system::" #folder "::" #file;      \
        static constexpr std::string_view kSourcePath =                                         \
            "common-library-data/library-data-vudo-component-proto-socket-bridge/src/"          \
            "command_wrapper_system/" #folder "/" #file ":" VUDO_BRIDGE_STR(line);              \
        static constexpr std::string_view kFullTypeName =                                       \
            "crate_vudo_proto_socket_bridge::command_wrapper_system::" #folder "::" #file "::" #w; \
        /* The alternative's name and its payload, on one line or several. */                  \
        std::string debug_text(bool pretty) const;                                              \
        friend bool operator==(const w& a, const w& b) {                                        \
            return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);            \
        }                                                                                       \
        extra                                                                                   \
    };

// A sent wrapper becomes its alternative of the command envelope: the boxed computation, which
// finishes at its first poll and never fails in practice; callers await
// convert_into_target_either_data.
#define VUDO_BRIDGE_SEND_MEMBERS(w)                                                             \
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<ToTargetEitherData>>                  \
    convert_into_target_deprecated_either_data() &&;                                            \
    static constexpr bool kIsSendWrapper = true;

#define VUDO_SEND_WRAPPER(folder, file, line, w, ...) \
    VUDO_BRIDGE_WRAPPER_STRUCT(folder, file, line, w, VUDO_BRIDGE_SEND_MEMBERS(w), __VA_ARGS__)
#define VUDO_RECEIVED_WRAPPER(folder, file, line, w, ...) \
    VUDO_BRIDGE_WRAPPER_STRUCT(folder, file, line, w, , __VA_ARGS__)
// clang-format on
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrapper_table.def"
#undef VUDO_SEND_WRAPPER
#undef VUDO_RECEIVED_WRAPPER

template <class W>
concept SendWrapper = W::kIsSendWrapper;

// The envelope alternative of a sent wrapper, placed by callers in
// CommandDataToTarget::to_target_either_data.
template <SendWrapper W>
vizuzaror_base::Task<vizuzaror_base::CrateResult<ToTargetEitherData>>
convert_into_target_either_data(W wrapper) {
    auto computation = std::move(wrapper).convert_into_target_deprecated_either_data();
    auto result = co_await computation;
    co_return result;
}

}  // namespace vudo_proto_socket_bridge

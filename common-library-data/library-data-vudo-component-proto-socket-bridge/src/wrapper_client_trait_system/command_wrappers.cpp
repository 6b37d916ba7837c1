#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

#include <utility>

#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_proto_socket_bridge {

namespace {

// "Name(payload)", or "Name { field: payload }" for an alternative that names its payload.
std::string alternative_debug(std::string_view name, std::string_view field,
                              const std::string& payload, bool pretty) {
    if (field.empty()) return vizuzaror_base::DebugTuple(name, pretty).field_raw(payload).finish();
    return vizuzaror_base::DebugStruct(name, pretty).field_raw(field, payload).finish();
}

// A computation that is ready at its first poll.
class ReadyEnvelope final
    : public vizuzaror_base::FutureCrossed<vizuzaror_base::CrateResult<ToTargetEitherData>> {
  public:
    explicit ReadyEnvelope(ToTargetEitherData envelope) : envelope_(std::move(envelope)) {}
    vizuzaror_base::Poll<vizuzaror_base::CrateResult<ToTargetEitherData>> poll(
        vizuzaror_base::Context&) override {
        return vizuzaror_base::CrateResult<ToTargetEitherData>(std::move(envelope_));
    }

  private:
    ToTargetEitherData envelope_;
};

}  // namespace

// clang-format off
#define VUDO_ENV_DIRECT(alternative) \
    return ToTargetEitherData(envelope::alternative{std::move(payload)});
#define VUDO_ENV_MODULE(alternative, message, field, space, inner)          \
    message module;                                                         \
    module.field.emplace(space::inner{std::move(payload)});                 \
    return ToTargetEitherData(envelope::alternative{std::move(module)});

#define VUDO_BRIDGE_DEBUG_OF(w, alt) VUDO_BRIDGE_APPLY(VUDO_BRIDGE_DEBUG_OF_, w, alt)
#define VUDO_BRIDGE_DEBUG_OF_(w, name, field, payload, ...)                                   \
    std::string debug_of(const w##Alternatives::name& alternative, bool pretty) {             \
        return alternative_debug(#name, field, alternative.value.debug_render(pretty), pretty); \
    }
#define VUDO_BRIDGE_ENVELOPE_OF(w, alt) VUDO_BRIDGE_APPLY(VUDO_BRIDGE_ENVELOPE_OF_, w, alt)
// payload_type is a type name, which takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VUDO_BRIDGE_ENVELOPE_OF_(w, name, field, payload_type, envelope_rule) \
    ToTargetEitherData envelope_of(w##Alternatives::name&& alternative) {     \
        payload_type& payload = alternative.value;                            \
        envelope_rule                                                         \
    }
// NOLINTEND(bugprone-macro-parentheses)

#define VUDO_BRIDGE_DEBUG_TEXT(w, ...)                                                      \
    namespace {                                                                             \
    VUDO_BRIDGE_EACH(VUDO_BRIDGE_DEBUG_OF, w, __VA_ARGS__)                                  \
    }                                                                                       \
    std::string w::debug_text(bool pretty) const {                                          \
        return std::visit([pretty](const auto& alternative) { return debug_of(alternative, pretty); }, \
                          static_cast<const Variant&>(*this));                              \
    }

#define VUDO_RECEIVED_WRAPPER(folder, file, line, w, ...) VUDO_BRIDGE_DEBUG_TEXT(w, __VA_ARGS__)
#define VUDO_SEND_WRAPPER(folder, file, line, w, ...)                                         \
    VUDO_BRIDGE_DEBUG_TEXT(w, __VA_ARGS__)                                                    \
    namespace {                                                                               \
    VUDO_BRIDGE_EACH(VUDO_BRIDGE_ENVELOPE_OF, w, __VA_ARGS__)                                 \
    }                                                                                         \
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<ToTargetEitherData>>                \
    w::convert_into_target_deprecated_either_data() && {                                      \
        ToTargetEitherData envelope = std::visit(                                             \
            [](auto&& alternative) {                                                          \
                return envelope_of(std::forward<decltype(alternative)>(alternative));         \
            },                                                                                \
            static_cast<Variant&&>(*this));                                                   \
        return vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<ToTargetEitherData>>(    \
            std::make_unique<ReadyEnvelope>(std::move(envelope)));                            \
    }
// clang-format on
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrapper_table.def"

}  // namespace vudo_proto_socket_bridge

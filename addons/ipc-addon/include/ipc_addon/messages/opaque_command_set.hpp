#pragma once
// The command sets that the add-on carries without reading their commands (vidoz, Tencent live,
// face native and server): each request or response message is held as its encoded bytes,
// checked on decoding to be a well-formed run of protocol-buffers fields, and passed on whole.
// The empty message (no command) is zero bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

// Fails unless the bytes are a run of complete fields: valid keys (field number above 0, a known
// wire type), varints and fixed values that end within the bytes, lengths within the bytes,
// groups closed by their own end (nested at most 100 levels). The error is the decoder's
// description.
vizuzaror_base::CrateResult<void> check_command_framing(std::span<const std::uint8_t> bytes);

template <class Name>
struct OpaqueCommandSet {
    static constexpr std::string_view kStructName = Name::kStructName;
    static constexpr std::string_view kFullTypeName = Name::kFullTypeName;

    std::vector<std::uint8_t> m_bytes;

    static vizuzaror_base::CrateResult<OpaqueCommandSet> decode(
        std::span<const std::uint8_t> bytes) {
        if (auto framed = check_command_framing(bytes); !framed)
            return std::unexpected(std::move(framed.error()));
        return OpaqueCommandSet{std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    }
    std::vector<std::uint8_t> encode_to_vec() const { return m_bytes; }
    std::size_t encoded_len() const { return m_bytes.size(); }
    std::string debug_text(bool) const {
        return std::string(kStructName) + " { " + std::to_string(m_bytes.size()) + " bytes }";
    }
};

// The argument names the alias the macro declares: parentheses would not declare it.
#define IPC_ADDON_OPAQUE_SET(name)                                                      \
    struct name##Name {                                                                 \
        static constexpr std::string_view kStructName = #name;                          \
        static constexpr std::string_view kFullTypeName = "ipc_addon::command::" #name; \
    };                                                                                  \
    using name = OpaqueCommandSet<name##Name>;  // NOLINT(bugprone-macro-parentheses)

IPC_ADDON_OPAQUE_SET(CommandToVidozRequest)
IPC_ADDON_OPAQUE_SET(CommandToVidozResponse)
IPC_ADDON_OPAQUE_SET(CommandToFaceNativeRequest)
IPC_ADDON_OPAQUE_SET(CommandToFaceNativeResponse)
IPC_ADDON_OPAQUE_SET(CommandToTencentLiveRequest)
IPC_ADDON_OPAQUE_SET(CommandToTencentLiveResponse)

#undef IPC_ADDON_OPAQUE_SET

}  // namespace ipc_addon

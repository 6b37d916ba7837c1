#pragma once
// Conversion between two message types by field number: the source is encoded in the wire form
// and the bytes are decoded as the target. Fields with the same number and wire type carry over;
// fields the target does not declare are skipped. The
// adapters use it to turn their commands into the command hub's requests and the hub's answers
// into their own.

#include <cstdint>
#include <span>
#include <vector>

namespace live_adapter_glue {

// 0 once the target holds the decoded bytes; -1004 for a null source or one whose encoding is
// empty (a message with no fields set cannot be converted); -1005 for a null target; -1006 when
// the bytes do not decode as the target (the target is left untouched).
template <class Source, class Target>
std::int32_t copy_different_proto(const Source* source, Target* target) {
    if (source == nullptr) return -1004;
    if (target == nullptr) return -1005;
    const std::vector<std::uint8_t> bytes = source->encode_to_vec();
    if (bytes.empty()) return -1004;
    Target decoded{};
    if (!decoded.merge(std::span<const std::uint8_t>(bytes))) return -1006;
    *target = std::move(decoded);
    return 0;
}

}  // namespace live_adapter_glue

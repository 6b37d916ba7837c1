/*
 * Encodes a shared memory ident into a byte string that serves as a map key, and decodes such a
 * key back into an ident.
 */
#include "vudo_shared_memory/ident_key.hpp"

#include "vizuzaror_base/texts/message_text.hpp"

namespace vudo_shared_memory {

std::string ident_key(const ProtoSharedMemoryIdent& ident) {
    const std::vector<std::uint8_t> bytes = ident.encode_to_vec();
    return {bytes.begin(), bytes.end()};
}

CrateResult<ProtoSharedMemoryIdent> ident_of_key(std::string_view key) {
    return vizuzaror_base::proto_from_buffer_vector<ProtoSharedMemoryIdent>(
        {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
}

}  // namespace vudo_shared_memory

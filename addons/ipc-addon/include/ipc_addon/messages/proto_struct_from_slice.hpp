#pragma once
// A message from the (pointer, length) pair of a C entry: a length of 0 gives the message's
// defaults without reading the pointer; a null pointer with a length fails; a decode failure
// names the message type and the decoder's error.

#include <cstdint>
#include <span>
#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

namespace ipc_addon {

template <class T>
vizuzaror_base::CrateResult<T> proto_struct_from_slice_ptr(const std::uint8_t* pointer,
                                                           std::uint64_t length) {
    if (length == 0) return T{};
    if (pointer == nullptr)
        return std::unexpected(VIZ_ERR(vizuzaror_base::TraitSourcePath<T>::struct_name() +
                                       ", null pointer with length " + std::to_string(length)));
    auto message = T::decode(std::span<const std::uint8_t>(pointer, length));
    if (!message)
        return std::unexpected(VIZ_ERR(vizuzaror_base::TraitSourcePath<T>::struct_name() + ", " +
                                       message.error().detailed()));
    return message;
}

}  // namespace ipc_addon

#pragma once
// The archive reader's errors, in five kinds, and their display texts: "i/o error: " and the
// system error text, "invalid Zip archive: " or "unsupported Zip archive: " and a detail,
// "specified file not found in archive", "The password provided is incorrect".

#include <expected>
#include <string>

namespace unpack_addon {

struct ZipError {
    enum class Kind { kIo, kInvalidArchive, kUnsupportedArchive, kFileNotFound, kInvalidPassword };
    Kind kind = Kind::kIo;
    std::string detail;

    static ZipError io(int error);
    static ZipError invalid(std::string detail);
    static ZipError unsupported(std::string detail);

    std::string text() const;
};

template <class T>
using ZipResult = std::expected<T, ZipError>;

}  // namespace unpack_addon

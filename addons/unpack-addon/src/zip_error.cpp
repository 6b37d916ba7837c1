/*
 * Builds the errors of the zip reader and turns each into one line of text from its kind and
 * detail.
 */
#include "unpack_addon/zip_error.hpp"

#include "unpack_addon/system_error_text.hpp"

namespace unpack_addon {

// Error 2 reads "i/o error: No such file or directory (os error 2)" once text() has added its
// prefix.
ZipError ZipError::io(int error) { return {Kind::kIo, system_error_text(error)}; }
ZipError ZipError::invalid(std::string detail) {
    return {Kind::kInvalidArchive, std::move(detail)};
}
ZipError ZipError::unsupported(std::string detail) {
    return {Kind::kUnsupportedArchive, std::move(detail)};
}

std::string ZipError::text() const {
    switch (kind) {
        case Kind::kIo:
            return "i/o error: " + detail;
        case Kind::kInvalidArchive:
            return "invalid Zip archive: " + detail;
        case Kind::kUnsupportedArchive:
            return "unsupported Zip archive: " + detail;
        case Kind::kFileNotFound:
            // This kind and the next have fixed texts and ignore the detail.
            return "specified file not found in archive";
        case Kind::kInvalidPassword:
            return "The password provided is incorrect";
    }
    // Reached only by a kind without a case above.
    return detail;
}

}  // namespace unpack_addon

/*
 * Renders errors as multi-line debug text in two shapes: "Os" for an error number, whose kind name
 * and system message are looked up here, and "Custom" for a kind and message given by the caller.
 * Both quote the message through debug_quoted and write the kind bare.
 */
#include "io_error_text.hpp"

#include <cerrno>
#include <cstring>

#include "debug_text.hpp"

namespace vizuzaror_base::detail {

namespace {

// The kind name of an error number ("NotFound", "PermissionDenied", ... "Uncategorized").
std::string_view io_error_kind(int code) {
    // Each result is a string literal, so the returned view stays valid after the call.
    switch (code) {
        case E2BIG:
            return "ArgumentListTooLong";
        case EADDRINUSE:
            return "AddrInUse";
        case EADDRNOTAVAIL:
            return "AddrNotAvailable";
        case EBUSY:
            return "ResourceBusy";
        case ECONNABORTED:
            return "ConnectionAborted";
        case ECONNREFUSED:
            return "ConnectionRefused";
        case ECONNRESET:
            return "ConnectionReset";
        case EDEADLK:
            return "Deadlock";
        case EDQUOT:
            return "FilesystemQuotaExceeded";
        case EEXIST:
            return "AlreadyExists";
        case EFBIG:
            return "FileTooLarge";
        case EHOSTUNREACH:
            return "HostUnreachable";
        case EINTR:
            return "Interrupted";
        case EINVAL:
            return "InvalidInput";
        case EISDIR:
            return "IsADirectory";
        case ELOOP:
            return "FilesystemLoop";
        case ENOENT:
            return "NotFound";
        case ENOMEM:
            return "OutOfMemory";
        case ENOSPC:
            return "StorageFull";
        case ENOSYS:
            return "Unsupported";
        case EMLINK:
            return "TooManyLinks";
        case ENAMETOOLONG:
            return "InvalidFilename";
        case ENETDOWN:
            return "NetworkDown";
        case ENETUNREACH:
            return "NetworkUnreachable";
        case ENOTCONN:
            return "NotConnected";
        case ENOTDIR:
            return "NotADirectory";
        case ENOTEMPTY:
            return "DirectoryNotEmpty";
        case EPIPE:
            return "BrokenPipe";
        case EROFS:
            return "ReadOnlyFilesystem";
        case ESPIPE:
            return "NotSeekable";
        case ESTALE:
            return "StaleNetworkFileHandle";
        case ETIMEDOUT:
            return "TimedOut";
        case ETXTBSY:
            return "ExecutableFileBusy";
        case EXDEV:
            return "CrossesDevices";
        // Two numbers share this name; the code member of the rendered text still tells them
        // apart.
        case EACCES:
        case EPERM:
            return "PermissionDenied";
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so this label covers both, and a
        // second one would not compile.
        case EAGAIN:
            return "WouldBlock";
        // Also takes 0 and numbers the system does not define, so a caller always gets a name.
        default:
            return "Uncategorized";
    }
}

}  // namespace

// On Linux, code 2 (ENOENT) gives the members code: 2, kind: NotFound and the system's message for
// that number, each indented by four spaces and ended by a comma.
std::string io_error_debug(int code) {
    char buffer[256];
    // The GNU strerror_r returns the message, which may or may not live in the buffer.
    const char* message = strerror_r(code, buffer, sizeof buffer);
    std::string out = "Os {\n    code: " + std::to_string(code) + ",\n    kind: ";
    out += io_error_kind(code);
    // The message may point into the local buffer, so its text has to be copied into out before
    // the function returns.
    out += ",\n    message: " + debug_quoted(message) + ",\n}";
    return out;
}

// Unlike the "Os" form there is no code member, and the message is labelled error.
std::string custom_error_debug(std::string_view kind, std::string_view message) {
    std::string out = "Custom {\n    kind: ";
    out += kind;
    out += ",\n    error: " + debug_quoted(message) + ",\n}";
    return out;
}

}  // namespace vizuzaror_base::detail

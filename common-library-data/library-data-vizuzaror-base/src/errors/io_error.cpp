/*
 * Describes failures as error values that carry a kind name, a message and, when the system
 * reported the failure, its errno number. A number is mapped to its kind by a fixed table and to
 * its message by the C library; a failure found by the program itself is given both texts and has
 * no number. Whether a number is present then decides which of two text forms the value is written
 * in.
 */
#include "vizuzaror_base/errors/io_error.hpp"

#include <cerrno>
#include <cstring>

#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base {

namespace {

std::string_view kind_of_errno(int code) {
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
        // Two numbers share this kind; the code and the message still tell them apart in the
        // written text.
        case EACCES:
        case EPERM:
            return "PermissionDenied";
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so a case of its own would be a
        // duplicate label.
        case EAGAIN:
            return "WouldBlock";
        // Numbers without a case, such as EIO, still give a usable error: the code and the message
        // keep the detail.
        default:
            return "Uncategorized";
    }
}

}  // namespace

IoError IoError::from_raw_os_error(int code) {
    char buf[256];
    // The GNU strerror_r gives either its own static text or the filled buffer.
    const char* message = strerror_r(code, buf, sizeof buf);
    return IoError(code, kind_of_errno(code), message);
}

// Has to be called straight after the failing call, as a later library call may overwrite errno.
IoError IoError::last_os_error() { return from_raw_os_error(errno); }

IoError IoError::simple(std::string_view kind, std::string_view message) {
    return IoError(std::nullopt, kind, std::string(message));
}

std::string IoError::debug_text(bool pretty) const {
    if (code_) {
        // For ENOENT on Linux the fields are code 2, kind NotFound and message "No such file or
        // directory".
        return DebugStruct("Os", pretty)
            .field("code", *code_)
            .field_raw("kind", kind_)
            .field("message", message_)
            .finish();
    }
    return DebugStruct("Error", pretty)
        .field_raw("kind", kind_)
        .field("message", message_)
        .finish();
}

}  // namespace vizuzaror_base

#pragma once
// An operating-system input/output error as error texts show it: its kind, and for a failed
// system call the error number and the system's message.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vizuzaror_base {

class IoError {
  public:
    // The error of a failed system call from its error number.
    static IoError from_raw_os_error(int code);
    // The error of the calling thread's last failed system call (errno).
    static IoError last_os_error();
    // An error that our code detects itself, with a kind name such as "InvalidInput".
    static IoError simple(std::string_view kind, std::string_view message);

    // The kind name: "NotFound", "PermissionDenied", ... "Uncategorized".
    std::string_view kind() const { return kind_; }
    std::optional<int> raw_os_error() const { return code_; }
    const std::string& message() const { return message_; }

    // A system error: Os { code: 2, kind: NotFound, message: "No such file or directory" };
    // one of our own: Error { kind: InvalidInput, message: "..." }; or their multi-line forms.
    std::string debug_text(bool pretty) const;

  private:
    IoError(std::optional<int> code, std::string_view kind, std::string message)
        : code_(code), kind_(kind), message_(std::move(message)) {}

    std::optional<int> code_;
    std::string kind_;
    std::string message_;
};

}  // namespace vizuzaror_base

#pragma once
// An open file of the operating system, owned by its holder and closed when released.

#include <string_view>

namespace vizuzaror_base {

class OpenFile {
  public:
    static constexpr std::string_view kFullTypeName = "std::fs::File";

    OpenFile() = default;
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    // The file descriptor, -1 when nothing is open.
    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    // Hands the descriptor over to the caller, who closes it.
    int release();

  private:
    int fd_ = -1;
};

}  // namespace vizuzaror_base

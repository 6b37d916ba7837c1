#include "vizuzaror_base/files/open_file.hpp"

#include <unistd.h>

namespace vizuzaror_base {

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

int OpenFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace vizuzaror_base

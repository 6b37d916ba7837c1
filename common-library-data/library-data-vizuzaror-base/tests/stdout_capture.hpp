#pragma once
// Captures what the process writes to standard output (file descriptor 1) into a temporary file.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "text_count.hpp"

namespace test_support {

class StdoutCapture {
  public:
    StdoutCapture() : file_(std::tmpfile()) {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(::fileno(file_), STDOUT_FILENO);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    ~StdoutCapture() { finish(); }

    // Restores standard output and gives what was written meanwhile.
    std::string finish() {
        if (!file_) return text_;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            text_.append(buffer, n);
        std::fclose(file_);
        file_ = nullptr;
        return text_;
    }

  private:
    std::FILE* file_;
    int saved_ = -1;
    std::string text_;
};

}  // namespace test_support

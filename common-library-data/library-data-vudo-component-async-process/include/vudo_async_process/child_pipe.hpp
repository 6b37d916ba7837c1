#pragma once
// The parent's ends of a child's piped standard streams. Each is driven on the runtime of the
// library that started the child; one read or write at a time per pipe. Dropping an end closes it.

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"

namespace vudo_async_process {

namespace detail {
struct PipeEnd;
}

// The standard output or standard error of a child.
class ChildOutputPipe {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_async_process::common::crossed_shared_vudo_component_async_process::"
        "piped_process_system::child_pipe::ChildOutputPipe";

    enum class Stream { Stdout, Stderr };

    ChildOutputPipe(Stream stream, std::shared_ptr<detail::PipeEnd> end)
        : stream_(stream), end_(std::move(end)) {}

    // The next bytes that the child wrote, at most `max_bytes` (at least one); an empty text
    // once the child's end is closed and everything was read.
    vizuzaror_base::Task<std::expected<std::string, vizuzaror_base::IoError>> read_some(
        std::size_t max_bytes) const;

    // A second descriptor of the same pipe, for a reader of its own; closed by its holder.
    std::expected<vizuzaror_base::OpenFile, vizuzaror_base::IoError> duplicate_descriptor() const;

    Stream stream() const { return stream_; }
    // "ChildStdout { fd: 7 }" or "ChildStderr { fd: 8 }", or the multi-line form.
    std::string debug_text(bool pretty) const;

  private:
    Stream stream_;
    std::shared_ptr<detail::PipeEnd> end_;
};

// The standard input of a child.
class ChildInputPipe {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_async_process::common::crossed_shared_vudo_component_async_process::"
        "piped_process_system::child_pipe::ChildInputPipe";

    explicit ChildInputPipe(std::shared_ptr<detail::PipeEnd> end) : end_(std::move(end)) {}

    // Writes every byte; a child that closed its end gives the broken-pipe error.
    vizuzaror_base::Task<std::expected<void, vizuzaror_base::IoError>> write_all(
        std::string bytes) const;

    // "ChildStdin { fd: 6 }", or the multi-line form.
    std::string debug_text(bool pretty) const;

  private:
    std::shared_ptr<detail::PipeEnd> end_;
};

}  // namespace vudo_async_process

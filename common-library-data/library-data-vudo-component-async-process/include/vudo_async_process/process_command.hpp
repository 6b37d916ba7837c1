#pragma once
// A command for a child process on the library's runtime: the program, its arguments, what each
// standard stream of the child is, and whether dropping the child's handle kills the child.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vudo_async_process/process_child.hpp"

namespace vudo_async_process {

// What one standard stream of the child is.
enum class StdioSetting : std::uint8_t {
    Inherit,  // the parent's stream
    Piped,    // a pipe whose other end the child handle holds
    Null,     // /dev/null
};

class ProcessCommand {
  public:
    // The program is a path, or a name that is looked up in PATH. Every stream is inherited and
    // the child outlives its handle until told otherwise.
    explicit ProcessCommand(std::string program) : program_(std::move(program)) {}

    ProcessCommand& arg(std::string argument);
    ProcessCommand& std_in(StdioSetting setting);
    ProcessCommand& std_out(StdioSetting setting);
    ProcessCommand& std_err(StdioSetting setting);
    ProcessCommand& kill_on_drop(bool kill);
    // The child starts in this directory (a relative program path and relative arguments are
    // then taken against it); empty for this process's own.
    ProcessCommand& current_dir(std::string directory);

    const std::string& program() const { return program_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    bool kills_on_drop() const { return kill_on_drop_; }
    const std::string& working_directory() const { return current_dir_; }

    // Starts the child with this process's environment, an empty signal mask, the default
    // action for SIGPIPE and no descriptor of this process but its three standard streams (none
    // of its sockets or files, close-on-exec or not). The child's pipes and exit are driven on this
    // library's runtime.
    std::expected<ProcessChild, vizuzaror_base::IoError> spawn() const;

    // ProcessCommand { program: "sleep", args: ["5"], std_in: Inherit, ..., kill_on_drop: true },
    // with current_dir last when one is set.
    std::string debug_text(bool pretty) const;

  private:
    std::string program_;
    std::vector<std::string> arguments_;
    StdioSetting std_in_ = StdioSetting::Inherit;
    StdioSetting std_out_ = StdioSetting::Inherit;
    StdioSetting std_err_ = StdioSetting::Inherit;
    bool kill_on_drop_ = false;
    std::string current_dir_;
};

}  // namespace vudo_async_process

#pragma once
// Temporary working directories that remove themselves, with everything in them, when their
// last holder lets them go.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vizuzaror_base {

class ContextAutoDropDirectory {
  public:
    static constexpr std::string_view kLogTarget =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_file::"
        "context_auto_drop_directory";

    // In `parent` (created when missing): "r-", a random tag, "-" and the process identifier.
    static std::shared_ptr<ContextAutoDropDirectory> short_(std::string_view parent);
    // In `parent`: "r-", the file-name-safe time stamp with random tag, "-" and the process
    // identifier.
    static std::shared_ptr<ContextAutoDropDirectory> create(std::string_view parent);
    // In `parent`: the file-name-safe text of "s-", the suffix, "-" and the time stamp with
    // random tag, then "-" and the process identifier.
    static std::shared_ptr<ContextAutoDropDirectory> suffix(std::string_view parent,
                                                            std::string_view suffix);

    ContextAutoDropDirectory(const ContextAutoDropDirectory&) = delete;
    ContextAutoDropDirectory& operator=(const ContextAutoDropDirectory&) = delete;
    // Removes the directory tree and logs the outcome.
    ~ContextAutoDropDirectory();

    // The canonical path of the directory.
    const std::string& path() const { return m_directory_path; }

  private:
    explicit ContextAutoDropDirectory(std::string path) : m_directory_path(std::move(path)) {}
    // Creates a new directory in `parent` under the first name from `next_name` that no entry
    // holds yet, so that no two holders, in this or another process, ever share one.
    static std::shared_ptr<ContextAutoDropDirectory> create_exclusive(
        std::string_view parent, const std::function<std::string()>& next_name);

    std::string m_directory_path;
};

}  // namespace vizuzaror_base

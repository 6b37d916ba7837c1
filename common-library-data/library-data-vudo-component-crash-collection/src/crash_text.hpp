#pragma once
// Texts of the crash path, built in mapped buffers without the heap: an error chain with the
// same detailed form as CrateError, source positions, and quoted debug texts.

#include <cstddef>
#include <string>
#include <string_view>

#include "mmap_buffer.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_crash_collection::detail {

// Writes two upper-case hexadecimal digits per byte into `out` (2 * count characters).
void hex_upper_into(char* out, const void* bytes, std::size_t count);

// Appends the position text ("<short path>:<line>, ") of a source line. The short path is
// computed once per file before any crash (see CRASH_FILE).
void append_position(MmapBuffer& out, const std::string& short_path, unsigned line);

// An error chain of text entries, oldest first; renders as CrateError::detailed() does.
class CrashErrorChain {
  public:
    static constexpr std::size_t kMaxEntries = 4;
    CrashErrorChain();
    void clear() { count_ = 0; }
    // A new entry at the back (the last entry again when the chain is full).
    MmapBuffer& add();
    std::size_t size() const { return count_; }
    void render_detailed(MmapBuffer& out) const;
    vizuzaror_base::CrateError to_crate_error() const;

  private:
    MmapBuffer entries_[kMaxEntries];
    std::size_t count_ = 0;
};

// Appends the text as a quoted, escaped debug string ("...", \" \\ \n \t \r \0 and \u{..}).
void append_debug_quoted(MmapBuffer& out, std::string_view text);

}  // namespace vudo_crash_collection::detail

// The short source path of the current file, made when the program starts.
#define CRASH_FILE()                                                                 \
    namespace {                                                                      \
    const std::string kCrashShortPath = ::vizuzaror_base::short_file_path(__FILE__); \
    }
// Appends the position text of the calling line.
#define CRASH_POS(out) \
    (::vudo_crash_collection::detail::append_position((out), kCrashShortPath, __LINE__))

#pragma once
// The directory an extraction writes into. It is opened once, made with every missing ancestor
// when missing (its own path may pass through links: it is the caller's); an entry's path is
// walked from its descriptor one component at a time with openat and O_NOFOLLOW, missing
// directories made on the way, so that no link already on the path (planted there by anyone) is
// followed and nothing lands outside it. A file is written to a temporary name in its directory
// and renamed over its target once its data is whole, so a failed entry leaves no file under its
// name and an older file stays as it was until then; a replaced file is a new one, of mode 0o666
// less the creation mask.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace unpack_addon {

class ExtractionTarget {
  public:
    explicit ExtractionTarget(std::string directory) : directory_(std::move(directory)) {}
    ~ExtractionTarget();
    ExtractionTarget(const ExtractionTarget&) = delete;
    ExtractionTarget& operator=(const ExtractionTarget&) = delete;

    // A file on its way to its target: its directory, its name and the temporary file.
    struct PendingFile {
        int directory = -1;
        std::string name;
        std::string temporary_name;
        int descriptor = -1;
    };

    // The directory of the components, made as needed: its descriptor (owned by the target), or
    // the error number.
    std::expected<int, int> directory_of(std::span<const std::string> components);
    // A temporary file beside the target of the components (at least one); a target that is a
    // directory fails with EISDIR.
    std::expected<PendingFile, int> begin_file(std::span<const std::string> components);
    // Writes the whole of the bytes to the pending file; the error number on failure.
    static std::expected<void, int> write(PendingFile& file, std::span<const std::uint8_t> bytes);
    // Puts the file in its target's place; the error number on failure (the temporary file is
    // removed then).
    static std::expected<void, int> commit(PendingFile& file);
    // Removes the temporary file.
    static void discard(PendingFile& file);

  private:
    std::expected<int, int> root();

    std::string directory_;
    int root_ = -1;
    // The directory last walked to, kept for the entries that follow it there.
    std::vector<std::string> cached_components_;
    int cached_ = -1;
};

}  // namespace unpack_addon

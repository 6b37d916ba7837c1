#pragma once
// The packer whose tar step writes the GNU tar stream in this process (libarchive): one entry
// per regular file and per symbolic link of the tree, named "<directory name>/<relative path>";
// directories themselves are not archived, links are stored as links with their target text
// and never followed, and excluded names (CompressSecretMethod::exist_exclude_prefix_path) are
// left out while what lies inside an excluded directory is kept. Files come first, by path
// bytes, then links to directories, then links to files, each by target and then path.

#include <string_view>

#include "vudo_compress/directory_compress_record.hpp"

namespace vudo_compress {

class DirectoryCompressWithComponent final
    : public DirectoryCompressRecord<DirectoryCompressWithComponent> {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "compress_digest_system::directory_compress_with_component::"
        "DirectoryCompressWithComponent";
    static constexpr std::string_view kTarget =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "compress_digest_system::directory_compress_with_component";

    // Synchronous on its first poll. A file's header takes the open file's permission bits,
    // owner, group, size and modification time; a file whose size changes while it is added
    // keeps that size in the archive (cut, or padded with zero bytes) and is named in a warning
    // record, so the archive stays readable.
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> generate_tar_file_with_path(
        std::string tar_file_path) const override;
};

}  // namespace vudo_compress

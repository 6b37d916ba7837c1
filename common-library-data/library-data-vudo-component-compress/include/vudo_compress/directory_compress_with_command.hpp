#pragma once
// The packer whose tar step runs the system archiver: "bsdtar -cf <tar path> <directory name>"
// in the source directory's parent, so the tar file holds everything bsdtar finds below that
// name (directories included, links as links, no exclusion); the gzip step then makes the one
// gzip layer of its ".tar.gz", as with the component packer.

#include <string_view>

#include "vudo_compress/directory_compress_record.hpp"

namespace vudo_compress {

class DirectoryCompressWithCommand final
    : public DirectoryCompressRecord<DirectoryCompressWithCommand> {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "compress_digest_system::directory_compress_with_command::DirectoryCompressWithCommand";
    static constexpr std::string_view kTarget =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "compress_digest_system::directory_compress_with_command";
    static constexpr std::string_view kProgram = "bsdtar";

    // Waits for the archiver without blocking; standard streams are inherited. A relative tar
    // path is taken against the parent directory. An exit other than success gives
    // "command exit: ".
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> generate_tar_file_with_path(
        std::string tar_file_path) const override;
};

}  // namespace vudo_compress

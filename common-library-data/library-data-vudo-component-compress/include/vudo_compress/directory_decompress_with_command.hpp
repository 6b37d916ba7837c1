#pragma once
// Extraction by the system archiver: "bsdtar -zxf <archive>" run in the target directory. No
// other option is passed, so bsdtar keeps its safe defaults: it strips a leading "/" from entry
// names, refuses names with "..", and refuses to write through a symbolic link, so no entry
// lands outside the target. Files it wrote before a failure stay.

#include <string>
#include <string_view>

#include "vudo_compress/trait_directory_decompress.hpp"

namespace vudo_compress {

class DirectoryDecompressWithCommand final : public TraitDirectoryDecompress {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "decompress_system::directory_decompress_with_command::DirectoryDecompressWithCommand";
    static constexpr std::string_view kTarget =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "decompress_system::directory_decompress_with_command";
    static constexpr std::string_view kProgram = "bsdtar";

    // The archive path exactly as given (a relative one is taken against the target directory).
    std::string m_tar_gz_file_path;

    static DirectoryDecompressWithCommand from_file_content(std::string_view tar_gz_file_path);

    // Waits for the archiver and reads its output without blocking. An exit other than success
    // gives "command exit: "; a successful run whose standard output says "Damaged tar archive"
    // gives "tar archive damaged, tar file path: "; a bsdtar that cannot start gives the system
    // error and the archive path.
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> decompress_to_directory(
        std::string target_directory) const override;
};

}  // namespace vudo_compress

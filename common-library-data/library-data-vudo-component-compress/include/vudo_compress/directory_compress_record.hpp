#pragma once
// What both packers are: a plain, cloneable record of the directory to pack and the output path
// prefix, both kept exactly as given. Their shared slots have one body here.

#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_compress/trait_directory_compress.hpp"

namespace vudo_compress {

template <class Packer>
class DirectoryCompressRecord : public TraitDirectoryCompress {
  public:
    std::string m_source_directory_path;
    std::string m_target_output_file_path_prefix;

    // The packer of the source directory whose outputs are "<prefix>.tar" and
    // "<prefix>.tar.gz"; nothing is checked here.
    static Packer from_necessary_path(std::string_view source_directory_path,
                                      std::string_view target_output_file_path_prefix) {
        Packer packer;
        packer.m_source_directory_path = std::string(source_directory_path);
        packer.m_target_output_file_path_prefix = std::string(target_output_file_path_prefix);
        return packer;
    }

    std::shared_ptr<TraitDirectoryDigest> clone_digest_arc() const final {
        return std::make_shared<Packer>(static_cast<const Packer&>(*this));
    }
    std::string source_current_std_directory_path() const final {
        return vizuzaror_base::BaseString0Method::s_p_1_std_path(m_source_directory_path);
    }
    std::shared_ptr<TraitDirectoryCompress> clone_compress_arc() const final {
        return std::make_shared<Packer>(static_cast<const Packer&>(*this));
    }
    std::string target_output_file_path_prefix() const final {
        return m_target_output_file_path_prefix;
    }
    std::string_view packer_full_type_name() const final { return Packer::kFullTypeName; }
};

}  // namespace vudo_compress

#pragma once
// Where a download attempt writes its file: a descriptor of the directory it stays beneath (an
// allowed root, opened when the target was checked) and the target's path below it, one name per
// component. Every attempt walks that path from the descriptor one component at a time without
// following a symbolic link, making the directories that are missing the same way, so that a
// directory replaced by a link after the check fails the attempt instead of leading it out of the
// root. Copies share the root's descriptor.

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"

namespace vudo_udp_proto {

class DownloadTargetPlace {
  public:
    // The target `shown` (its path as the command gave it, for texts) as `below` beneath the
    // directory `root`, which is opened now (without following a link in its last component).
    static vizuzaror_base::CrateResult<DownloadTargetPlace> beneath_root(
        const std::string& root, std::vector<std::string> below, std::string shown);
    // The target of a path with nothing to stay beneath: the path walked from "/" (or from the
    // working directory when relative), so that no link on the way is followed either.
    static vizuzaror_base::CrateResult<DownloadTargetPlace> from_path(const std::string& path);

    // The names of the path's components, in order (empty ones, from doubled or outer
    // separators, left out).
    static std::vector<std::string> path_components(const std::string& path);

    // The target's path as given.
    const std::string& shown_path() const { return m_shown; }
    // Makes the missing directories (0777 before the mask) and opens the target for reading and
    // writing (created 0666 before the mask), refused unless it is a regular file, then emptied;
    // its device and inode in `info`. A component that is a symbolic link fails it, with the
    // link named.
    vizuzaror_base::CrateResult<vizuzaror_base::OpenFile> open_emptied(struct stat& info) const;

  private:
    std::shared_ptr<const vizuzaror_base::OpenFile> m_root;
    std::string m_root_path;
    std::vector<std::string> m_below;
    std::string m_shown;
};

}  // namespace vudo_udp_proto

#pragma once
// The directories a download may write below: the repeatable "--download-allowed-root=" setting,
// or else the user's home directory and the work root. A target passes when it is absolute, has
// no NUL and no "." or ".." component, every symbolic link on the way to it resolves inside a
// root, the directories still to be made would lie inside a root, and its last component is a
// regular file or absent (never a link). What passes is its place: the root that holds it,
// opened, and the link-free path below that root, which every attempt walks without following a
// link (a directory replaced by a link later fails the attempt, not this check).

#include <string>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_client_system_native/download_target_place.hpp"

namespace plugin_quic_fetch {

struct DownloadAllowedRoot {
    static constexpr const char* kSettingKey = "download-allowed-root";

    // The roots as given; each is resolved when a target is checked (absent ones are skipped).
    std::vector<std::string> m_roots;

    static DownloadAllowedRoot from_program_input();

    vizuzaror_base::CrateResult<vudo_udp_proto::DownloadTargetPlace> check_target_path(
        const std::string& path) const;
};

}  // namespace plugin_quic_fetch

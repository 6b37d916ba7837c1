#pragma once
// The enclosed name of an entry, on which its target path rests: nothing for a stored name that
// holds a NUL, begins with a slash (a root) or climbs above its start with "..". Otherwise its
// path components, "." and empty ones dropped and each ".." taking back the component before it,
// so that a/../b.txt is b.txt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unpack_addon {

std::optional<std::vector<std::string>> enclosed_components(std::string_view stored_name);

// The components joined to a directory path, as the target paths are reported.
std::string joined_path(std::string_view directory, const std::vector<std::string>& components);

}  // namespace unpack_addon

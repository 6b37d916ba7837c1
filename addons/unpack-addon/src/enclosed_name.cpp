#include "unpack_addon/enclosed_name.hpp"

namespace unpack_addon {

std::optional<std::vector<std::string>> enclosed_components(std::string_view stored_name) {
    if (stored_name.find('\0') != std::string_view::npos || stored_name.starts_with('/'))
        return std::nullopt;
    std::vector<std::string> components;
    std::size_t at = 0;
    while (at <= stored_name.size()) {
        const std::size_t end = std::min(stored_name.find('/', at), stored_name.size());
        const std::string_view component = stored_name.substr(at, end - at);
        at = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (components.empty()) return std::nullopt;
            components.pop_back();
            continue;
        }
        components.emplace_back(component);
    }
    return components;
}

std::string joined_path(std::string_view directory, const std::vector<std::string>& components) {
    std::string path(directory);
    for (const std::string& component : components) {
        if (!path.empty() && !path.ends_with('/')) path.push_back('/');
        path += component;
    }
    return path;
}

}  // namespace unpack_addon

#include "crab_base/context_shared_enum_collection.hpp"

#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"

namespace crab_base {

namespace {

template <class T>
std::string argument_of() {
    return T::to_console_argument_key_value(*T::once_cell_element_arc_default());
}

}  // namespace

std::vector<ContextSharedEnumCollection> ContextSharedEnumCollectionMethod::default_enum_vector() {
    return {ContextSharedEnumCollection::ConsoleLogEnabled,
            ContextSharedEnumCollection::LogDirectorySuffix,
            ContextSharedEnumCollection::LogLevelFilter,
            ContextSharedEnumCollection::RootDirectoryPath};
}

std::string_view ContextSharedEnumCollectionMethod::console_key(
    ContextSharedEnumCollection setting) {
    using namespace vizuzaror_base;
    switch (setting) {
        case ContextSharedEnumCollection::ConsoleLogEnabled:
            return ContextSharedElementConsoleLogEnabled::kConsoleKey;
        case ContextSharedEnumCollection::LogDirectorySuffix:
            return ContextSharedElementLogDirectorySuffix::kConsoleKey;
        case ContextSharedEnumCollection::LogLevelFilter:
            return ContextSharedElementLogLevelFilter::kConsoleKey;
        case ContextSharedEnumCollection::RootDirectoryPath:
            break;
    }
    return ContextSharedElementRootDirectoryPath::kConsoleKey;
}

std::string ContextSharedEnumCollectionMethod::default_element_argument_key_value(
    ContextSharedEnumCollection setting) {
    using namespace vizuzaror_base;
    switch (setting) {
        case ContextSharedEnumCollection::ConsoleLogEnabled:
            return argument_of<ContextSharedElementConsoleLogEnabled>();
        case ContextSharedEnumCollection::LogDirectorySuffix:
            return argument_of<ContextSharedElementLogDirectorySuffix>();
        case ContextSharedEnumCollection::LogLevelFilter:
            return argument_of<ContextSharedElementLogLevelFilter>();
        case ContextSharedEnumCollection::RootDirectoryPath:
            break;
    }
    return argument_of<ContextSharedElementRootDirectoryPath>();
}

std::vector<std::string> ContextSharedEnumCollectionMethod::default_element_argument_vector() {
    std::vector<std::string> arguments;
    for (const auto setting : default_enum_vector())
        arguments.push_back(default_element_argument_key_value(setting));
    return arguments;
}

}  // namespace crab_base

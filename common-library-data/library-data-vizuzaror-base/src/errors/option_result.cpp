/*
 * Builds the error for an optional value that was empty where one was needed. The chain holds the
 * caller's position first and the text with the type's name second; under the earlier profile both
 * are joined into a single text instead.
 */
#include "vizuzaror_base/errors/option_result.hpp"

#include "vizuzaror_base/values/framework_profile.hpp"

namespace vizuzaror_base {

std::string option_empty_text(std::string_view option_type_name) {
    return VIZ_POS_MSG(std::string(option_type_name) + " value_unwrap_position is empty");
}

CrateError option_empty_error(std::string_view option_type_name,
                              const std::source_location& caller) {
    // The earlier revision: one text, the caller's position, the type's name and " is empty".
    if (FrameworkProfileChoice::earlier())
        return CrateError::from_str(position_text(caller.file_name(), caller.line()) + ": " +
                                    std::string(option_type_name) + " is empty");
    return CrateError::from_str(position_text(caller.file_name(), caller.line()))
        .str_back(option_empty_text(option_type_name));
}

}  // namespace vizuzaror_base

#include "trait_option_result.hpp"

#include "vizuzaror_base/errors/option_result.hpp"

namespace radeviva_base {

vizuzaror_base::CrateError value_unwrap_empty(std::string reader_position,
                                              std::string_view option_type) {
    return vizuzaror_base::CrateError::from_str(reader_position)
        .str_back(vizuzaror_base::option_empty_text(option_type));
}

}  // namespace radeviva_base

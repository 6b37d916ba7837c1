#include "trait_option_result.hpp"

namespace radeviva_base {

vizuzaror_base::CrateError value_unwrap_empty(std::string reader_position,
                                              std::string_view option_type) {
    return vizuzaror_base::CrateError::from_str(reader_position)
        .str_back(VIZ_POS_MSG(std::string(option_type) + " value_unwrap_position is empty"));
}

}  // namespace radeviva_base

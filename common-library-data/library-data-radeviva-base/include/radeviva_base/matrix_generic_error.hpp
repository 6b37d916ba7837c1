#pragma once
// The failures of the matrix templates. They are made in the matrix modules' sources, so that
// each text carries the position of its module.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace radeviva_base::matrix_error {

using vizuzaror_base::CrateError;

// Construction and element-wise operation (module matrix_generic).
CrateError size_different(std::uint64_t size_row, std::uint64_t size_column, std::size_t count);
CrateError element_vec_empty(std::uint64_t size_row, std::uint64_t size_column);
CrateError size_row_different(std::uint64_t a, std::uint64_t b);
CrateError size_column_different(std::uint64_t a, std::uint64_t b);
CrateError element_vec_size_different(std::size_t a, std::size_t b);

// Reads of one matrix (module matrix_generic_self); element_type is the element's short name.
CrateError size_column_not_one();
CrateError x_missing(std::string_view element_type);
CrateError y_missing(std::string_view element_type);
CrateError x_mut_missing(std::string_view element_type);
CrateError y_mut_missing(std::string_view element_type);
CrateError block_element_missing(std::string_view element_type);
CrateError transpose_element_missing(std::string_view element_type);

// Cross product (module matrix_generic_cross_dot).
CrateError cross_row_count_different(std::uint64_t a, std::uint64_t b);
CrateError cross_first_read_missing(std::string_view element_type);
CrateError cross_second_read_missing(std::string_view element_type);

}  // namespace radeviva_base::matrix_error

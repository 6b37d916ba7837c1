// Failures of the reads of one matrix, and the inverse.

#include <cmath>
#include <string>
#include <vector>

#include "matrix_augmented.hpp"
#include "radeviva_base/matrix_generic.hpp"
#include "trait_option_result.hpp"

namespace radeviva_base {

namespace matrix_error {

namespace {

std::string option_of(std::string_view element_type) {
    return "Option<" + std::string(element_type) + ">";
}

std::string option_of_ref(std::string_view element_type) {
    return "Option<&" + std::string(element_type) + ">";
}

std::string option_of_mut(std::string_view element_type) {
    return "Option<&mut " + std::string(element_type) + ">";
}

}  // namespace

CrateError size_column_not_one() { return VIZ_ERR("size_column != 1"); }

CrateError x_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), option_of(element_type));
}

CrateError x_mut_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), option_of_mut(element_type));
}

CrateError y_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), option_of(element_type));
}

CrateError y_mut_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), option_of_mut(element_type));
}

CrateError block_element_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), option_of_ref(element_type));
}

CrateError transpose_element_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), option_of_ref(element_type));
}

}  // namespace matrix_error

// Gauss-Jordan elimination on [A | I]. In each column the row with the largest magnitude at or
// below the diagonal becomes the pivot (the first of equal ones; a NaN is taken as soon as it is
// met, so that it spreads into the result). A column whose pivot is exactly zero means the
// matrix is singular, which fails instead of returning a matrix that is no inverse.
template <class T>
CrateResult<MatrixGeneric<T>> MatrixGeneric<T>::matrix_inverse() const
    requires std::same_as<T, double>
{
    if (size_row != size_column) {
        return std::unexpected(VIZ_ERR("size column row different: " + std::to_string(size_row) +
                                       ", " + std::to_string(size_column)));
    }
    auto augmented = augmented_with_identity(*this);
    if (!augmented) return std::unexpected(std::move(augmented.error()));
    const std::uint64_t n = size_column;
    const std::uint64_t width = 2 * n;
    std::vector<double>& m = augmented->element_vec;
    auto at = [&](std::uint64_t r, std::uint64_t c) -> double& { return m[r * width + c]; };
    for (std::uint64_t i = 0; i < n; ++i) {
        std::uint64_t p = i;
        for (std::uint64_t r = i + 1; r < n && !std::isnan(at(p, i)); ++r) {
            if (std::isnan(at(r, i)) || std::fabs(at(r, i)) > std::fabs(at(p, i))) p = r;
        }
        if (at(p, i) == 0.0) {
            return std::unexpected(
                VIZ_ERR("matrix singular: no non-zero pivot in column " + std::to_string(i)));
        }
        if (p != i) {
            for (std::uint64_t j = 0; j < width; ++j) std::swap(at(i, j), at(p, j));
        }
        const double pivot = at(i, i);
        for (std::uint64_t j = i; j < width; ++j) at(i, j) = at(i, j) / pivot;
        for (std::uint64_t k = 0; k < n; ++k) {
            const double f = at(k, i);
            if (k == i || f == 0.0) continue;
            // Row k changes, the pivot row i does not.
            for (std::uint64_t j = i; j < width; ++j) at(k, j) = at(k, j) - at(i, j) * f;
        }
    }
    return augmented->matrix_block(n, n, n);
}

template CrateResult<MatrixGeneric<double>> MatrixGeneric<double>::matrix_inverse() const;

}  // namespace radeviva_base

// The matrix product of two f64 matrices.

#include <string>

#include "radeviva_base/matrix_generic.hpp"
#include "trait_option_result.hpp"

namespace radeviva_base {

namespace {

// Whether row `row` of `width` elements lies wholly inside a vector of `length` elements.
bool row_present(std::size_t length, std::uint64_t width, std::uint64_t row) {
    return width == 0 || row < length / width;
}

}  // namespace

// Loop order i, k, j: the inner loop walks one row of the right factor and one row of the
// result. A left element equal to zero adds nothing, so a zero row stays zero even where the
// right factor holds infinities or NaN.
template <class T>
CrateResult<MatrixGeneric<T>> MatrixGeneric<T>::object_multiply(const MatrixGeneric& other) const
    requires std::same_as<T, double>
{
    if (size_column != other.size_row) {
        return std::unexpected(
            VIZ_ERR("object_multiply size different: " + std::to_string(size_column) + ", " +
                    std::to_string(other.size_row)));
    }
    const std::uint64_t rows = size_row;
    const std::uint64_t n = size_column;
    const std::uint64_t cols = other.size_column;
    MatrixGeneric out{std::vector<double>(rows * cols, 0.0), rows, cols};
    for (std::uint64_t i = 0; i < rows; ++i) {
        if (!row_present(element_vec.size(), n, i)) {
            return std::unexpected(value_unwrap_empty(VIZ_POS(), "Option<&f64>"));
        }
        const double* a_row = element_vec.data() + i * n;
        double* out_row = out.element_vec.data() + i * cols;
        for (std::uint64_t k = 0; k < n; ++k) {
            const double a = a_row[k];
            if (a == 0.0) continue;
            if (!row_present(other.element_vec.size(), cols, k)) {
                return std::unexpected(value_unwrap_empty(VIZ_POS(), "Option<&f64>"));
            }
            const double* b_row = other.element_vec.data() + k * cols;
            for (std::uint64_t j = 0; j < cols; ++j) out_row[j] = out_row[j] + a * b_row[j];
        }
    }
    return out;
}

template CrateResult<MatrixGeneric<double>> MatrixGeneric<double>::object_multiply(
    const MatrixGeneric&) const;

}  // namespace radeviva_base

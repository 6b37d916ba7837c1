// Construction and element-wise failures, and the augmented matrix of the inverse.

#include <string>

#include "back_trace_text.hpp"
#include "matrix_augmented.hpp"
#include "radeviva_base/matrix_generic_error.hpp"
#include "trait_option_result.hpp"

namespace radeviva_base {

namespace matrix_error {

CrateError size_different(std::uint64_t size_row, std::uint64_t size_column, std::size_t count) {
    return VIZ_ERR("size different: row: " + std::to_string(size_row) + ", column: " +
                   std::to_string(size_column) + ", element: " + std::to_string(count));
}

CrateError element_vec_empty(std::uint64_t size_row, std::uint64_t size_column) {
    return VIZ_ERR("element_vec empty: row: " + std::to_string(size_row) +
                   ", column: " + std::to_string(size_column) + ", element: 0");
}

CrateError size_row_different(std::uint64_t a, std::uint64_t b) {
    return VIZ_ERR("size_row different: " + std::to_string(a) + ", " + std::to_string(b) +
                   ", trace: " + back_trace_text());
}

CrateError size_column_different(std::uint64_t a, std::uint64_t b) {
    return VIZ_ERR("size_column different: " + std::to_string(a) + ", " + std::to_string(b));
}

CrateError element_vec_size_different(std::size_t a, std::size_t b) {
    return VIZ_ERR("element_vec size different: " + std::to_string(a) + ", " + std::to_string(b));
}

}  // namespace matrix_error

CrateResult<MatrixGeneric<double>> augmented_with_identity(const MatrixGeneric<double>& square) {
    const std::uint64_t n = square.size_column;
    const auto& source = square.element_vec;
    std::vector<double> augmented;
    // Reserved at full size only when the source holds n * n elements, so n * n cannot wrap.
    if (n != 0 && source.size() / n >= n) augmented.reserve(2 * n * n);
    for (std::uint64_t r = 0; r < n; ++r) {
        // Row r lies wholly inside the source when (r + 1) * n <= its length.
        if (r >= source.size() / n) {
            return std::unexpected(value_unwrap_empty(VIZ_POS(), "Option<&f64>"));
        }
        const auto first = source.begin() + static_cast<std::ptrdiff_t>(r * n);
        augmented.insert(augmented.end(), first, first + static_cast<std::ptrdiff_t>(n));
        for (std::uint64_t c = 0; c < n; ++c) augmented.push_back(c == r ? 1.0 : 0.0);
    }
    return MatrixGeneric<double>::from_element_sized(std::move(augmented), n, 2 * n);
}

}  // namespace radeviva_base

// Homogeneous normalisation and the conversions to and from Eigen's dense matrix.

#include "radeviva_base/matrix_f64.hpp"

#include <string>

#include "trait_option_result.hpp"

namespace radeviva_base {

CrateResult<MatrixGeneric<double>> normalize_last_element(const MatrixGeneric<double>& m) {
    if (m.element_vec.empty()) return std::unexpected(value_unwrap_empty(VIZ_POS(), "Option<f64>"));
    const double reciprocal = 1.0 / m.element_vec.back();
    return m.map_element([reciprocal](double e) { return e * reciprocal; });
}

CrateResult<Eigen::MatrixXd> to_algebra_matrix(const MatrixGeneric<double>& m) {
    std::uint64_t count = 0;
    if (__builtin_mul_overflow(m.size_row, m.size_column, &count) ||
        count != m.element_vec.size()) {
        return std::unexpected(VIZ_ERR(
            "to_algebra_matrix size different: row: " + std::to_string(m.size_row) + ", column: " +
            std::to_string(m.size_column) + ", element: " + std::to_string(m.element_vec.size())));
    }
    const auto rows = static_cast<Eigen::Index>(m.size_row);
    const auto cols = static_cast<Eigen::Index>(m.size_column);
    Eigen::MatrixXd d(rows, cols);
    for (Eigen::Index r = 0; r < rows; ++r) {
        for (Eigen::Index c = 0; c < cols; ++c) {
            d(r, c) = m.element_vec[static_cast<std::size_t>(r * cols + c)];
        }
    }
    return d;
}

// Eigen stores column after column: read as rows, that is the transpose of d.
CrateResult<MatrixGeneric<double>> from_algebra_matrix(const Eigen::MatrixXd& d) {
    const MatrixGeneric<double> columns{std::vector<double>(d.data(), d.data() + d.size()),
                                        static_cast<std::uint64_t>(d.cols()),
                                        static_cast<std::uint64_t>(d.rows())};
    return columns.transpose();
}

}  // namespace radeviva_base

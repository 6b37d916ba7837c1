#pragma once
// Homogeneous normalisation of f64 matrices and their conversion to and from Eigen's dense
// matrix.

#include <Eigen/Core>

#include "radeviva_base/matrix_generic.hpp"

namespace radeviva_base {

// Every element times 1 / the last element, in the same shape. An empty matrix fails; a last
// element 0 gives infinities and NaN.
CrateResult<MatrixGeneric<double>> normalize_last_element(const MatrixGeneric<double>& m);

// Element (r, c) of the result is element r * size_column + c of m. A matrix whose element
// count is not size_row * size_column fails.
CrateResult<Eigen::MatrixXd> to_algebra_matrix(const MatrixGeneric<double>& m);

// The same rows, columns and elements as d.
CrateResult<MatrixGeneric<double>> from_algebra_matrix(const Eigen::MatrixXd& d);

}  // namespace radeviva_base

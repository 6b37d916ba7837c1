#pragma once
// The augmented matrix [A | I] of a square matrix, the starting point of its inverse.

#include "radeviva_base/matrix_generic.hpp"

namespace radeviva_base {

// n rows of 2n columns: row r of A followed by row r of the n x n identity. Fails when the
// element vector is too short for its size, or for n = 0 with the empty-vector error.
CrateResult<MatrixGeneric<double>> augmented_with_identity(const MatrixGeneric<double>& square);

}  // namespace radeviva_base

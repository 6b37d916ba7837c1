#pragma once
// The element-wise instances in use: wrapping sums of unsigned positions and sizes, and
// differences of f64 matrices. The product is MatrixGeneric::object_multiply.

#include <cstdint>
#include <functional>

#include "radeviva_base/matrix_generic.hpp"

namespace radeviva_base {

// a + b per element, modulo 2^64.
inline CrateResult<MatrixGeneric<std::uint64_t>> object_add(const MatrixGeneric<std::uint64_t>& a,
                                                            const MatrixGeneric<std::uint64_t>& b) {
    return a.object_operator(b, std::plus<std::uint64_t>{});
}

// a - b per element.
inline CrateResult<MatrixGeneric<double>> object_subtract(const MatrixGeneric<double>& a,
                                                          const MatrixGeneric<double>& b) {
    return a.object_operator(b, std::minus<double>{});
}

}  // namespace radeviva_base

#pragma once
// Plane and vector geometry on column matrices: the cyclic cross product, the signed angle
// at a point and the convex hull of plane points.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "radeviva_base/matrix_generic.hpp"

namespace radeviva_base {

// Element i of the result is a[j] * b[k] - a[k] * b[j] with j = (i + 1) mod n and
// k = (i + 2) mod n: the ordinary cross product for n = 3, [a1 b0 - a0 b1, a0 b1 - a1 b0]
// for n = 2, [0] for n = 1. Both operands must be columns of one row count.
template <class T>
CrateResult<MatrixGeneric<T>> cross(const MatrixGeneric<T>& a, const MatrixGeneric<T>& b) {
    if (a.size_row != b.size_row) {
        return std::unexpected(matrix_error::cross_row_count_different(a.size_row, b.size_row));
    }
    if (auto checked = a.check_column_size(); !checked) return std::unexpected(checked.error());
    if (auto checked = b.check_column_size(); !checked) return std::unexpected(checked.error());
    const std::uint64_t n = a.size_row;
    const auto& ea = a.element_vec;
    const auto& eb = b.element_vec;
    MatrixGeneric<T> out{{}, n, a.size_column};
    out.element_vec.reserve(std::min<std::uint64_t>(n, ea.size()));
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t j = i + 1 == n ? 0 : i + 1;
        const std::uint64_t k = (i + 2) % n;
        if (j >= ea.size() || k >= eb.size()) {
            return std::unexpected(matrix_error::cross_first_read_missing(
                vizuzaror_base::TraitSourcePath<T>::struct_name()));
        }
        if (k >= ea.size() || j >= eb.size()) {
            return std::unexpected(matrix_error::cross_second_read_missing(
                vizuzaror_base::TraitSourcePath<T>::struct_name()));
        }
        out.element_vec.push_back(ea[j] * eb[k] - ea[k] * eb[j]);
    }
    return out;
}

// The counter-clockwise angle (y axis up), in (-pi, pi], from toward - origin to
// point - origin: positive when point lies left of the directed line origin -> toward.
// Zero when toward or point equals origin. Operands of different shapes fail.
CrateResult<double> radian_between(const MatrixGeneric<double>& origin,
                                   const MatrixGeneric<double>& toward,
                                   const MatrixGeneric<double>& point);

// The convex hull of plane points (x and y of each column), as homogeneous columns
// [x, y, 1], counter-clockwise with the y axis up, beginning with the vertex that follows the
// leftmost point and ending with it. Interior points are never listed; points on an edge can
// be. An empty list gives an empty list; points that all coincide give that point once.
CrateResult<std::vector<MatrixGeneric<double>>> hull(std::vector<MatrixGeneric<double>> points);

// The hull vertices left of from -> to, walking back from to towards from: to itself is not
// listed, from is the last entry. All points are homogeneous columns.
CrateResult<std::vector<MatrixGeneric<double>>> hull_solver(
    MatrixGeneric<double> from, MatrixGeneric<double> to,
    std::vector<MatrixGeneric<double>> points);

}  // namespace radeviva_base

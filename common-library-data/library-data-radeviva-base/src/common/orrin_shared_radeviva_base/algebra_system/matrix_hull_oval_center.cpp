// The conic-centre fit by Eigen's singular value decomposition.

#include "radeviva_base/matrix_hull_oval_center.hpp"

#include <fmt/format.h>

#include <Eigen/SVD>
#include <cmath>

#include "radeviva_base/matrix_f64.hpp"

namespace radeviva_base {

CrateResult<MatrixGeneric<double>> MatrixHullOvalCenter::hull_oval_center(
    std::vector<MatrixGeneric<double>> points) {
    std::vector<double> design;
    design.reserve(points.size() * 6);
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto x = points[i].x();
        if (!x) return std::unexpected(std::move(x.error()));
        auto y = points[i].y();
        if (!y) return std::unexpected(std::move(y.error()));
        // The decomposition has nothing meaningful to work on with such input.
        if (!std::isfinite(*x) || !std::isfinite(*y)) {
            return std::unexpected(
                VIZ_ERR(fmt::format("point not finite: index: {}, x: {}, y: {}", i, *x, *y)));
        }
        design.insert(design.end(), {*x * *x, *x * *y, *y * *y, *x, *y, 1.0});
    }
    const std::uint64_t count = points.size();
    points.clear();

    // An empty list fails here with the empty-vector error.
    auto d = MatrixGeneric<double>::from_element_sized(std::move(design), count, 6);
    if (!d) return std::unexpected(std::move(d.error()));
    auto algebra = to_algebra_matrix(*d);
    if (!algebra) return std::unexpected(std::move(algebra.error()));
    // Thin decomposition: V has min(N, 6) columns, the singular values decreasing.
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(*algebra, Eigen::ComputeThinV);
    auto v = from_algebra_matrix(svd.matrixV());
    if (!v) return std::unexpected(std::move(v.error()));
    auto smallest = v->matrix_block(v->size_column - 1, 1, v->size_row);
    if (!smallest) return std::unexpected(std::move(smallest.error()));
    auto conic = normalize_last_element(*smallest);
    if (!conic) return std::unexpected(std::move(conic.error()));

    const auto& w = conic->element_vec;
    const double a = w[0], b = w[1], c = w[2], dx = w[3], ey = w[4];
    const double den = (a * 4.0) * c - b * b;
    const double x0 = (b * ey - (c + c) * dx) / den;
    const double y0 = (b * dx - (a + a) * ey) / den;
    return MatrixGeneric<double>{{x0, y0}, 2, 1};
}

}  // namespace radeviva_base

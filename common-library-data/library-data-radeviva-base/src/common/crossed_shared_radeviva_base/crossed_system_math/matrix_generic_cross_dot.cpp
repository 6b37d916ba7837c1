// Cross product failures, the signed angle and the convex hull.

#include "radeviva_base/matrix_generic_cross_dot.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "radeviva_base/matrix_generic_object.hpp"
#include "trait_option_result.hpp"

namespace radeviva_base {

namespace matrix_error {

CrateError cross_row_count_different(std::uint64_t a, std::uint64_t b) {
    return VIZ_ERR("row count different: " + std::to_string(a) + ", " + std::to_string(b));
}

CrateError cross_first_read_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), "Option<" + std::string(element_type) + ">");
}

CrateError cross_second_read_missing(std::string_view element_type) {
    return value_unwrap_empty(VIZ_POS(), "Option<" + std::string(element_type) + ">");
}

}  // namespace matrix_error

namespace {

using Matrix = MatrixGeneric<double>;
using Points = std::vector<Matrix>;

Matrix homogeneous(double x, double y) { return Matrix{{x, y, 1.0}, 3, 1}; }

// Sums in index order from +0.0, so that an all-zero sequence sums to +0.0.
double sum(const std::vector<double>& values) {
    double total = 0.0;
    for (double v : values) total += v;
    return total;
}

double sum_of_squares(const std::vector<double>& values) {
    double total = 0.0;
    for (double v : values) total += v * v;
    return total;
}

// Twice the signed area of the triangle from, to, point (the sum of the elements of
// cross(to - from, point - from)).
CrateResult<double> signed_area(const Matrix& from, const Matrix& to, const Matrix& point) {
    auto along = object_subtract(to, from);
    if (!along) return std::unexpected(std::move(along.error()));
    auto toward_point = object_subtract(point, from);
    if (!toward_point) return std::unexpected(std::move(toward_point.error()));
    auto product = cross(*along, *toward_point);
    if (!product) return std::unexpected(std::move(product.error()));
    return sum(product->element_vec);
}

// The points strictly left of from -> to (an angle above zero), in their order.
CrateResult<Points> left_of(const Matrix& from, const Matrix& to, const Points& points) {
    Points left;
    for (const Matrix& p : points) {
        auto angle = radian_between(from, to, p);
        if (!angle) return std::unexpected(std::move(angle.error()));
        if (*angle > 0.0) left.push_back(p);
    }
    return left;
}

}  // namespace

CrateResult<double> radian_between(const Matrix& origin, const Matrix& toward,
                                   const Matrix& point) {
    auto u = object_subtract(toward, origin);
    if (!u) return std::unexpected(std::move(u.error()));
    auto v = object_subtract(point, origin);
    if (!v) return std::unexpected(std::move(v.error()));
    auto c = cross(*u, *v);
    if (!c) return std::unexpected(std::move(c.error()));
    auto products = u->object_operator(*v, std::multiplies<double>{});
    if (!products) return std::unexpected(std::move(products.error()));
    const double s = sum(c->element_vec);
    const double dot = sum(products->element_vec);
    const double norm = std::sqrt(sum_of_squares(c->element_vec));
    const double sign = std::isnan(s)     ? std::numeric_limits<double>::quiet_NaN()
                        : std::signbit(s) ? -1.0
                                          : 1.0;
    return std::atan2(sign * norm, dot);
}

CrateResult<Points> hull(Points points) {
    Points homo;
    homo.reserve(points.size());
    for (const Matrix& p : points) {
        auto x = p.x();
        if (!x) return std::unexpected(std::move(x.error()));
        auto y = p.y();
        if (!y) return std::unexpected(std::move(y.error()));
        homo.push_back(homogeneous(*x, *y));
    }
    points.clear();
    if (homo.empty()) return homo;

    // A: the smallest x, the last of equal ones (a point replaces the choice unless greater).
    std::size_t a = 0;
    for (std::size_t i = 0; i < homo.size(); ++i) {
        if (!(homo[i].element_vec[0] > homo[a].element_vec[0])) a = i;
    }
    // B: the farthest from A, the last of equal ones (a point replaces it unless nearer).
    std::size_t b = 0;
    double farthest = 0.0;
    for (std::size_t i = 0; i < homo.size(); ++i) {
        auto difference = object_subtract(homo[i], homo[a]);
        if (!difference) return std::unexpected(std::move(difference.error()));
        const double distance = sum_of_squares(difference->element_vec);
        if (i == 0 || !(distance < farthest)) {
            b = i;
            farthest = distance;
        }
    }
    Matrix point_a = homo[a];
    Matrix point_b = homo[b];
    if (point_a == point_b) return Points{std::move(point_a)};

    auto left = left_of(point_a, point_b, homo);
    if (!left) return std::unexpected(std::move(left.error()));
    auto right = left_of(point_b, point_a, homo);
    if (!right) return std::unexpected(std::move(right.error()));
    homo.clear();

    auto result = hull_solver(point_b, point_a, std::move(*right));
    if (!result) return result;
    auto upper = hull_solver(std::move(point_a), std::move(point_b), std::move(*left));
    if (!upper) return upper;
    result->insert(result->end(), std::make_move_iterator(upper->begin()),
                   std::make_move_iterator(upper->end()));
    return result;
}

CrateResult<Points> hull_solver(Matrix from, Matrix to, Points points) {
    if (points.empty()) return Points{std::move(from)};

    // C: the largest signed area, the last of equal ones; the choice is compared on the
    // negated area, and a comparison with NaN also replaces it.
    std::size_t c = 0;
    double largest = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto area = signed_area(from, to, points[i]);
        if (!area) return std::unexpected(std::move(area.error()));
        if (i == 0 || !(-*area > -largest)) {
            c = i;
            largest = *area;
        }
    }
    Matrix apex = points[c];
    auto near_from = left_of(from, apex, points);
    if (!near_from) return std::unexpected(std::move(near_from.error()));
    auto near_to = left_of(apex, to, points);
    if (!near_to) return std::unexpected(std::move(near_to.error()));
    points.clear();

    auto result = hull_solver(apex, std::move(to), std::move(*near_to));
    if (!result) return result;
    auto rest = hull_solver(std::move(from), std::move(apex), std::move(*near_from));
    if (!rest) return rest;
    result->insert(result->end(), std::make_move_iterator(rest->begin()),
                   std::make_move_iterator(rest->end()));
    return result;
}

}  // namespace radeviva_base

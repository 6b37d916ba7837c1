#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>

#include "matrix_test_support.hpp"
#include "radeviva_base/matrix_hull_oval_center.hpp"

namespace {

using radeviva_base::MatrixHullOvalCenter;
using radeviva_test::column;
using radeviva_test::expect_check_error;
using radeviva_test::expect_missing;
using radeviva_test::Matrix;
using Points = std::vector<Matrix>;

// Points at the given angles on the ellipse with semi-axes rx, ry turned by `turn` around
// (cx, cy).
Points ellipse(double cx, double cy, double rx, double ry, double turn,
               const std::vector<double>& angles) {
    Points out;
    for (double t : angles) {
        const double x = rx * std::cos(t), y = ry * std::sin(t);
        out.push_back(column({cx + x * std::cos(turn) - y * std::sin(turn),
                              cy + x * std::sin(turn) + y * std::cos(turn)}));
    }
    return out;
}

std::vector<double> every_45_degrees() {
    std::vector<double> out;
    for (int k = 0; k < 8; ++k) out.push_back(k * std::numbers::pi / 4);
    return out;
}

Matrix centre(Points points) {
    auto result = MatrixHullOvalCenter::hull_oval_center(std::move(points));
    EXPECT_TRUE(result) << result.error().detailed();
    return result.value_or(Matrix{});
}

TEST(HullOvalCenter, CentresOfCirclesAndEllipses) {
    radeviva_test::expect_near_elements(centre(ellipse(1, -2, 2, 2, 0, every_45_degrees())),
                                        column({1, -2}), 1e-9);
    radeviva_test::expect_near_elements(centre(ellipse(3, 5, 3, 2, 0, every_45_degrees())),
                                        column({3, 5}), 1e-9);
    radeviva_test::expect_near_elements(centre(ellipse(-40, 12, 9, 2, 0.7, every_45_degrees())),
                                        column({-40, 12}), 1e-7);
}

TEST(HullOvalCenter, HomogeneousPointsGiveTheSameCentre) {
    const Points plane = ellipse(3, 5, 3, 2, 0.3, every_45_degrees());
    Points homogeneous;
    for (const Matrix& p : plane) homogeneous.push_back(column({p.x().value(), p.y().value(), 1}));
    EXPECT_EQ(centre(homogeneous), centre(plane));
}

TEST(HullOvalCenter, FewerThanSixPointsGiveNoConicThroughThem) {
    const Points five = ellipse(1, -2, 2, 2, 0, {0.1, 1.3, 2.2, 3.9, 5.0});
    const Matrix c = centre(five);
    EXPECT_GT(std::hypot(c.element_vec[0] - 1, c.element_vec[1] + 2), 1e-3);
}

TEST(HullOvalCenter, RejectsPointsAndEmptyLists) {
    expect_missing(MatrixHullOvalCenter::hull_oval_center({column({1, 2}), column({1})}),
                   "matrix_generic_self", "Option<f64>");
    expect_check_error(MatrixHullOvalCenter::hull_oval_center({Matrix{{1, 2}, 1, 2}}),
                       "matrix_generic_self", "size_column != 1");
    expect_check_error(MatrixHullOvalCenter::hull_oval_center({}), "matrix_generic",
                       "element_vec empty: row: 0, column: 6, element: 0");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Points with_nan = ellipse(0, 0, 1, 1, 0, every_45_degrees());
    with_nan[2] = column({nan, 0});
    auto failed = MatrixHullOvalCenter::hull_oval_center(with_nan);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(radeviva_test::at_position(
        radeviva_test::texts(failed.error()).at(0),
        "orrin_shared_radeviva_base/algebra_system/matrix_hull_oval_center.cpp",
        "point not finite: index: 2, x: nan, y: 0"))
        << failed.error().detailed();
    EXPECT_FALSE(MatrixHullOvalCenter::hull_oval_center({column({1, inf})}));
}

// Reads point sets ("count", then per set "n" and n lines "x y") and prints, per set, the
// centre of the conic that numpy's singular value decomposition fits.
constexpr const char* kNumpyScript = R"(
import sys
import numpy as np
lines = open(sys.argv[1]).read().split("\n")
count, at, out = int(lines[0]), 1, []
for _ in range(count):
    n = int(lines[at])
    p = np.array([[float(v) for v in line.split()] for line in lines[at + 1 : at + 1 + n]])
    at += 1 + n
    x, y = p[:, 0], p[:, 1]
    d = np.column_stack([x * x, x * y, y * y, x, y, np.ones(n)])
    w = np.linalg.svd(d, full_matrices=False)[2][-1]
    a, b, c, dx, ey = w[:5] / w[5]
    den = (a * 4.0) * c - b * b
    out.append("%r %r" % (float((b * ey - (c + c) * dx) / den), float((b * dx - (a + a) * ey) / den)))
print("\n".join(out))
)";

TEST(HullOvalCenter, NoisyEllipsesAgreeWithNumpy) {
    std::mt19937_64 random(9157);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<Points> sets;
    std::vector<double> scales;
    for (int round = 0; round < 50; ++round) {
        const double rx = 1 + 50 * unit(random), ry = 1 + 50 * unit(random);
        const double cx = 200 * (unit(random) - 0.5), cy = 200 * (unit(random) - 0.5);
        const std::size_t n = 5 + static_cast<std::size_t>(round);
        std::vector<double> angles;
        for (std::size_t k = 0; k < n; ++k) angles.push_back(2 * std::numbers::pi * unit(random));
        Points points = ellipse(cx, cy, rx, ry, std::numbers::pi * unit(random), angles);
        const double spread = 0.02 * std::min(rx, ry) * (round % 3);
        for (Matrix& p : points) {
            p.element_vec[0] += spread * noise(random);
            p.element_vec[1] += spread * noise(random);
        }
        scales.push_back(std::abs(cx) + std::abs(cy) + rx + ry);
        sets.push_back(std::move(points));
    }

    std::string input = std::to_string(sets.size()) + "\n";
    for (const Points& points : sets) {
        input += std::to_string(points.size()) + "\n";
        for (const Matrix& p : points) {
            input += fmt::format("{} {}\n", p.element_vec[0], p.element_vec[1]);
        }
    }
    std::istringstream lines(radeviva_test::run_python(kNumpyScript, input));
    for (std::size_t s = 0; s < sets.size(); ++s) {
        double x0 = 0, y0 = 0;
        ASSERT_TRUE(lines >> x0 >> y0) << "set " << s;
        const Matrix ours = centre(sets[s]);
        EXPECT_NEAR(ours.element_vec[0], x0, 1e-9 * scales[s]) << "set " << s;
        EXPECT_NEAR(ours.element_vec[1], y0, 1e-9 * scales[s]) << "set " << s;
    }
}

}  // namespace

/*
 * Checks the cross product, signed angle, planar hull, last-element normalization and Eigen
 * conversion on small inputs whose results can be worked out by hand. Points are columns: two-row
 * ones go into the hull, while the hull gives back three rows with a last element of 1, so
 * expected hulls are built in that form. Hull results are compared as ordered lists, which fixes
 * the starting point and the direction as well as the set of vertices. Failure cases compare the
 * source name and message of the error, so a change in the order of checks or reads can break
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "matrix_test_support.hpp"
#include "radeviva_base/matrix_f64.hpp"
#include "radeviva_base/matrix_generic_cross_dot.hpp"

namespace {

using radeviva_base::cross;
using radeviva_base::from_algebra_matrix;
using radeviva_base::hull;
using radeviva_base::hull_solver;
using radeviva_base::MatrixGeneric;
using radeviva_base::normalize_last_element;
using radeviva_base::radian_between;
using radeviva_base::to_algebra_matrix;
using radeviva_test::column;
using radeviva_test::expect_check_error;
using radeviva_test::expect_missing;
using radeviva_test::Matrix;
using Points = std::vector<Matrix>;

// Builds two-row columns, so the hull has to add the third element itself.
Points plane(std::initializer_list<std::pair<double, double>> xy) {
    Points out;
    for (auto [x, y] : xy) out.push_back(column({x, y}));
    return out;
}

// Builds three-row columns ending in 1, the form in which the hull returns points, so it serves
// both as input and as expected value.
Points homogeneous(std::initializer_list<std::pair<double, double>> xy) {
    Points out;
    for (auto [x, y] : xy) out.push_back(column({x, y, 1}));
    return out;
}

// Element i is a[i+1] * b[i+2] - a[i+2] * b[i+1], with indices taken modulo the row count. For (1,
// 2) and (3, 4), element 0 is 2 * 3 - 1 * 4 = 2 and element 1 is 1 * 4 - 2 * 3 = -2. With one row
// both products are the same, which gives 0.
TEST(Cross, CyclicProductForEveryLength) {
    EXPECT_EQ(cross(column({1, 0, 0}), column({0, 1, 0})).value(), column({0, 0, 1}));
    EXPECT_EQ(cross(column({1, 2, 3}), column({4, 5, 6})).value(), column({-3, 6, -3}));
    EXPECT_EQ(cross(column({1, 2}), column({3, 4})).value(), column({2, -2}));
    EXPECT_EQ(cross(column({5}), column({7})).value(), column({0}));
    EXPECT_EQ(cross(Matrix{{}, 0, 1}, Matrix{{}, 0, 1}).value(), (Matrix{{}, 0, 1}));
    using I64 = MatrixGeneric<std::int64_t>;
    EXPECT_EQ(cross(I64{{1, 0, 0}, 3, 1}, I64{{0, 1, 0}, 3, 1}).value(), (I64{{0, 0, 1}, 3, 1}));
}

TEST(Cross, FailsOnShapesAndShortColumns) {
    expect_check_error(cross(column({1, 2, 3}), column({1, 2})), "matrix_generic_cross_dot",
                       "row count different: 3, 2");
    // Both operands have three rows here, so the row comparison passes and the column check is
    // what fails.
    expect_check_error(cross(Matrix{{1, 2, 3, 4, 5, 6}, 3, 2}, column({1, 2, 3})),
                       "matrix_generic_self", "size_column != 1");
    expect_check_error(cross(column({1, 2, 3}), Matrix{{1, 2, 3, 4, 5, 6}, 3, 2}),
                       "matrix_generic_self", "size_column != 1");
    // Three rows but two elements: i = 0 reads a[1] and b[2] first, b[2] is missing.
    const std::string first = expect_missing(cross(column({1, 2, 3}), Matrix{{1, 2}, 3, 1}),
                                             "matrix_generic_cross_dot", "Option<f64>");
    // a[2] is missing but only read second.
    const std::string second = expect_missing(cross(Matrix{{1, 2}, 3, 1}, column({1, 2, 3})),
                                              "matrix_generic_cross_dot", "Option<f64>");
    // Differing texts show that the two missing elements are reported by separate reads.
    EXPECT_NE(first, second);
}

// The angle turns from origin -> toward to origin -> point and is positive counter-clockwise. A
// point that coincides with the origin gives 0 instead of an error.
TEST(RadianBetween, SignedCounterClockwiseAngle) {
    const Matrix origin = column({0, 0, 1});
    const Matrix toward = column({1, 0, 1});
    struct Case {
        Matrix point;
        double angle;
    };
    const Case cases[] = {
        {column({0, 1, 1}), std::numbers::pi / 2},
        {column({0, -1, 1}), -std::numbers::pi / 2},
        {column({-1, 0, 1}), std::numbers::pi},
        {column({2, 0, 1}), 0.0},
        {column({0, 0, 1}), 0.0},
        {column({1, 1, 1}), std::numbers::pi / 4},
        {column({-1, -1, 1}), -3 * std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        const double angle = radian_between(origin, toward, c.point).value();
        EXPECT_DOUBLE_EQ(angle, c.angle)
            << c.point.element_vec[0] << ", " << c.point.element_vec[1];
        // EXPECT_DOUBLE_EQ treats 0.0 and -0.0 as equal, so the sign of a zero angle needs its own
        // check.
        EXPECT_EQ(std::signbit(angle), std::signbit(c.angle));
    }
    // Toward equal to origin: +0.
    const double degenerate = radian_between(origin, origin, column({3, 4, 1})).value();
    EXPECT_EQ(degenerate, 0.0);
    EXPECT_FALSE(std::signbit(degenerate));
    // Operands of different shapes fail with the element-wise shape error.
    auto mismatch = radian_between(origin, column({1, 0}), origin);
    ASSERT_FALSE(mismatch);
    // The order 2, 3 shows that toward, with two rows, is the left operand of the subtraction and
    // origin the right one.
    EXPECT_NE(radeviva_test::texts(mismatch.error())[0].find("size_row different: 2, 3"),
              std::string::npos);
}

TEST(Hull, EdgeCasesAndTieRules) {
    EXPECT_TRUE(hull({}).value().empty());
    // A is (0, 1), the last of the two points with x 0; B is (1, 0); the centre is dropped.
    EXPECT_EQ(hull(plane({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}})).value(),
              homogeneous({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // A is (0, 0), the smallest x, and closes the list. The walk (2, 0), (1, 1), (0, 0) is
    // counter-clockwise and must not depend on the input order.
    const Points triangle = homogeneous({{2, 0}, {1, 1}, {0, 0}});
    EXPECT_EQ(hull(plane({{0, 0}, {1, 1}, {2, 0}})).value(), triangle);
    EXPECT_EQ(hull(plane({{2, 0}, {1, 1}, {0, 0}})).value(), triangle);
    // Homogeneous input, and input with further rows, give the same hull.
    EXPECT_EQ(hull(homogeneous({{0, 0}, {1, 1}, {2, 0}})).value(), triangle);
    // Rows after the second are ignored: the 6, 8 and 9 at the ends neither scale the points nor
    // appear in the result.
    EXPECT_EQ(hull({column({0, 0, 5, 6}), column({1, 1, 7, 8}), column({2, 0, 9, 9})}).value(),
              triangle);

    // Two points: the one other than A, then A. Collinear points: the ends, the far one first.
    EXPECT_EQ(hull(plane({{3, 1}, {1, 2}})).value(), homogeneous({{3, 1}, {1, 2}}));
    EXPECT_EQ(hull(plane({{1, 1}, {0, 0}, {2, 2}})).value(), homogeneous({{2, 2}, {0, 0}}));
    // Points that all coincide give that point once; a single point gives itself.
    EXPECT_EQ(hull(plane({{4, 4}, {4, 4}, {4, 4}})).value(), homogeneous({{4, 4}}));
    EXPECT_EQ(hull(plane({{4, 4}})).value(), homogeneous({{4, 4}}));
    // Duplicates of hull vertices and points on edges are not listed twice.
    EXPECT_EQ(hull(plane({{0, 0}, {2, 0}, {2, 0}, {1, 0}, {0, 2}, {0, 0}, {1, 1}})).value(),
              homogeneous({{2, 0}, {0, 2}, {0, 0}}));
}

TEST(Hull, PointsThatAreNoPlanePointsFail) {
    // The one-row column has an x but no y, so reading y fails the whole hull.
    expect_missing(hull({column({0, 0}), column({1})}), "matrix_generic_self", "Option<f64>");
    expect_check_error(hull({column({0, 0}), Matrix{{1, 2}, 1, 2}}), "matrix_generic_self",
                       "size_column != 1");
}

// The result leaves out the end point `to` and finishes with `from`, so partial lists can be
// joined without repeating a point. With no candidates only `from` remains.
TEST(HullSolver, ListsVerticesLeftOfTheLineWalkingBack) {
    const Matrix from = column({0, 0, 1});
    const Matrix to = column({4, 0, 1});
    EXPECT_EQ(hull_solver(from, to, {}).value(), Points{from});
    // (2, 3) is the apex; (1, 2.5) lies left of from -> apex, (1, 0.5) inside.
    EXPECT_EQ(hull_solver(from, to, homogeneous({{1, 0.5}, {2, 3}, {1, 2.5}})).value(),
              homogeneous({{2, 3}, {1, 2.5}, {0, 0}}));
    // Equal largest areas: the last one is the apex, the other lies on an edge beside it.
    EXPECT_EQ(hull_solver(from, to, homogeneous({{1, 2}, {3, 2}})).value(),
              homogeneous({{3, 2}, {1, 2}, {0, 0}}));
}

// The divisor is the last element of the whole vector, not of each row or column: {3, 6, 9, 3} as
// 2 x 2 is divided by 3 throughout.
TEST(NormalizeLastElement, DividesByTheLastElement) {
    EXPECT_EQ(normalize_last_element(column({2, 4, 2})).value(), column({1, 2, 1}));
    EXPECT_EQ(normalize_last_element(Matrix{{3, 6, 9, 3}, 2, 2}).value(),
              (Matrix{{1, 2, 3, 1}, 2, 2}));
    expect_missing(normalize_last_element(Matrix{{}, 0, 1}), "matrix_f64", "Option<f64>");
    // A zero divisor is no error: 1 / 0 and -1 / 0 become infinities and 0 / 0 becomes NaN, so
    // callers receive non-finite elements.
    const Matrix zero_last = normalize_last_element(column({1, -1, 0, 0})).value();
    EXPECT_EQ(zero_last.element_vec[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(zero_last.element_vec[1], -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(zero_last.element_vec[3]));
}

// Matrix stores its elements row by row, while Eigen::MatrixXd stores them column by column by
// default. Copying the buffer unchanged would give d(0, 1) = 3 and d(1, 0) = 2 instead of 2 and 4.
TEST(AlgebraMatrix, ConvertsBetweenRowAndColumnOrder) {
    const Matrix m{{1, 2, 3, 4, 5, 6}, 2, 3};
    const Eigen::MatrixXd d = to_algebra_matrix(m).value();
    ASSERT_EQ(d.rows(), 2);
    ASSERT_EQ(d.cols(), 3);
    EXPECT_EQ(d(0, 1), 2.0);
    EXPECT_EQ(d(1, 0), 4.0);
    EXPECT_EQ(d(1, 2), 6.0);
    EXPECT_EQ(from_algebra_matrix(d).value(), m);
    // An empty matrix converts back with its 0 x 4 shape kept.
    EXPECT_EQ(from_algebra_matrix(Eigen::MatrixXd(0, 4)).value(), (Matrix{{}, 0, 4}));
    expect_check_error(to_algebra_matrix(Matrix{{1, 2, 3}, 2, 2}), "matrix_f64",
                       "to_algebra_matrix size different: row: 2, column: 2, element: 3");
}

}  // namespace

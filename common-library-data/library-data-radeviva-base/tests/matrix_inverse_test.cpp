/*
 * Checks matrix inversion against known inverses, quarter turns with translation and random
 * matrices, then its failures. Products with the original matrix are compared with the identity or
 * with the starting point, so errors are caught without a second inversion routine. Zeros on the
 * diagonal recur throughout because they force a row exchange. Singular input must give an error
 * that names the column without a pivot, whereas NaN input must succeed and carry NaN into the
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "matrix_test_support.hpp"
#include "radeviva_base/matrix_generic.hpp"

namespace {

using radeviva_test::expect_check_error;
using radeviva_test::expect_missing;
using radeviva_test::expect_near_elements;
using radeviva_test::Matrix;

Matrix identity(std::uint64_t n) {
    Matrix m{std::vector<double>(n * n, 0.0), n, n};
    // In row-major order the diagonal lies at i * n + i, for n = 3 at indices 0, 4 and 8.
    for (std::uint64_t i = 0; i < n; ++i) m.element_vec[i * n + i] = 1.0;
    return m;
}

TEST(MatrixInverse, InvertsRegularMatrices) {
    struct Case {
        Matrix input, inverse;
    };
    const Case cases[] = {
        {{{1, 2, 3, 4}, 2, 2}, {{-2, 1, 1.5, -0.5}, 2, 2}},
        {{{2, 0, 0, 4}, 2, 2}, {{0.5, 0, 0, 0.25}, 2, 2}},
        {{{2, 0, 0, 0, 2, 0, 1, 1, 1}, 3, 3}, {{0.5, 0, 0, 0, 0.5, 0, -0.5, -0.5, 1}, 3, 3}},
        // A zero first pivot: the rows are exchanged, and the exchange is its own inverse.
        {{{0, 1, 1, 0}, 2, 2}, {{0, 1, 1, 0}, 2, 2}},
        {{{4}, 1, 1}, {{0.25}, 1, 1}},
        // x * x overflows, 1 / x does not.
        {{{1e200}, 1, 1}, {{1e-200}, 1, 1}},
    };
    for (const Case& c : cases) {
        auto inverse = c.input.matrix_inverse();
        // The result is dereferenced below, so a failed inversion has to end the test here with
        // its error text.
        ASSERT_TRUE(inverse) << inverse.error().detailed();
        expect_near_elements(*inverse, c.inverse, 1e-15);
    }
}

// Quarter turns of an image have zeros on the diagonal; their inverse must map every
// transformed point back where it was.
TEST(MatrixInverse, InvertsQuarterTurnsWithTranslation) {
    for (int quarter = 0; quarter < 4; ++quarter) {
        // The values are written out because std::cos of a rounded pi / 2 is about 6e-17, not 0,
        // and the diagonal would then hold a tiny usable pivot instead of a true zero.
        const double cos_a[] = {1, 0, -1, 0};
        const double sin_a[] = {0, 1, 0, -1};
        const double c = cos_a[quarter], s = sin_a[quarter];
        const Matrix turn{{c, -s, 30, s, c, -12, 0, 0, 1}, 3, 3};
        auto inverse = turn.matrix_inverse();
        ASSERT_TRUE(inverse) << inverse.error().detailed();
        // The inverse of [R | t] is [R^T | -R^T t].
        const Matrix expected{
            {c, s, -(c * 30 + s * -12), -s, c, -(-s * 30 + c * -12), 0, 0, 1}, 3, 3};
        expect_near_elements(*inverse, expected, 1e-12);
        // For quarter 1 the point (7, 3) moves to (-3 + 30, 7 - 12) = (27, -5), and the inverse
        // takes it back to (-5 + 12, -27 + 30) = (7, 3).
        const Matrix point = radeviva_test::column({7, 3, 1});
        auto moved = turn.object_multiply(point);
        auto back = inverse->object_multiply(*moved);
        expect_near_elements(*back, point, 1e-12);
    }
}

TEST(MatrixInverse, RandomMatricesTimesTheirInverseGiveIdentity) {
    // A fixed seed repeats the same matrices on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> element(-10.0, 10.0);
    for (std::uint64_t n = 1; n <= 6; ++n) {
        for (int round = 0; round < 20; ++round) {
            Matrix m{{}, n, n};
            for (std::uint64_t k = 0; k < n * n; ++k) m.element_vec.push_back(element(random));
            // Some zeros on the diagonal, which a method without row exchange cannot take.
            if (round % 2 == 0) m.element_vec[0] = 0.0;
            auto inverse = m.matrix_inverse();
            // For n = 1 the zeroed element is the whole matrix, which is then singular and must
            // fail.
            if (n == 1 && round % 2 == 0) {
                ASSERT_FALSE(inverse);
                continue;
            }
            ASSERT_TRUE(inverse) << inverse.error().detailed();
            // Both products are checked because rounding affects the right-hand and left-hand
            // product differently.
            expect_near_elements(m.object_multiply(*inverse).value(), identity(n), 1e-9);
            expect_near_elements(inverse->object_multiply(m).value(), identity(n), 1e-9);
        }
    }
}

// The small integers cancel exactly, so the pivots become true zeros. In {1, 2, 2, 4} the rows are
// multiples of each other, and eliminating column 0 leaves 0 in column 1.
TEST(MatrixInverse, SingularMatricesFail) {
    expect_check_error((Matrix{{1, 2, 2, 4}, 2, 2}).matrix_inverse(), "matrix_generic_self",
                       "matrix singular: no non-zero pivot in column 1");
    expect_check_error((Matrix{{0, 0, 0, 0}, 2, 2}).matrix_inverse(), "matrix_generic_self",
                       "matrix singular: no non-zero pivot in column 0");
    expect_check_error((Matrix{{0}, 1, 1}).matrix_inverse(), "matrix_generic_self",
                       "matrix singular: no non-zero pivot in column 0");
    // The first two rows cancel each other, but the third still supplies a pivot for column 1
    // after an exchange, so the failure only shows in column 2.
    expect_check_error((Matrix{{1, 2, 3, 2, 4, 6, 1, 1, 1}, 3, 3}).matrix_inverse(),
                       "matrix_generic_self", "matrix singular: no non-zero pivot in column 2");
}

TEST(MatrixInverse, ShapeFailuresAndNonFiniteElements) {
    // The message prints the row count first, then the column count.
    expect_check_error((Matrix{{1, 2, 3, 4, 5, 6}, 2, 3}).matrix_inverse(), "matrix_generic_self",
                       "size column row different: 2, 3");
    // A 0 x 0 matrix is square, so it passes the shape check and fails as empty.
    expect_check_error((Matrix{{}, 0, 0}).matrix_inverse(), "matrix_generic",
                       "element_vec empty: row: 0, column: 0, element: 0");
    expect_missing((Matrix{{1, 2, 3}, 2, 2}).matrix_inverse(), "matrix_generic", "Option<&f64>");
    // Extra elements beyond n * n are not part of the matrix.
    expect_near_elements((Matrix{{2, 0, 0, 4, 99}, 2, 2}).matrix_inverse().value(),
                         Matrix{{0.5, 0, 0, 0.25}, 2, 2}, 0.0);

    // NaN compares unequal to zero and therefore counts as a pivot, even where the only other
    // candidate is 0, as in {0, 1, nan, 1}.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Matrix& m :
         {Matrix{{nan, 1, 1, 1}, 2, 2}, Matrix{{0, 1, nan, 1}, 2, 2}, Matrix{{nan}, 1, 1}}) {
        auto inverse = m.matrix_inverse();
        ASSERT_TRUE(inverse) << inverse.error().detailed();
        // Only the presence of a NaN is required; which elements it reaches is left open.
        bool any_nan = false;
        for (double e : inverse->element_vec) any_nan = any_nan || std::isnan(e);
        EXPECT_TRUE(any_nan);
    }
}

}  // namespace

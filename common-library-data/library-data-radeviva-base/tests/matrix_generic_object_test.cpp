#include "radeviva_base/matrix_generic_object.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "matrix_test_support.hpp"

namespace {

using radeviva_base::MatrixGeneric;
using radeviva_base::object_add;
using radeviva_base::object_subtract;
using radeviva_test::column;
using radeviva_test::expect_check_error;
using radeviva_test::expect_missing;
using radeviva_test::Matrix;
using radeviva_test::texts;
using U64 = MatrixGeneric<std::uint64_t>;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ObjectOperator, CombinesElementByElement) {
    EXPECT_EQ(object_subtract(column({5, 1}), column({2, 3})).value(), column({3, -2}));
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(object_add(U64{{top, 7}, 2, 1}, U64{{1, 8}, 2, 1}).value(), (U64{{0, 15}, 2, 1}));
    EXPECT_EQ(object_subtract(Matrix{{}, 0, 0}, Matrix{{}, 0, 0}).value(), (Matrix{{}, 0, 0}));
    // The result takes its shape from the left operand, which equals the right one's.
    EXPECT_EQ(object_add(U64{{}, 3, 0}, U64{{}, 3, 0}).value(), (U64{{}, 3, 0}));
}

TEST(ObjectOperator, ComparesRowsThenColumnsThenCounts) {
    // A 2 x 1 and a 1 x 2 differ in both; the rows are reported, with a back-trace.
    auto rows = object_subtract(column({1, 2}), Matrix{{1, 2}, 1, 2});
    ASSERT_FALSE(rows);
    const auto t = texts(rows.error());
    ASSERT_EQ(t.size(), 1u);
    const std::string prefix = std::string(radeviva_test::kMathDir) + "matrix_generic.cpp:";
    ASSERT_TRUE(t[0].starts_with(prefix)) << t[0];
    const std::string after = t[0].substr(t[0].find(", ") + 2);
    ASSERT_TRUE(after.starts_with("size_row different: 2, 1, trace: ")) << t[0];
    EXPECT_GT(after.size(), std::string("size_row different: 2, 1, trace: ").size());

    expect_check_error(object_add(U64{{1, 2}, 1, 2}, U64{{1, 2, 3}, 1, 3}), "matrix_generic",
                       "size_column different: 2, 3");
    expect_check_error(object_subtract(Matrix{{1, 2, 3, 4}, 2, 2}, Matrix{{1, 2, 3}, 2, 2}),
                       "matrix_generic", "element_vec size different: 4, 3");
}

TEST(ObjectMultiply, ProductsAndZeroLeftFactors) {
    const Matrix a{{1, 2, 3, 4}, 2, 2};
    const Matrix b{{5, 6, 7, 8}, 2, 2};
    EXPECT_EQ(a.object_multiply(b).value(), (Matrix{{19, 22, 43, 50}, 2, 2}));
    EXPECT_EQ((Matrix{{1, 2, 3}, 1, 3}).object_multiply(column({4, 5, 6})).value(),
              (Matrix{{32}, 1, 1}));
    // r x 0 by 0 x c: zeros.
    EXPECT_EQ((Matrix{{}, 2, 0}).object_multiply(Matrix{{}, 0, 3}).value(),
              (Matrix{std::vector<double>(6, 0.0), 2, 3}));

    // A zero row (of either sign) stays zero beside infinities and NaN; a NaN left element
    // makes its result row NaN.
    const Matrix left{{0, -0.0, kNan, 1}, 2, 2};
    const Matrix right{{kInf, kNan, 1, 2}, 2, 2};
    const Matrix product = left.object_multiply(right).value();
    EXPECT_EQ(product.element_vec[0], 0.0);
    EXPECT_EQ(product.element_vec[1], 0.0);
    EXPECT_TRUE(std::isnan(product.element_vec[2]));
    EXPECT_TRUE(std::isnan(product.element_vec[3]));
}

TEST(ObjectMultiply, FailsOnShapeAndShortOperands) {
    expect_check_error(
        Matrix{{1, 2, 3, 4, 5, 6}, 2, 3}.object_multiply(Matrix{{1, 2, 3, 4, 5, 6}, 2, 3}),
        "matrix_generic_object", "object_multiply size different: 3, 2");

    // Row 1 of the left factor is missing.
    const std::string left_at =
        expect_missing((Matrix{{1, 2, 3}, 2, 2}).object_multiply(Matrix{{1, 0, 0, 1}, 2, 2}),
                       "matrix_generic_object", "Option<&f64>");
    // Row 1 of the right factor is missing and needed ...
    const std::string right_at =
        expect_missing((Matrix{{1, 2}, 1, 2}).object_multiply(Matrix{{1, 2, 3}, 2, 2}),
                       "matrix_generic_object", "Option<&f64>");
    EXPECT_NE(left_at, right_at);
    // ... but never read for a zero left element.
    EXPECT_EQ((Matrix{{1, 0}, 1, 2}).object_multiply(Matrix{{1, 2, 3}, 2, 2}).value(),
              (Matrix{{1, 2}, 1, 2}));
}

}  // namespace

/*
 * Checks construction, point access, block extraction, transposition, element mapping and debug
 * text of the row-major matrix type. Brace initialization takes elements, rows and columns without
 * comparing them, and the tests use that to build matrices whose vector is too short for their
 * sizes; from_element_sized is the constructor that does compare. Such malformed matrices must
 * yield an error value when a missing element is needed. Several cases use sizes near the 64-bit
 * limit, where a wrapped index or product could pass for a valid one.
 */
#include "radeviva_base/matrix_generic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "matrix_test_support.hpp"

namespace {

using radeviva_base::MatrixGeneric;
using radeviva_test::column;
using radeviva_test::expect_check_error;
using radeviva_test::expect_missing;
using radeviva_test::Matrix;
using I64 = MatrixGeneric<std::int64_t>;
using U64 = MatrixGeneric<std::uint64_t>;

// The count is compared before emptiness. An empty vector with 0 x 4 passes the first check, since
// 0 * 4 = 0, and fails as empty, while the same vector with 3 x 4 fails on the count, 12 against
// 0.
TEST(MatrixGeneric, FromElementSizedChecksCountThenEmptiness) {
    auto built = Matrix::from_element_sized({0, 1, 2, 3, 4, 5}, 2, 3);
    ASSERT_TRUE(built) << built.error().detailed();
    EXPECT_EQ(*built, (Matrix{{0, 1, 2, 3, 4, 5}, 2, 3}));

    const std::uint64_t big = std::uint64_t{1} << 32;
    struct Case {
        std::vector<double> elements;
        std::uint64_t rows, columns;
        const char* message;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5}, 2, 2, "size different: row: 2, column: 2, element: 6"},
        {{}, 0, 4, "element_vec empty: row: 0, column: 4, element: 0"},
        {{}, 3, 4, "size different: row: 3, column: 4, element: 0"},
        // 2^32 * 2^32 wraps to 0 in 64 bits; a wrapped product never matches.
        {{}, big, big, "size different: row: 4294967296, column: 4294967296, element: 0"},
    };
    for (const Case& c : cases) {
        auto failed = Matrix::from_element_sized(c.elements, c.rows, c.columns);
        // Stops before the error is inspected if the construction succeeded by mistake.
        ASSERT_FALSE(failed) << c.message;
        expect_check_error(failed, "matrix_generic", c.message);
    }
}

TEST(MatrixGeneric, PointAccessorsReadAndWriteInPlace) {
    const Matrix point = column({4, 5, 1});
    EXPECT_EQ(point.x().value(), 4.0);
    EXPECT_EQ(point.y().value(), 5.0);

    // The mutable accessors return a reference wrapper inside the result, so assigning through
    // get() changes element_vec itself rather than a copy.
    I64 integer{{4, 5, 1}, 3, 1};
    integer.y_mut()->get() = 7;
    integer.x_mut()->get() = -2;
    EXPECT_EQ(integer.element_vec, (std::vector<std::int64_t>{-2, 7, 1}));

    U64 size{{640, 480}, 2, 1};
    size.y_mut()->get() += 20;
    EXPECT_EQ(size.x().value(), 640u);
    EXPECT_EQ(size.y().value(), 500u);
}

TEST(MatrixGeneric, PointAccessorsFailOnShapeAndMissingElements) {
    // Element 0 exists, but a row is no point.
    const Matrix row{{1, 2}, 1, 2};
    expect_check_error(row.x(), "matrix_generic_self", "size_column != 1");
    expect_check_error(row.y(), "matrix_generic_self", "size_column != 1");
    // The accessors report the same error as the bare column check, which comes before any element
    // is read.
    expect_check_error(row.check_column_size(), "matrix_generic_self", "size_column != 1");
    // The column check looks at nothing but size_column.
    EXPECT_TRUE((Matrix{{}, 7, 1}).check_column_size());

    const Matrix one = column({3});
    EXPECT_EQ(one.x().value(), 3.0);
    const std::string y_at = expect_missing(one.y(), "matrix_generic_self", "Option<f64>");
    const std::string x_at =
        expect_missing((Matrix{{}, 1, 1}).x(), "matrix_generic_self", "Option<f64>");
    // The texts differ, so a missing x can be told from a missing y.
    EXPECT_NE(x_at, y_at);

    // The type in the message follows the accessor: mutable ones name a mutable reference, reading
    // ones the plain element type.
    I64 short_integer{{9}, 1, 1};
    expect_missing(short_integer.y_mut(), "matrix_generic_self", "Option<&mut i64>");
    // size_row claims two rows, but the lookup goes by the actual length of element_vec.
    U64 empty_size{{}, 2, 1};
    expect_missing(empty_size.x_mut(), "matrix_generic_self", "Option<&mut u64>");
    expect_missing(empty_size.y(), "matrix_generic_self", "Option<u64>");
}

TEST(MatrixGeneric, MatrixBlockTakesLeadingRowsOfAColumnRange) {
    const Matrix m{{1, 2, 3, 4, 5, 6}, 2, 3};
    // The arguments are first column, column count and row count. Columns 1 and 2 of both rows sit
    // at indices 1, 2, 4 and 5, which hold 2, 3, 5 and 6.
    EXPECT_EQ(m.matrix_block(1, 2, 2).value(), (Matrix{{2, 3, 5, 6}, 2, 2}));
    EXPECT_EQ(m.matrix_block(2, 1, 1).value(), (Matrix{{3}, 1, 1}));
    EXPECT_EQ(m.matrix_block(0, 3, 2).value(), m);

    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // Column 3 missing, row 2 missing, and ranges whose ends would wrap.
    using Range = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;
    // The range must be checked against the row, not only against the vector: column 3 of row 0
    // would be index 3, which exists but holds 4, the first element of row 1. In 64 bits 1 + huge
    // wraps to 0 and huge + 2 to 1, so an unchecked end could look valid.
    for (auto [start, columns, rows] : {Range{2, 2, 2}, Range{0, 3, 3}, Range{1, huge, 1},
                                        Range{0, 1, huge}, Range{huge, 2, 1}}) {
        auto failed = m.matrix_block(start, columns, rows);
        ASSERT_FALSE(failed) << start << " " << columns << " " << rows;
        expect_missing(failed, "matrix_generic_self", "Option<&f64>");
    }
    // With no columns no element is missing, so the failure is the one for an empty element
    // vector.
    expect_check_error(m.matrix_block(0, 0, 2), "matrix_generic",
                       "element_vec empty: row: 2, column: 0, element: 0");
    // A row that lies only partly inside a short element vector is missing.
    expect_missing((Matrix{{1, 2, 3, 4}, 2, 3}).matrix_block(0, 1, 2), "matrix_generic_self",
                   "Option<&f64>");
}

TEST(MatrixGeneric, TransposeExchangesRowsAndColumns) {
    EXPECT_EQ((Matrix{{1, 2, 3, 4, 5, 6}, 2, 3}).transpose().value(),
              (Matrix{{1, 4, 2, 5, 3, 6}, 3, 2}));
    EXPECT_EQ((Matrix{{1, 4, 2, 5, 3, 6}, 3, 2}).transpose().value(),
              (Matrix{{1, 2, 3, 4, 5, 6}, 2, 3}));
    EXPECT_EQ((Matrix{{8}, 1, 1}).transpose().value(), (Matrix{{8}, 1, 1}));
    EXPECT_EQ(column({1, 2, 3}).transpose().value(), (Matrix{{1, 2, 3}, 1, 3}));
    // Unlike a block, an empty transpose succeeds and only swaps the sizes.
    EXPECT_EQ((Matrix{{}, 0, 5}).transpose().value(), (Matrix{{}, 5, 0}));
    // A length that disagrees with the sizes walks out of the vector and fails there.
    expect_missing((Matrix{{1, 2, 3}, 1, 5}).transpose(), "matrix_generic_self", "Option<&f64>");
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // The error has to come from the absent third element. Reserving space for huge elements up
    // front would throw instead of returning an error.
    expect_missing((Matrix{{1, 2}, 1, huge}).transpose(), "matrix_generic_self", "Option<&f64>");
}

TEST(MatrixGeneric, MapElementAndAbs) {
    const Matrix m{{1.5, -1.5, 2.0}, 1, 3};
    // The shape is kept and the function sees each element: floor takes -1.5 down to -2, not to
    // -1.
    EXPECT_EQ(m.map_element([](double e) { return std::floor(e); }), (Matrix{{1, -2, 2}, 1, 3}));
    EXPECT_EQ(m.map_element([](double e) { return std::floor(e) + 1.0; }),
              (Matrix{{2, -1, 3}, 1, 3}));

    // The magnitude of the lowest value is 2^63, one more than an int64 can hold, so abs must
    // return that value unchanged.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ((I64{{-3, 0, 7, lowest}, 4, 1}).abs(), (I64{{3, 0, 7, lowest}, 4, 1}));
}

// Elements are grouped into rows of size_column, and the text labels them size_element_vec
// although the member is element_vec.
TEST(MatrixGeneric, DebugTextPlainAndAlternate) {
    const U64 point{{5, 6, 1}, 3, 1};
    EXPECT_EQ(point.debug_text(false),
              "MatrixGeneric<u64> { size_row: 3, size_column: 1, size_element_vec: [[5], [6], "
              "[1]] }");
    EXPECT_EQ((U64{{1, 2, 3, 4}, 2, 2}).debug_text(false),
              "MatrixGeneric<u64> { size_row: 2, size_column: 2, size_element_vec: [[1, 2], [3, "
              "4]] }");
    // A short vector is printed as it is, with an incomplete last row, so malformed matrices can
    // still be shown in diagnostics.
    EXPECT_EQ((U64{{1, 2, 3}, 2, 2}).debug_text(false),
              "MatrixGeneric<u64> { size_row: 2, size_column: 2, size_element_vec: [[1, 2], [3]] "
              "}");
    // The alternate form puts each item on its own line, indents by four spaces per level and ends
    // every item with a comma.
    EXPECT_EQ((U64{{1, 2, 3, 4}, 2, 2}).debug_text(true),
              "MatrixGeneric<u64> {\n"
              "    size_row: 2,\n"
              "    size_column: 2,\n"
              "    size_element_vec: [\n"
              "        [\n"
              "            1,\n"
              "            2,\n"
              "        ],\n"
              "        [\n"
              "            3,\n"
              "            4,\n"
              "        ],\n"
              "    ],\n"
              "}");
    // An empty list stays on one line as [] even in the alternate form.
    EXPECT_EQ((U64{{}, 0, 3}).debug_text(true),
              "MatrixGeneric<u64> {\n    size_row: 0,\n    size_column: 3,\n    size_element_vec: "
              "[],\n}");
    EXPECT_EQ((U64{{}, 0, 3}).debug_text(false),
              "MatrixGeneric<u64> { size_row: 0, size_column: 3, size_element_vec: [] }");
}

}  // namespace

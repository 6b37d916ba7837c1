#pragma once
// The dense two-dimensional matrix: one owned sequence of elements, row after row, with its
// numbers of rows and columns. Points and sizes are one-column matrices, x in row 0, y in row 1.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "radeviva_base/matrix_generic_error.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

namespace radeviva_base {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

// Every access by position compares its index with the actual length of element_vec, so a
// matrix whose fields were set by hand never leads to a read outside it.
template <class T>
struct MatrixGeneric {
    std::vector<T> element_vec;  // element (r, c) at index r * size_column + c
    std::uint64_t size_row = 0;
    std::uint64_t size_column = 0;

    friend bool operator==(const MatrixGeneric&, const MatrixGeneric&) = default;

    // Takes the sequence over; fails unless it holds exactly size_row * size_column elements,
    // at least one.
    static CrateResult<MatrixGeneric> from_element_sized(std::vector<T> element_vec,
                                                         std::uint64_t size_row,
                                                         std::uint64_t size_column) {
        std::uint64_t product = 0;
        if (__builtin_mul_overflow(size_row, size_column, &product) ||
            product != element_vec.size()) {
            return std::unexpected(
                matrix_error::size_different(size_row, size_column, element_vec.size()));
        }
        if (element_vec.empty()) {
            return std::unexpected(matrix_error::element_vec_empty(size_row, size_column));
        }
        return MatrixGeneric{std::move(element_vec), size_row, size_column};
    }

    // Element k of the result is f(element k); the sizes are kept.
    template <class F>
    MatrixGeneric<std::invoke_result_t<F&, const T&>> map_element(F f) const {
        MatrixGeneric<std::invoke_result_t<F&, const T&>> out{{}, size_row, size_column};
        out.element_vec.reserve(element_vec.size());
        for (const T& e : element_vec) out.element_vec.push_back(f(e));
        return out;
    }

    // The most negative value has no positive counterpart and stays as it is.
    MatrixGeneric abs() const
        requires std::signed_integral<T>
    {
        return map_element([](T e) {
            using U = std::make_unsigned_t<T>;
            return e < 0 ? static_cast<T>(U{0} - static_cast<U>(e)) : e;
        });
    }

    CrateResult<void> check_column_size() const {
        if (size_column != 1) return std::unexpected(matrix_error::size_column_not_one());
        return {};
    }

    CrateResult<T> x() const {
        if (auto checked = check_column_size(); !checked) return std::unexpected(checked.error());
        if (element_vec.empty()) {
            return std::unexpected(
                matrix_error::x_missing(vizuzaror_base::TraitSourcePath<T>::struct_name()));
        }
        return element_vec[0];
    }

    CrateResult<T> y() const {
        if (auto checked = check_column_size(); !checked) return std::unexpected(checked.error());
        if (element_vec.size() < 2) {
            return std::unexpected(
                matrix_error::y_missing(vizuzaror_base::TraitSourcePath<T>::struct_name()));
        }
        return element_vec[1];
    }

    CrateResult<std::reference_wrapper<T>> x_mut() {
        if (auto checked = check_column_size(); !checked) return std::unexpected(checked.error());
        if (element_vec.empty()) {
            return std::unexpected(
                matrix_error::x_mut_missing(vizuzaror_base::TraitSourcePath<T>::struct_name()));
        }
        return std::ref(element_vec[0]);
    }

    CrateResult<std::reference_wrapper<T>> y_mut() {
        if (auto checked = check_column_size(); !checked) return std::unexpected(checked.error());
        if (element_vec.size() < 2) {
            return std::unexpected(
                matrix_error::y_mut_missing(vizuzaror_base::TraitSourcePath<T>::struct_name()));
        }
        return std::ref(element_vec[1]);
    }

    // The first row_count rows of the column_count columns that begin at column_start.
    CrateResult<MatrixGeneric> matrix_block(std::uint64_t column_start, std::uint64_t column_count,
                                            std::uint64_t row_count) const {
        std::vector<T> block;
        if (row_count != 0 && column_count != 0) {
            // Row r lies wholly inside element_vec when (r + 1) * size_column <= its length.
            const bool rows_present =
                size_column == 0 || row_count <= element_vec.size() / size_column;
            const bool columns_present =
                column_start < size_column && column_count <= size_column - column_start;
            if (!rows_present || !columns_present) {
                return std::unexpected(matrix_error::block_element_missing(
                    vizuzaror_base::TraitSourcePath<T>::struct_name()));
            }
            block.reserve(row_count * column_count);
            for (std::uint64_t r = 0; r < row_count; ++r) {
                const auto first = element_vec.begin() +
                                   static_cast<std::ptrdiff_t>(r * size_column + column_start);
                block.insert(block.end(), first, first + static_cast<std::ptrdiff_t>(column_count));
            }
        }
        return from_element_sized(std::move(block), row_count, column_count);
    }

    // Rows and columns exchanged. The source is walked column by column; for a source whose
    // length disagrees with its sizes the walk may leave it, which fails.
    CrateResult<MatrixGeneric> transpose() const {
        const std::size_t n = element_vec.size();
        MatrixGeneric out{{}, size_column, size_row};
        out.element_vec.reserve(n);
        std::uint64_t s = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (s >= n) {
                return std::unexpected(matrix_error::transpose_element_missing(
                    vizuzaror_base::TraitSourcePath<T>::struct_name()));
            }
            out.element_vec.push_back(element_vec[s]);
            // s + size_column, less n - 1 when that reaches n; written so that it cannot wrap.
            s = size_column >= n - s ? size_column - (n - 1 - s) : s + size_column;
        }
        return out;
    }

    // Combines two matrices of one shape element by element: op(element of this, element of
    // other). Rows are compared first, then columns, then the element counts.
    template <class Op>
    CrateResult<MatrixGeneric> object_operator(const MatrixGeneric& other, Op op) const {
        if (size_row != other.size_row) {
            return std::unexpected(matrix_error::size_row_different(size_row, other.size_row));
        }
        if (size_column != other.size_column) {
            return std::unexpected(
                matrix_error::size_column_different(size_column, other.size_column));
        }
        if (element_vec.size() != other.element_vec.size()) {
            return std::unexpected(matrix_error::element_vec_size_different(
                element_vec.size(), other.element_vec.size()));
        }
        MatrixGeneric out{{}, size_row, size_column};
        out.element_vec.reserve(element_vec.size());
        for (std::size_t k = 0; k < element_vec.size(); ++k) {
            out.element_vec.push_back(op(element_vec[k], other.element_vec[k]));
        }
        return out;
    }

    // The matrix product this * other (module matrix_generic_object).
    CrateResult<MatrixGeneric> object_multiply(const MatrixGeneric& other) const
        requires std::same_as<T, double>;

    // The inverse of a square matrix by Gauss-Jordan elimination with partial pivoting
    // (module matrix_generic_self).
    CrateResult<MatrixGeneric> matrix_inverse() const
        requires std::same_as<T, double>;

    // "MatrixGeneric<u64> { size_row: 2, size_column: 2, size_element_vec: [[1, 2], [3, 4]] }",
    // or with alternate set one field and one list item per line, four spaces per level.
    std::string debug_text(bool alternate) const
        requires std::integral<T>
    {
        std::vector<std::vector<std::string>> rows;
        const std::size_t run = size_column == 0 ? element_vec.size() : size_column;
        for (std::size_t at = 0; at < element_vec.size(); at += run) {
            auto& row = rows.emplace_back();
            for (std::size_t k = at; k < element_vec.size() && k < at + run; ++k) {
                row.push_back(std::to_string(element_vec[k]));
            }
        }
        const std::string name =
            "MatrixGeneric<" + std::string(vizuzaror_base::TraitSourcePath<T>::struct_name()) + ">";
        const std::string sizes[2] = {std::to_string(size_row), std::to_string(size_column)};
        if (!alternate) {
            std::string list = "[";
            for (std::size_t r = 0; r < rows.size(); ++r) {
                list += r ? ", [" : "[";
                for (std::size_t k = 0; k < rows[r].size(); ++k) {
                    list += (k ? ", " : "") + rows[r][k];
                }
                list += "]";
            }
            list += "]";
            return name + " { size_row: " + sizes[0] + ", size_column: " + sizes[1] +
                   ", size_element_vec: " + list + " }";
        }
        std::string list = "[]";
        if (!rows.empty()) {
            list = "[\n";
            for (const auto& row : rows) {
                list += "        [\n";
                for (const auto& e : row) list += "            " + e + ",\n";
                list += "        ],\n";
            }
            list += "    ]";
        }
        return name + " {\n    size_row: " + sizes[0] + ",\n    size_column: " + sizes[1] +
               ",\n    size_element_vec: " + list + ",\n}";
    }
};

}  // namespace radeviva_base

#pragma once
// Pictures merged side by side into one picture that remembers where each identifier's picture
// went. Each picture gets a box on a 10-pixel grid a little larger than itself, the packer lays
// the boxes out, the template picture of the layout is the background and every picture is
// copied into its box at (2, 2). A merged element is an element again, so large sets merge in
// rounds of at most 64.

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "radeviva_image_matrix/image_buffer_matrix.hpp"
#include "radeviva_image_matrix/rectangle_packing_struct.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace radeviva_image_matrix {

struct RectangleOptElement {
    static constexpr std::string_view kLogTarget =
        "crate_radeviva_component_image_matrix::common::crossed_shared_radeviva_component_image_"
        "matrix::rectangle_packing_export::rectangle_opt_element";
    // The most elements one packing problem of solve_buffered_recursion holds.
    static constexpr std::size_t kRoundSize = 64;

    ImageBufferMatrix image_matrix;
    // identifier -> (origin, size) of its picture inside image_matrix.
    std::map<std::uint64_t, std::pair<PackPoint, PackPoint>> ident_rectangle_map;

    // The element of one picture: {ident -> ((0, 0), (width, height))}.
    static RectangleOptElement from_image(std::uint64_t ident, ImageBufferMatrix image);
    // 10 x floor((edge + 14) / 10): the smallest multiple of 10 that is at least edge + 5.
    static std::uint64_t box_edge(std::uint64_t edge);
    // max(h / w, w / h) capped at 1000 (an undefined ratio counts as the cap), x 1000.
    std::uint64_t aspect_key() const;

    // One element holding every picture: sorted by aspect key, then merged from the back in
    // rounds of at most kRoundSize until one element is left. One element is returned as it is.
    static vizuzaror_base::Task<CrateResult<RectangleOptElement>> solve_buffered_recursion(
        std::vector<RectangleOptElement> elements);
    // The elements of the list packed in one problem and copied onto the template picture.
    static vizuzaror_base::Task<CrateResult<RectangleOptElement>> solve_buffered_image(
        std::vector<RectangleOptElement> elements);
    // A copy of the picture with an opaque black outline around every identified picture: top
    // and left edge on its first row and column, bottom and right edge just outside it.
    CrateResult<ImageBufferMatrix> merged_buffered_image_debug() const;
};

}  // namespace radeviva_image_matrix

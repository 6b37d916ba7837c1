// Merging pictures by identifier: boxes on a 10-pixel grid, one packing problem per round, the
// template picture as background, row copies into the boxes, and the outline debug view.

#include "radeviva_image_matrix/rectangle_opt_element.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <source_location>

#include "radeviva_base/matrix_generic_object.hpp"
#include "radeviva_image_matrix/rectangle_question.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace radeviva_image_matrix {

namespace {

using vizuzaror_base::LogLevel;
using vizuzaror_base::option_empty_text;
using vizuzaror_base::Task;

// Merges many pictures into one sheet and keeps track of where each identifier ends up. A starting
// element holds one picture placed at (0, 0); solve_buffered_recursion groups elements into
// rounds, and solve_buffered_image packs a group's padded boxes, copies the pictures onto the
// canvas and shifts the recorded places by the same offsets. A merged element has the same form as
// a starting one, so it can enter a later round as a single picture. The first error ends the
// whole merge.
constexpr std::uint32_t kOutline = 0x000000FF;

// Serves both canvas and picture rows; the caller's text tells which of the two was missing.
CrateError row_missing(std::string what, std::uint64_t row) {
    return CrateError::from_str(std::move(what) + std::to_string(row))
        .str_back(option_empty_text("Option<&mut [u32]>"));
}

// Copies the picture's rows into the canvas with its top-left pixel at (x, y). A picture that
// would reach past the canvas's right edge is an error, never a write into the next row.
CrateResult<void> copy_rows(ImageBufferMatrix& canvas, const ImageBufferMatrix& picture,
                            std::uint64_t x, std::uint64_t y) {
    const std::uint64_t width = picture.width();
    // Comparing with the remaining width, after x itself is checked, avoids a sum that could wrap.
    // On a canvas 100 wide, x = 90 accepts a width of 10 and refuses 11.
    if (x > canvas.width() || width > canvas.width() - x) {
        return std::unexpected(VIZ_ERR("picture outside its box: column " + std::to_string(x) +
                                       ", width " + std::to_string(width) + ", canvas width " +
                                       std::to_string(canvas.width())));
    }
    // The height is not checked up front: rows are looked up one at a time, so when one is missing
    // the rows before it have already been written.
    for (std::uint64_t r = 0; r < picture.height(); ++r) {
        auto target = canvas.index_height_mut(y + r);
        if (!target) return std::unexpected(row_missing(VIZ_POS_MSG("index self error: "), y + r));
        auto source = picture.index_height(r);
        if (!source) return std::unexpected(row_missing(VIZ_POS_MSG("index other error: "), r));
        // An empty picture may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (width) std::memcpy(target->data() + x, source->data(), width * sizeof(std::uint32_t));
    }
    return {};
}

// Sets one outline pixel; a pixel outside the picture fails with the position of the edge's
// line alone.
CrateResult<void> outline_pixel(ImageBufferMatrix& image, std::uint64_t x, std::uint64_t y,
                                std::source_location at = std::source_location::current()) {
    std::uint32_t* pixel = image.index_xy_mut(x, y);
    if (!pixel) {
        return std::unexpected(
            CrateError::from_str(vizuzaror_base::position_text(at.file_name(), at.line()))
                .str_back(option_empty_text("Option<&mut u32>")));
    }
    *pixel = kOutline;
    return {};
}

}  // namespace

// Each place is a pair of origin and size, not of two corners; a merge moves the first and keeps
// the second.
RectangleOptElement RectangleOptElement::from_image(std::uint64_t ident, ImageBufferMatrix image) {
    RectangleOptElement element;
    // The size has to be read before the image is moved into the element below.
    element.ident_rectangle_map.emplace(
        ident, std::pair{pack_point(0, 0), pack_point(image.width(), image.height())});
    element.image_matrix = std::move(image);
    return element;
}

// Adds 5 pixels and rounds up to the next multiple of 10, so a box is 5 to 14 pixels larger than
// its picture: 95 gives 100, 96 gives 110, and 0 gives 10.
std::uint64_t RectangleOptElement::box_edge(std::uint64_t edge) { return 10 * ((edge + 14) / 10); }

// The key is the ratio of the longer side to the shorter, capped at 1000, in thousandths: a square
// gives 1000, and 200 by 100 or 100 by 200 gives 2000. One zero side makes the ratio infinite, so
// it is capped to a key of 1000000.
std::uint64_t RectangleOptElement::aspect_key() const {
    const double h = static_cast<double>(image_matrix.height());
    const double w = static_cast<double>(image_matrix.width());
    const double tall = h / w, wide = w / h;
    // Only a 0 by 0 picture yields NaN here; the next line turns it into the cap, so it sorts with
    // the most elongated pictures.
    double r = std::isnan(wide) ? tall : std::max(tall, wide);
    r = std::isnan(r) ? 1000.0 : std::min(r, 1000.0);
    const double key = r * 1000.0;
    if (!(key > 0.0)) return 0;
    if (key >= 18446744073709551616.0) return ContainerRectangle::kUnset;
    return static_cast<std::uint64_t>(key);
}

// Sorts by aspect key and takes elements from the back, so the most elongated are packed first. A
// single element is returned as it is, without packing or padding, while an empty list still goes
// through solve_buffered_image once with an empty round.
Task<CrateResult<RectangleOptElement>> RectangleOptElement::solve_buffered_recursion(
    std::vector<RectangleOptElement> elements) {
    std::vector<std::pair<std::uint64_t, RectangleOptElement>> keyed;
    keyed.reserve(elements.size());
    // std::move only makes a reference here, so the key is computed while the picture is still in
    // place, whatever the order of the arguments.
    for (RectangleOptElement& e : elements) keyed.emplace_back(e.aspect_key(), std::move(e));
    // The stable sort keeps the input order among equal keys, so the grouping does not depend on
    // how the sort treats ties.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::deque<RectangleOptElement> queue;
    for (auto& [key, e] : keyed) queue.push_back(std::move(e));
    while (queue.size() != 1) {
        VIZ_LOG_AT(LogLevel::Debug, kLogTarget, "solving size idle: {}", queue.size());
        std::vector<RectangleOptElement> round;
        while (round.size() < kRoundSize && !queue.empty()) {
            round.push_back(std::move(queue.back()));
            queue.pop_back();
        }
        auto merged = co_await solve_buffered_image(std::move(round));
        if (!merged) co_return std::unexpected(std::move(merged.error()));
        // The merged sheet goes to the back and is thus the first taken in the next round. A round
        // of k elements shortens the queue by k - 1, so the loop ends only if kRoundSize is at
        // least 2.
        queue.push_back(std::move(*merged));
    }
    co_return std::move(queue.front());
}

// Solves one round: only padded box sizes go into the packing, and the pixels are copied once the
// placement is known.
Task<CrateResult<RectangleOptElement>> RectangleOptElement::solve_buffered_image(
    std::vector<RectangleOptElement> elements) {
    std::vector<RectangleBox> boxes;
    boxes.reserve(elements.size());
    for (std::uint64_t i = 0; i < elements.size(); ++i) {
        const ImageBufferMatrix& picture = elements[i].image_matrix;
        // The box carries the index into elements, not one of the identifiers in
        // ident_rectangle_map; the placed boxes are matched back through it below.
        boxes.push_back({pack_point(box_edge(picture.width()), box_edge(picture.height())), i});
    }
    VIZ_LOG_AT(LogLevel::Trace, kLogTarget, "solving part");
    auto packed =
        co_await RectangleQuestion::solve(RectangleQuestion::from_rectangle_box(std::move(boxes)));
    if (!packed) co_return std::unexpected(std::move(packed.error()));
    VIZ_LOG_AT(LogLevel::Trace, kLogTarget, "finish solving");
    auto canvas = packed->template_png();
    if (!canvas) co_return std::unexpected(std::move(canvas.error()));
    VIZ_LOG_AT(LogLevel::Trace, kLogTarget, "template_png size: {}, {}", canvas->width(),
               canvas->height());

    RectangleOptElement merged;
    for (const RectangleBoxPlaced& placed : packed->rectangle_box_placed_set) {
        // The picture sits 2 pixels in from the box's top-left corner. As the box is at least 5
        // larger, 3 or more pixels stay free on the right and at the bottom.
        auto offset = radeviva_base::object_add(placed.origin, pack_point(2, 2));
        if (!offset) co_return std::unexpected(std::move(offset.error()));
        const std::uint64_t ident = placed.rectangle_box.ident;
        if (ident >= elements.size()) {
            co_return std::unexpected(
                CrateError::from_str(VIZ_POS_MSG("id not found: " + std::to_string(ident)))
                    .str_back(option_empty_text("Option<&RectangleOptElement>")));
        }
        const RectangleOptElement& element = elements[ident];
        auto x = offset->x();
        if (!x) co_return std::unexpected(std::move(x.error()));
        auto y = offset->y();
        if (!y) co_return std::unexpected(std::move(y.error()));
        if (auto copied = copy_rows(*canvas, element.image_matrix, *x, *y); !copied)
            co_return std::unexpected(std::move(copied.error()));
        // Places are relative to the element's own picture, so adding the offset makes them
        // relative to the new canvas. A place at (12, 2) in an element whose box lies at (110, 0)
        // moves by (112, 2) to (124, 4).
        for (const auto& [id, place] : element.ident_rectangle_map) {
            auto origin = radeviva_base::object_add(place.first, *offset);
            if (!origin) co_return std::unexpected(std::move(origin.error()));
            // If two elements carry the same identifier, the one placed later in the set replaces
            // the earlier entry, though both pictures are on the canvas.
            merged.ident_rectangle_map.insert_or_assign(
                id, std::pair{std::move(*origin), place.second});
        }
    }
    merged.image_matrix = std::move(*canvas);
    co_return merged;
}

// Draws on a copy, so the element keeps its pixels. The top and left lines overwrite the first row
// and column of each picture, while the bottom and right lines lie one pixel past it. That pixel
// exists in the padding of a merged sheet; an element fresh from from_image has none, and a
// non-empty one gives an error.
CrateResult<ImageBufferMatrix> RectangleOptElement::merged_buffered_image_debug() const {
    ImageBufferMatrix image = image_matrix;
    for (const auto& [id, place] : ident_rectangle_map) {
        auto x0 = place.first.x();
        if (!x0) return std::unexpected(std::move(x0.error()));
        auto y0 = place.first.y();
        if (!y0) return std::unexpected(std::move(y0.error()));
        auto w = place.second.x();
        if (!w) return std::unexpected(std::move(w.error()));
        auto h = place.second.y();
        if (!h) return std::unexpected(std::move(h.error()));
        for (std::uint64_t x = *x0; x < *x0 + *w; ++x) {
            if (auto top = outline_pixel(image, x, *y0); !top)
                return std::unexpected(std::move(top.error()));
            if (auto bottom = outline_pixel(image, x, *y0 + *h); !bottom)
                return std::unexpected(std::move(bottom.error()));
        }
        for (std::uint64_t y = *y0; y < *y0 + *h; ++y) {
            if (auto left = outline_pixel(image, *x0, y); !left)
                return std::unexpected(std::move(left.error()));
            if (auto right = outline_pixel(image, *x0 + *w, y); !right)
                return std::unexpected(std::move(right.error()));
        }
    }
    return image;
}

}  // namespace radeviva_image_matrix

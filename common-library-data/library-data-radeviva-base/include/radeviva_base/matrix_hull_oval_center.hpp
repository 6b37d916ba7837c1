#pragma once
// The centre of a conic fitted to plane points.

#include <vector>

#include "radeviva_base/matrix_generic.hpp"

namespace radeviva_base {

struct MatrixHullOvalCenter {
    // Fits a x^2 + b xy + c y^2 + d x + e y + f = 0 to the points (x and y of each column) in
    // the least-squares sense: the coefficients are the right singular vector of the smallest
    // singular value of the design matrix with rows [x^2, xy, y^2, x, y, 1]. Returns the 2 x 1
    // column [x0, y0] where both partial derivatives vanish. With fewer than six points the
    // vector belongs to the smallest of the computed singular values and is no conic through
    // the points. A degenerate conic gives infinite or NaN coordinates. An empty list and
    // points with infinite or NaN coordinates fail.
    static CrateResult<MatrixGeneric<double>> hull_oval_center(
        std::vector<MatrixGeneric<double>> points);
};

}  // namespace radeviva_base

// Random convex hulls checked against Qhull's qconvex, run from python3 in one batch.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "matrix_test_support.hpp"
#include "radeviva_base/matrix_generic_cross_dot.hpp"

namespace {

using radeviva_test::column;
using radeviva_test::Matrix;
using Point = std::pair<double, double>;
using Cloud = std::vector<Point>;

// Reads point sets ("count", then per set "n" and n lines "x y") and prints, per set, the
// extreme points that qconvex lists (counter-clockwise in the plane), or "degenerate".
constexpr const char* kQhullScript = R"(
import subprocess, sys
lines = open(sys.argv[1]).read().split("\n")
count, at, out = int(lines[0]), 1, []
for _ in range(count):
    n = int(lines[at])
    points = lines[at + 1 : at + 1 + n]
    at += 1 + n
    run = subprocess.run(["qconvex", "Fx"], input="2\n%d\n%s\n" % (n, "\n".join(points)),
                         capture_output=True, text=True)
    if run.returncode != 0:
        out.append("degenerate")
        continue
    words = run.stdout.split()
    out.append(" ".join(words[1 : 1 + int(words[0])]))
print("\n".join(out))
)";

// Qhull's vertex list for every cloud, as indices into the cloud.
std::vector<std::vector<std::size_t>> qhull_vertices(const std::vector<Cloud>& clouds) {
    std::string input = std::to_string(clouds.size()) + "\n";
    for (const Cloud& cloud : clouds) {
        input += std::to_string(cloud.size()) + "\n";
        for (auto [x, y] : cloud) input += fmt::format("{} {}\n", x, y);
    }
    std::istringstream lines(radeviva_test::run_python(kQhullScript, input));
    std::vector<std::vector<std::size_t>> out;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        auto& vertices = out.emplace_back();
        for (std::size_t v; words >> v;) vertices.push_back(v);
    }
    return out;
}

// Our hull of a cloud as plane points, checked to be homogeneous.
std::vector<Point> our_hull(const Cloud& cloud) {
    std::vector<Matrix> points;
    for (auto [x, y] : cloud) points.push_back(column({x, y}));
    auto result = radeviva_base::hull(std::move(points));
    EXPECT_TRUE(result) << result.error().detailed();
    std::vector<Point> out;
    for (const Matrix& p : result.value_or(std::vector<Matrix>{})) {
        EXPECT_EQ(p.size_row, 3u);
        EXPECT_EQ(p.element_vec.at(2), 1.0);
        out.emplace_back(p.element_vec.at(0), p.element_vec.at(1));
    }
    return out;
}

// The point that the hull lists last: the smallest x, the last of equal ones.
Point leftmost_last(const Cloud& cloud) {
    Point a = cloud.front();
    for (const Point& p : cloud) {
        if (!(p.first > a.first)) a = p;
    }
    return a;
}

// Qhull's vertices as points, rotated so that the list ends with `last`.
std::vector<Point> rotated_to_end(const Cloud& cloud, const std::vector<std::size_t>& vertices,
                                  const Point& last) {
    std::vector<Point> points;
    for (std::size_t v : vertices) points.push_back(cloud.at(v));
    const auto at = std::find(points.begin(), points.end(), last);
    EXPECT_NE(at, points.end()) << "the leftmost point is no Qhull vertex";
    if (at != points.end()) std::rotate(points.begin(), at + 1, points.end());
    return points;
}

TEST(HullAgainstQhull, RandomCloudsInGeneralPosition) {
    std::mt19937_64 random(7031);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 50.0);
    std::vector<Cloud> clouds;
    for (int round = 0; round < 60; ++round) {
        const std::size_t n = 3 + static_cast<std::size_t>(round) * 5;
        Cloud cloud;
        for (std::size_t i = 0; i < n; ++i) {
            switch (round % 4) {
                case 0:  // a square
                    cloud.emplace_back(unit(random) * 1000, unit(random) * 1000);
                    break;
                case 1:  // a thin slanted band
                    cloud.emplace_back(unit(random) * 100, unit(random) + 0.5 * unit(random) * 100);
                    break;
                case 2:  // gaussian, off the origin
                    cloud.emplace_back(gauss(random) + 3e4, gauss(random) - 7e3);
                    break;
                default: {  // on a circle, every point a vertex
                    const double t = (unit(random) + 1) * std::numbers::pi;
                    cloud.emplace_back(5 + 20 * std::cos(t), -3 + 20 * std::sin(t));
                }
            }
        }
        clouds.push_back(std::move(cloud));
    }
    const auto expected = qhull_vertices(clouds);
    ASSERT_EQ(expected.size(), clouds.size());
    for (std::size_t c = 0; c < clouds.size(); ++c) {
        const std::vector<Point> ours = our_hull(clouds[c]);
        ASSERT_FALSE(ours.empty());
        EXPECT_EQ(ours.back(), leftmost_last(clouds[c])) << "cloud " << c;
        EXPECT_EQ(ours, rotated_to_end(clouds[c], expected[c], ours.back())) << "cloud " << c;
    }
}

// Small integer grids: duplicates, collinear runs and points on edges, all exact.
TEST(HullAgainstQhull, IntegerGridsWithTiesAndCollinearPoints) {
    std::mt19937_64 random(55);
    std::uniform_int_distribution<int> coordinate(0, 8);
    std::vector<Cloud> clouds;
    for (int round = 0; round < 60; ++round) {
        Cloud cloud;
        const int n = 6 + round;
        for (int i = 0; i < n; ++i) cloud.emplace_back(coordinate(random), coordinate(random));
        clouds.push_back(std::move(cloud));
    }
    const auto expected = qhull_vertices(clouds);
    ASSERT_EQ(expected.size(), clouds.size());
    std::size_t on_edges = 0;
    for (std::size_t c = 0; c < clouds.size(); ++c) {
        const Cloud& cloud = clouds[c];
        const std::vector<Point> ours = our_hull(cloud);
        ASSERT_FALSE(ours.empty());
        EXPECT_EQ(ours.back(), leftmost_last(cloud)) << "cloud " << c;
        std::vector<Point> sorted = ours;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "a point is listed twice, cloud " << c;

        // Our listed corners are Qhull's, in the same cyclic order. A itself need not be a
        // corner: it can lie inside the left edge.
        std::vector<Point> corners;
        for (std::size_t v : expected[c]) corners.push_back(cloud.at(v));
        std::vector<Point> our_corners;
        for (const Point& p : ours) {
            if (std::find(corners.begin(), corners.end(), p) != corners.end()) {
                our_corners.push_back(p);
            }
        }
        ASSERT_FALSE(our_corners.empty()) << "cloud " << c;
        const auto first = std::find(corners.begin(), corners.end(), our_corners.front());
        std::rotate(corners.begin(), first, corners.end());
        EXPECT_EQ(our_corners, corners) << "cloud " << c;

        // Every other listed point lies on the edge between the corners around it, in order.
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (std::find(corners.begin(), corners.end(), ours[i]) != corners.end()) continue;
            ++on_edges;
            std::size_t before = i, after = i;
            while (std::find(corners.begin(), corners.end(), ours[before]) == corners.end()) {
                before = (before + ours.size() - 1) % ours.size();
            }
            while (std::find(corners.begin(), corners.end(), ours[after]) == corners.end()) {
                after = (after + 1) % ours.size();
            }
            const auto [ax, ay] = ours[before];
            const auto [bx, by] = ours[after];
            const auto [px, py] = ours[i];
            EXPECT_EQ((bx - ax) * (py - ay) - (by - ay) * (px - ax), 0.0) << "cloud " << c;
            const double along = (px - ax) * (bx - ax) + (py - ay) * (by - ay);
            const double previous_along =
                (ours[(i + ours.size() - 1) % ours.size()].first - ax) * (bx - ax) +
                (ours[(i + ours.size() - 1) % ours.size()].second - ay) * (by - ay);
            EXPECT_GT(along, previous_along) << "cloud " << c;
            EXPECT_LT(along, (bx - ax) * (bx - ax) + (by - ay) * (by - ay)) << "cloud " << c;
        }
    }
    // The grids do put listed points on edges.
    EXPECT_GT(on_edges, 0u);
}

}  // namespace

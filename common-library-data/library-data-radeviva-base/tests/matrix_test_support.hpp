#pragma once
// Helpers of the matrix tests: building matrices, reading error chains, running python3.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "radeviva_base/matrix_generic.hpp"

namespace radeviva_test {

using Matrix = radeviva_base::MatrixGeneric<double>;
using vizuzaror_base::CrateError;

inline constexpr std::string_view kMathDir = "crossed_shared_radeviva_base/crossed_system_math/";
inline constexpr std::string_view kUnwrapModule = "src/errors/option_result.cpp";

inline Matrix column(std::initializer_list<double> values) {
    return Matrix{std::vector<double>(values), values.size(), 1};
}

inline std::vector<std::string> texts(const CrateError& e) {
    std::vector<std::string> out;
    for (const auto& element : e.elements()) out.push_back(element->debug_text(false));
    return out;
}

// Whether text is "<module>:<line>" followed by ", <message>" (or nothing, for an empty
// message), whatever the line.
inline bool at_position(const std::string& text, std::string_view module,
                        std::string_view message) {
    if (!text.starts_with(std::string(module) + ":")) return false;
    std::size_t at = module.size() + 1;
    const std::size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == digits) return false;
    const std::string rest = text.substr(at);
    return message.empty() ? rest.empty() : rest == ", " + std::string(message);
}

// The error of a result that must have failed (an empty chain when it did not).
template <class T>
CrateError error_of(const vizuzaror_base::CrateResult<T>& result) {
    if (result) {
        ADD_FAILURE() << "the operation succeeded";
        return CrateError{};
    }
    return result.error();
}

// A one-text error of a matrix module ("matrix_generic_self" and so on).
template <class T>
void expect_check_error(const vizuzaror_base::CrateResult<T>& result, std::string_view module,
                        std::string_view message) {
    const CrateError e = error_of(result);
    const auto t = texts(e);
    ASSERT_EQ(t.size(), 1u) << e.detailed();
    EXPECT_TRUE(at_position(t[0], std::string(kMathDir) + std::string(module) + ".cpp", message))
        << t[0];
}

// The two-text chain of an optional read that found nothing; returns the reader's position.
template <class T>
std::string expect_missing(const vizuzaror_base::CrateResult<T>& result, std::string_view module,
                           std::string_view option_type) {
    const CrateError e = error_of(result);
    const auto t = texts(e);
    EXPECT_EQ(t.size(), 2u) << e.detailed();
    if (t.size() != 2) return {};
    EXPECT_TRUE(at_position(t[0], std::string(kMathDir) + std::string(module) + ".cpp", ""))
        << t[0];
    EXPECT_TRUE(at_position(t[1], kUnwrapModule,
                            std::string(option_type) + " value_unwrap_position is empty"))
        << t[1];
    return t[0];
}

inline void expect_near_elements(const Matrix& got, const Matrix& want, double tolerance) {
    ASSERT_EQ(got.size_row, want.size_row);
    ASSERT_EQ(got.size_column, want.size_column);
    ASSERT_EQ(got.element_vec.size(), want.element_vec.size());
    for (std::size_t k = 0; k < want.element_vec.size(); ++k) {
        EXPECT_NEAR(got.element_vec[k], want.element_vec[k], tolerance) << "element " << k;
    }
}

// Runs /usr/bin/python3 with the script on one input file and returns its standard output.
// Both files live in a fresh temporary directory that is removed afterwards.
inline std::string run_python(const std::string& script, const std::string& input) {
    std::string dir = (std::filesystem::temp_directory_path() / "radeviva-test-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return {};
    }
    const std::string script_path = dir + "/check.py";
    const std::string input_path = dir + "/input.txt";
    std::ofstream(script_path) << script;
    std::ofstream(input_path) << input;
    std::string output;
    FILE* pipe = popen(("/usr/bin/python3 " + script_path + " " + input_path).c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "popen failed";
    } else {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, n);
        }
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "python3 status " << status;
    }
    std::filesystem::remove_all(dir);
    return output;
}

}  // namespace radeviva_test

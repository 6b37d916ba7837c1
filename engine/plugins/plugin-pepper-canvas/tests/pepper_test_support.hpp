#pragma once
// What the plug-in's tests share: a frame store process writing block frames, pepper-host
// driven line by line with the built plug-in, the Pepper parameters of a scratch root, and
// ImageMagick for the pictures a snapshot must equal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "programs/block_frame.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_proto_helpers/launch_types.hpp"

namespace pepper_test {

using shm_test::ChildProcess;

inline constexpr const char* kBackground = "336699";

// The frame store with one channel.
struct Writer {
    ChildProcess child{{PEPPER_FRAME_WRITER}};
    std::string info;

    Writer() {
        // The process's own console records come before.
        if (const auto line = child.read_line_starting("info ")) info = line->substr(5);
    }
    bool blocks(std::uint32_t width, std::uint32_t height, std::uint32_t rotation, bool rgba,
                std::uint32_t seed) {
        child.write_line("blocks " + std::to_string(width) + " " + std::to_string(height) + " " +
                         std::to_string(rotation) + " " + (rgba ? "1" : "0") + " " +
                         std::to_string(seed));
        for (auto line = child.read_line(); line; line = child.read_line())
            if (*line == "wrote" || line->rfind("error", 0) == 0) return *line == "wrote";
        return false;
    }
};

// Python's mmap writes the description of every slot of the writer's frame segment (its
// largest) from outside: width, height and bytes per pixel.
inline void describe_every_slot(const Writer& writer, std::uint64_t width, std::uint64_t height,
                                std::uint64_t pixel_u8_count) {
    const std::string script =
        "import mmap,os,struct,sys\n"
        "p='%04X-'%int(sys.argv[1])\n"
        "n=max((x for x in os.listdir('/dev/shm') if x.startswith(p)),"
        "key=lambda x:os.stat('/dev/shm/'+x).st_size)\n"
        "f=open('/dev/shm/'+n,'r+b')\n"
        "s=os.fstat(f.fileno()).st_size\n"
        "m=mmap.mmap(f.fileno(),s)\n"
        "for i in range(4): struct.pack_into('<III',m,592+i*((s-640)//4),"
        "*map(int,sys.argv[2:5]))\n"
        "m.close()\n";
    ChildProcess python({"/usr/bin/python3", "-c", script, std::to_string(writer.child.pid()),
                         std::to_string(width), std::to_string(height),
                         std::to_string(pixel_u8_count)});
    EXPECT_EQ(python.wait(), 0);
}

// The Pepper parameters: logs under `root` at trace level, not on the console.
inline std::string pepper_arg(const std::string& root) {
    vudo_proto_helpers::PepperParameterRequest request;
    request.pepper_directory_config.service_rooting_directory_path = root;
    request.log_level_pepper_info.log_level_field = 6;
    request.console_log_output = false;
    return vizuzaror_base::proto_to_compress_url_safe_string(request);
}

// pepper-host with the plug-in, its notices and the plug-in's logs in a scratch directory.
class Host {
  public:
    explicit Host(int flush_delay_ms = 5)
        : child_({PEPPER_HOST, std::string("--module=") + PEPPER_PLUGIN,
                  "--notices=" + scratch_.path(), std::string("--background=") + kBackground,
                  "--flush-delay-ms=" + std::to_string(flush_delay_ms)}) {}

    const test_support::ScratchDirectory& scratch() const { return scratch_; }
    std::string arg() const { return pepper_arg(scratch_.path()); }
    ChildProcess& child() { return child_; }

    // Sends a command and waits for its answer, the next line that starts with `answer`.
    std::string run(const std::string& line, const std::string& answer) {
        child_.write_line(line);
        return child_.read_line_starting(answer).value_or("(no answer)");
    }
    // "ok embed <id>", "refused embed <id>" or "error embed ...".
    std::string embed(const std::string& id, int width, int height, const std::string& attributes) {
        child_.write_line("embed " + id + " " + std::to_string(width) + " " +
                          std::to_string(height) + " " + attributes);
        for (;;) {
            const auto line = child_.read_line();
            if (!line) return "(no answer)";
            for (const char* answer : {"ok embed", "refused embed", "error embed"})
                if (line->rfind(answer, 0) == 0) return *line;
        }
    }
    void wait(int ms) {
        EXPECT_EQ(run("wait " + std::to_string(ms), "ok wait"), "ok wait " + std::to_string(ms));
    }
    std::string snapshot(const std::string& id) {
        const std::string path = scratch_ / (id + "-" + std::to_string(++snapshots_) + ".png");
        EXPECT_EQ(run("snapshot " + id + " " + path, "ok snapshot"), "ok snapshot " + id);
        return path;
    }
    std::string stats(const std::string& id) { return run("stats " + id, "stats " + id); }
    std::vector<int> notices(const std::string& id) const {
        std::vector<int> values;
        std::ifstream in(scratch_ / (id + ".txt"));
        for (int value; in >> value;) values.push_back(value);
        return values;
    }
    // Every log line of the plug-in under the scratch root that holds `text`.
    std::size_t log_lines_with(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path())) {
            if (!entry.is_regular_file() || entry.path().extension() == ".png" ||
                entry.path().extension() == ".ppm")
                continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                if (line.find(text) != std::string::npos) ++count;
        }
        return count;
    }

  private:
    test_support::ScratchDirectory scratch_;
    ChildProcess child_;
    int snapshots_ = 0;
};

// The picture an element of view_width x view_height must show: the block frame of `seed`
// sampled to `percent` and placed at (x, y) on the background; or the background alone when
// width is 0.
inline std::string expected_picture(const test_support::ScratchDirectory& dir, std::uint32_t width,
                                    std::uint32_t height, std::uint32_t seed,
                                    const std::string& percent, int x, int y, int view_width,
                                    int view_height) {
    static int made = 0;
    const std::string frame = dir / ("frame-" + std::to_string(++made) + ".ppm");
    const std::string out = dir / ("expected-" + std::to_string(made) + ".png");
    std::string command = "convert -size " + std::to_string(view_width) + "x" +
                          std::to_string(view_height) + " xc:'#" + kBackground + "' ";
    if (width != 0) {
        write_block_ppm(frame, width, height, seed);
        command += "\\( " + frame + " -sample " + percent + "% \\) -geometry +" +
                   std::to_string(x) + "+" + std::to_string(y) + " -composite ";
    }
    command += out;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

// ImageMagick's count of differing pixels ("0" for equal pictures).
inline std::string differing_pixels(const std::string& a, const std::string& b) {
    return test_support::run_command("compare -metric AE " + a + " " + b + " null: 2>&1");
}

}  // namespace pepper_test

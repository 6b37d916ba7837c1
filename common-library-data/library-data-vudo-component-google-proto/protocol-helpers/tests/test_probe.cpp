#include "test_probe.hpp"

#include "test_process.hpp"

namespace launch_test {

std::string ProbeRun::line(const std::string& tag) const {
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        const std::string_view text(out.data() + at, end - at);
        if (text.starts_with(tag)) return std::string(text.substr(tag.size()));
        at = end + 1;
    }
    return "<missing>";
}

ProbeRun run_probe(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
    std::vector<std::string> argv{VUDO_PROTO_LAUNCH_PROBE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment;
    env.emplace_back("PATH=/usr/bin:/bin");
    const auto output = test_support::run_capture(argv, &env);
    return {output.status, output.out};
}

}  // namespace launch_test

#include "pepper_host/host_script.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <sstream>
#include <vector>

namespace pepper_host {

namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

template <class T>
bool number_of(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && at == end;
}

// One write per answer, so that a reader of the pipe never sees two answers mixed.
void answer(const std::string& text) {
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

// The milliseconds of a wait command, or nothing for another line.
std::optional<std::int64_t> wait_of(const std::vector<std::string>& words) {
    std::int64_t ms = 0;
    if (words.size() == 2 && words[0] == "wait" && number_of(words[1], ms) && ms >= 0) return ms;
    return std::nullopt;
}

}  // namespace

std::string run_command_line(PepperBrowser& browser, const std::string& line) {
    const auto words = words_of(line);
    if (words.empty() || words[0].front() == '#') return {};
    const std::string& verb = words[0];
    const auto bad = [&] { return fmt::format("error not a command: {}", line); };
    if (verb == "embed" && words.size() >= 4) {
        std::int32_t width = 0, height = 0;
        if (!number_of(words[2], width) || !number_of(words[3], height)) return bad();
        std::vector<std::pair<std::string, std::string>> attributes;
        for (std::size_t at = 4; at < words.size(); ++at) {
            const auto equals = words[at].find('=');
            if (equals == std::string::npos || equals == 0) return bad();
            attributes.emplace_back(words[at].substr(0, equals), words[at].substr(equals + 1));
        }
        return browser.embed(words[1], width, height, attributes);
    }
    if (verb == "view" && words.size() == 6) {
        PP_Rect rect{};
        if (!number_of(words[2], rect.point.x) || !number_of(words[3], rect.point.y) ||
            !number_of(words[4], rect.size.width) || !number_of(words[5], rect.size.height))
            return bad();
        return browser.change_view(words[1], rect);
    }
    if (verb == "message" && words.size() >= 2) {
        const auto start = line.find(words[1]) + words[1].size();
        const auto text = line.find_first_not_of(" \t", start);
        return browser.message(words[1], text == std::string::npos ? "" : line.substr(text));
    }
    if (verb == "snapshot" && words.size() == 3) return browser.snapshot(words[1], words[2]);
    if (verb == "stats" && words.size() == 2) return browser.stats(words[1]);
    if (verb == "destroy" && words.size() == 2) return browser.destroy(words[1]);
    return bad();
}

void run_script(PepperBrowser& browser) {
    MainLoop& loop = browser.loop();
    std::optional<MainLoop::Clock::time_point> waiting;
    std::int64_t waited = 0;
    for (;;) {
        loop.run_due_tasks();
        if (waiting) {
            if (MainLoop::Clock::now() < *waiting) {
                loop.wait(waiting);
                continue;
            }
            waiting.reset();
            answer(fmt::format("ok wait {}", waited));
        }
        if (auto line = loop.take_line()) {
            if (const auto ms = wait_of(words_of(*line))) {
                waited = *ms;
                waiting = MainLoop::Clock::now() + std::chrono::milliseconds(*ms);
                continue;
            }
            if (const std::string text = run_command_line(browser, *line); !text.empty())
                answer(text);
            continue;
        }
        if (loop.lines_done()) break;
        loop.wait(std::nullopt);
    }
    for (const std::string& id : browser.embed_ids()) answer(browser.destroy(id));
    browser.shutdown_module();
    answer("ok end");
}

}  // namespace pepper_host

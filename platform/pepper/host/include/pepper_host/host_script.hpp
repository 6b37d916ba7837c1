#pragma once
// The line script that drives the browser, one command a line:
//   embed <id> <width> <height> <name>=<value>...   an element with attributes (a value may be
//                                                   empty and may hold '=')
//   view <id> <x> <y> <width> <height>              the element moves or changes size
//   message <id> <text>                             a page message (the rest of the line)
//   wait <ms>                                       the main loop runs for that long
//   snapshot <id> <file.png>                        what the element shows, as a PNG file
//   stats <id>                                      the element's context and frame counts
//   destroy <id>                                    the element goes
// Empty lines and lines starting with '#' are passed over. Every other line answers one line on
// standard output (see PepperBrowser); a line that is no command answers "error ...".

#include <string>

#include "pepper_host/pepper_browser.hpp"

namespace pepper_host {

// Runs one command line; its answer, or nothing for a blank line. "wait" is not run here.
std::string run_command_line(PepperBrowser& browser, const std::string& line);

// The main loop: due tasks, then the next line unless a wait runs; when the lines end, every
// embed still there is destroyed in the order they were made and the module is shut down.
void run_script(PepperBrowser& browser);

}  // namespace pepper_host

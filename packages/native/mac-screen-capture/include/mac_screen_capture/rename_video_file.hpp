#pragma once

#include <optional>
#include <string>

namespace mac_screen_capture {

// Moves a finished chunk to its final name: its directory, the start-time part of its name, an
// underscore, its duration (read through libavformat) in hundredths of a second cut toward zero,
// ".mp4". The new path; "" when the move failed, and also when the duration cannot be read or
// the name has no start-time part (the file then stays where it is).
std::string renameVideoFile(const std::string& path);

// The duration of the movie file in seconds; none when it cannot be read as a finite number.
std::optional<double> movieDuration(const std::string& path);

}  // namespace mac_screen_capture

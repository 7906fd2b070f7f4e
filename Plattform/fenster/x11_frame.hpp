#pragma once
// Copying a frame painted on the processor into a GLFW window of the X11 platform (core protocol only).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GLFWwindow;

namespace plattform::fenster {

// `bgra` holds width × height pixels, four bytes each in the order of a 24-bit true-colour visual (blue,
// green, red, unused). Returns the error text, none when the frame was copied.
std::optional<std::string> put_x11_frame(GLFWwindow* window, int width, int height,
                                         std::vector<std::uint8_t>& bgra);

}  // namespace plattform::fenster

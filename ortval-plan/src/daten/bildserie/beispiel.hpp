#pragma once
// The built-in example series: seven pictures of one drawn house entrance, six views from camera positions
// that move step by step to the right and one strongly blurred view, held by the program as PNG files.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/bildserie/video/medien.hpp"

namespace ortval::bildserie {

struct ExamplePicture {
  std::string name;  // "Fassade-1.png" … "Fassade-6.png", "Unscharf.png"
  std::shared_ptr<const std::vector<std::uint8_t>> png;
};

inline constexpr std::uint32_t kExampleWidth = 800, kExampleHeight = 540;

// The seven pictures in the order Fassade-1 … Fassade-6, Unscharf; drawn once per program run.
const std::vector<ExamplePicture>& example_pictures();

// The PNG bytes of the pictures with these numbers: 1 to 6 the six views, any other number the blurred one.
std::array<std::shared_ptr<const std::vector<std::uint8_t>>, 7> example_images(
    const std::array<std::uint32_t, 7>& numbers);

// The nine in-memory inputs of the example: pictures 1, 1, 2, Unscharf, 3, 4, 4, 5, 6.
std::vector<video::MediaSource> example_sources();

}  // namespace ortval::bildserie

#pragma once
// Camera profiles: the lens of one camera and capture mode, how it came about, and the photos of the printed
// test field it was adjusted from; the project keeps them as one `Catalog`. Reading checks the form only:
// sizes, mark counts and the active index are checked where the profiles are used.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/raumlage/lens.hpp"
#include "Grundlage/json/json.hpp"

namespace ortval::kamera {

using Lens = duzurazoruz::raumlage::Lens;

// One photo of the test field: an A4 sheet with 8 × 6 marks on a 25 mm grid.
struct Photo {
  std::string name;    // file name
  std::string digest;  // SHA-256 of the photo
  std::array<std::uint32_t, 2> size{};
  // Pixel position of each assigned mark, row by row: mark j in column j mod 8, row j div 8.
  std::vector<std::array<double, 2>> centers;
  friend bool operator==(const Photo&, const Photo&) = default;
};
constexpr auto json_record(const Photo*) {
  namespace json = grundlage::json;
  return json::fields("Photo",
                      json::field("name", &Photo::name),
                      json::field("digest", &Photo::digest),
                      json::field("size", &Photo::size),
                      json::field("centers", &Photo::centers));
}

// A calibration photo with the pose of the test field in its camera coordinates: a rotation vector (axis
// times angle in radians), then a translation. Mark j sits at ((j mod 8) − 3.5, (j div 8) − 2.5, 0) in units
// of the point spacing.
struct Sample {
  Photo photo;
  std::array<double, 6> pose{};
  friend bool operator==(const Sample&, const Sample&) = default;
};
constexpr auto json_record(const Sample*) {
  namespace json = grundlage::json;
  return json::fields("Sample", json::field("photo", &Sample::photo), json::field("pose", &Sample::pose));
}

enum class Provenance : std::uint8_t {
  manual,    // entered by hand
  measured,  // adjusted from photos of the test field
  example,   // the built-in example set
};
constexpr auto json_enumeration(const Provenance*) {
  return grundlage::json::names<Provenance>(
      "Provenance",
      {{Provenance::manual, "Manual"}, {Provenance::measured, "Measured"}, {Provenance::example, "Example"}});
}
using ProfileOrigin = Provenance;

struct Profile {
  std::string label;  // camera and capture mode
  Lens lens;
  Provenance origin{};
  std::optional<double> spacing_mm;  // test-field point spacing as measured on the printout
  std::vector<Sample> samples;       // required also when empty
  friend bool operator==(const Profile&, const Profile&) = default;
};
constexpr auto json_record(const Profile*) {
  namespace json = grundlage::json;
  return json::fields("Profile",
                      json::field("label", &Profile::label),
                      json::field("lens", &Profile::lens),
                      json::field("origin", &Profile::origin),
                      json::field("spacing_mm", &Profile::spacing_mm),
                      json::field("samples", &Profile::samples));
}

// The camera profiles of a project. Both keys may be missing, also from a short array.
struct Catalog {
  std::vector<Profile> items;
  grundlage::json::usize active;  // kept as read, even past the end of items
  friend bool operator==(const Catalog&, const Catalog&) = default;
};
constexpr auto json_record(const Catalog*) {
  namespace json = grundlage::json;
  return json::fields("Catalog",
                      json::field("items", &Catalog::items, json::empty_default),
                      json::field("active", &Catalog::active, json::empty_default));
}

}  // namespace ortval::kamera

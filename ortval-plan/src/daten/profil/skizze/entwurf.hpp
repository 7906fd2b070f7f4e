#pragma once
// The editable content of the profile editor: an outside contour with holes or an open path, the edge under
// construction, the drawing tool and the stored drawing's name, storey and height; and the texts the profile
// tools show numbers, edge names and kernel faults with.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Geometriekern/src/koerper/bahn.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::profil::skizze {

using geometriekern::Path;
using geometriekern::Point;

enum class SketchTool : std::uint8_t { Select = 0, Line = 1, Arc = 2, Spline = 3, Circle = 4 };

// Contour 0 is the outside, contour k >= 1 hole k; edge is the index in that contour's edges.
struct EdgeSelection {
  std::uint32_t contour{};
  std::uint32_t edge{};
  friend bool operator==(const EdgeSelection&, const EdgeSelection&) = default;
};

// One history step holds exactly this; equality is plain field equality (a NaN never equals).
struct ProfileDraft {
  std::optional<EdgeSelection> selection;
  std::vector<Point> pending_points;  // handles of the edge under construction
  std::optional<Path> outside;
  std::vector<Path> holes;
  // 0: the outside; k: hole k; holes + 1 while a new hole is begun and holds no point yet.
  std::uint32_t active_contour{};
  SketchTool tool = SketchTool::Line;
  std::optional<Origin> origin;  // present when the geometry came from an order
  std::string title;
  std::string floor;
  double z{};  // lower edge above the storey, metres
  friend bool operator==(const ProfileDraft&, const ProfileDraft&) = default;
};

enum class HandleKind : std::uint8_t { Start = 0, End = 1, Through = 2, First = 3, Last = 4 };

struct SketchHandle {
  HandleKind kind{};
  Point point;
  friend bool operator==(const SketchHandle&, const SketchHandle&) = default;
};

// Open: the open outside measured as a line; Closed: the checked profile; Failed: the kernel's fault.
struct OpenSummary {
  geometriekern::koerper::Trace trace;
};
struct ClosedSummary {
  geometriekern::profil::Properties properties;
};
struct FailedSummary {
  geometriekern::ProfileError error;
};
using DraftSummary = std::variant<OpenSummary, ClosedSummary, FailedSummary>;

// The text of a kernel profile fault, with the edge labels of its places.
std::string describe_profile_error(const geometriekern::ProfileError& error);
// "Außenrand · Kante 3", "Öffnung 2 · Kante 1".
std::string edge_label(std::uint32_t contour, std::uint32_t edge);
// n decimals, trailing zeros and a bare point dropped, "-0" read as "0", a decimal comma.
std::string format_trimmed_decimal(double value, unsigned n);
// Metres shown as millimetres with up to three decimals.
std::string format_mm(double metres);

// The shape the example "Altbaunische" is drawn with: a niche outline with an arc, a spline and a round
// hole.
geometriekern::Profile example_niche_profile();

}  // namespace ortval::profil::skizze

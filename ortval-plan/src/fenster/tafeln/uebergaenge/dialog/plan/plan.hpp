#pragma once
// Where a draft's marks lie in the project axes: the painted plan (X / Y) or section (X / Z) with grid,
// markers, labels and hover lines; the transition list, the overview beside it, the area heading and the
// adoption preview. Each is computed as plain records first and drawn from them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"

namespace ortval::uebergaenge {

using Transforms = std::vector<duzurazoruz::uebergang::AreaTransform>;
using duzurazoruz::uebergang::TransitionNetwork;

struct Rgb {
  std::uint8_t r{}, g{}, b{};
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kPlanBackground = look::rgb_as<Rgb>(look::dark_ink),
                     kPlanWhite = look::rgb_as<Rgb>(look::white),
                     kPlanAxis = look::rgb_as<Rgb>(look::transition_axis),
                     kPlanGrid = look::rgb_as<Rgb>(look::transition_grid),
                     kAnchorInk = look::rgb_as<Rgb>(look::transition_anchor),
                     kCheckInk = look::rgb_as<Rgb>(look::transition_check),
                     kHintInk = look::rgb_as<Rgb>(look::muted), kInk = look::rgb_as<Rgb>(look::text_navy),
                     kTeal = look::rgb_as<Rgb>(look::teal), kWarning = look::rgb_as<Rgb>(look::warning_red);

// "P" for the project axes, else the index with two digits.
std::string area_number(std::size_t area);

struct Vec2 {
  float x{}, y{};
};
struct Rect {
  float left{}, top{}, right{}, bottom{};
};

// One text of the painted view; `anchor` 0 top-left, 1 top-right, 2 top-centre, 3 right-centre, 4 centre,
// 5 bottom-left.
struct PlanText {
  std::string text;
  Vec2 at;
  int anchor{};
  float size{};
  Rgb colour;
};
struct PlanLine {
  Vec2 from, to;
  Rgb colour;
};
struct PlanMarker {
  Vec2 at;
  bool check{};
};

// Everything the painted view draws, in drawing order per kind.
struct PlanPaint {
  Rect view;
  std::vector<PlanLine> grid;
  std::vector<PlanMarker> markers;
  std::vector<PlanText> texts;     // title, unit, grid labels, mark labels, legend, or the empty-view text
  std::vector<std::string> hover;  // at most six entries of two lines
  float scale{};                   // points per metre
  double grid_step{};
};

// Measures a text at a size: width and height in points.
using MeasureText = std::function<Vec2(const std::string& text, float size)>;

// The grid step for a scale of s points per metre and the decimals of its labels.
std::pair<double, int> plan_grid_step(double s);

PlanPaint compute_transition_plan(const Atlas& draft, const Transforms& locations, bool section, Rect view,
                                  std::optional<Vec2> pointer, const MeasureText& measure);

// A line of a panel: text, size, colour, semibold, and whether it is a clickable area line.
struct PanelLine {
  std::string text;
  float size{12};
  Rgb colour = kHintInk;
  bool semibold{};
  float space_before{};
  std::optional<std::size_t> area{};  // the area a click selects
  friend bool operator==(const PanelLine&, const PanelLine&) = default;
};

// One link of the transition list: its lines and, with deltas, the residual section.
struct LinkLines {
  std::vector<PanelLine> lines;
  std::optional<std::string> section_caption;  // "left → right" of the residual section
  std::vector<PanelLine> residuals;
  std::pair<std::uint64_t, std::uint64_t> pair;
};
// The hint alone when there is no link.
std::vector<LinkLines> transition_link_lines(const Atlas& draft, const TransitionNetwork& network,
                                             std::optional<PanelLine>& hint);
std::vector<PanelLine> overview_lines(const Atlas& draft, const TransitionNetwork& network);
// The code, role word and coordinates with five decimals: "T01   Passpunkt   1,00000 / 2,00000 / 3,00000".
std::string describe_transition_mark(const Tie& tie);
bool bindings_equal(const Binding& a, const Binding& b);
// Everything the preview shows before the transition list; an area heading is a line with `area` set.
std::vector<PanelLine> adoption_preview_lines(const Atlas& draft, const Atlas& stored,
                                              const TransitionNetwork& network);

// What the overview's summary head counts: the placed areas, and as failed checks the open areas and the
// links not in order, so the head turns red while any transition is missing or contradicts.
rahmen::TransitionSummary transition_summary(const TransitionNetwork& network);

// Drawing in the current window.
void draw_transition_plan(const Atlas& draft, const Transforms& locations, bool section, float width,
                          float height);
void show_transition_links(const Atlas& draft, const TransitionNetwork& network);
void show_area_heading(const Atlas& draft, std::size_t area);
// A click on an area line selects the area and the mark step (2).
void transition_plan_list(const Atlas& draft, const TransitionNetwork& network, std::size_t& selected_area,
                          int& step);
void show_adoption_preview(const Atlas& draft, const Atlas& stored, const TransitionNetwork& network);

}  // namespace ortval::uebergaenge

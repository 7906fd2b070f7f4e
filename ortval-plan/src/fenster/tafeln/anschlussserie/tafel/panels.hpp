#pragma once
// The panels of a window junction series: the template choice, the "Vergleich" section that sorts the
// series' windows by how they relate to the template, the comparison grid of one draft against the
// template, the review block of one window, and one row of the window list. Drawing only reads the model;
// the panels change the marked windows and the template choice, and leave every other wish in the series'
// request fields for the editor to carry out after the frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/anschlussserie/series.hpp"

namespace ortval::anschlussserie {

// What a panel asks the editor to do with one window after the frame.
enum class SeriesRequest : std::uint8_t {
  toggle_comparison,  // show or hide the three junctions and the grid of this window
  discard,            // drop the window's proposed detail
  open_in_detail,     // open the proposed detail in the detail editor
  withdraw,           // withdraw the window's pending order
  restart_order,      // start the window's order again
  take_template,      // the grid's choice: take the template's value of `parameter`
  open_junction,      // a junction card's choice: open junction `parameter` of the window in detail
};
struct SeriesAction {
  SeriesRequest request{};
  std::uint32_t window{};
  std::size_t parameter{};  // with take_template; the junction kind with open_junction
  friend bool operator==(const SeriesAction&, const SeriesAction&) = default;
};

// The review's side of the series: which window the editor compares and the request of this frame.
struct SeriesReview {
  std::optional<std::uint32_t> compared;
  std::optional<SeriesAction> action;
  bool preview_reset{};  // raised when the marked windows change
};

// Standard first, then every stored window detail that serves as template, in ascending id order.
struct TemplateEntry {
  std::optional<std::uint32_t> window;
  std::string label;
  friend bool operator==(const TemplateEntry&, const TemplateEntry&) = default;
};
std::vector<TemplateEntry> series_template_entries(const gebaeude::Items& items, const projekt::Book& model);
// The drop-down "detailserie-vorlage"; true when the choice changed.
bool show_series_template_choice(std::optional<std::uint32_t>& choice, const gebaeude::Items& items,
                                 const projekt::Book& model);

// "Wie Vorlage", "Andere Wand", "Lage geändert": the windows of each group, windows without figures left out.
inline constexpr std::array<const char*, 3> series_group_names{"Wie Vorlage", "Andere Wand", "Lage geändert"};
std::array<std::vector<std::uint32_t>, 3> group_series_windows(const SeriesTemplate& t,
                                                               const std::vector<std::uint32_t>& windows,
                                                               const gebaeude::Items& items,
                                                               const projekt::Book& model);
// The "Vergleich" section; "Nur diese Fenster markieren" replaces the marked windows by one group.
void show_series_comparison(JunctionSeries& series, SeriesReview& review,
                            const std::vector<std::uint32_t>& windows, const gebaeude::Items& items,
                            const projekt::Book& model);

// The members of the wall group other than the wall: "F03, T05".
std::string member_codes(const detail::Basis& basis);

struct ComparisonRow {
  std::size_t parameter{};
  std::string label, template_value, base_value, current_value, origin;
  bool emphasised{};  // the current value differs from the base or from the template
  friend bool operator==(const ComparisonRow&, const ComparisonRow&) = default;
};
// Kern, Dämmstoff, then measures 0 to 16; rows other than window measures are left out when all three
// values read the same.
std::vector<ComparisonRow> comparison_rows(const SeriesTemplate& t, const DetailDraft& draft);
// The grid's header and rows; a click on a template value gives its parameter.
std::optional<std::size_t> junction_comparison_rows(const SeriesTemplate& t, const DetailDraft& draft);
// Draws the junction cards into the columns of the current table row; a click writes the card's junction
// kind into the slot, which holds 255 before the row.
using JunctionCards = std::function<void(int columns, const detail::Spec& spec, const detail::Basis& basis,
                                         std::uint8_t& selected)>;
// Over three columns the junction cards of the draft's current build-up, then the grid "anschlussvergleich"
// of one window: a click on a card opens that junction, one on a template value takes it.
std::optional<SeriesAction> show_junction_comparison(const SeriesTemplate& t, const DetailDraft& draft,
                                                     const JunctionCards& cards);

// The window's open draft: prepared by direct input, else pending for the local model.
const DetailDraft* open_series_draft(const JunctionSeries& series, std::uint32_t window);
// The review block of one window.
void show_draft_review(const JunctionSeries& series, SeriesReview& review, std::uint32_t window,
                       const gebaeude::Items& items, const projekt::Book& model, const JunctionCards& cards);

// One window of the series list.
struct WindowSeriesRow {
  std::set<std::uint32_t>* marked{};
  std::string storey;  // its short storey name
  std::uint32_t window{}, wall{};
  double width{}, sill{};  // metres
  bool proposal{};         // the window has a proposed detail
  bool comparison{};       // a comparison can be shown
  std::string state;       // the proposal's or the window's state text
  bool can_withdraw{};     // the series allows it and the window's order is pending
};
// "EG   /   F-03"; true when the box changed.
bool show_window_series_row(const WindowSeriesRow& row, SeriesReview& review);
void show_window_series_actions(const WindowSeriesRow& row, SeriesReview& review);
// "W-01   ·   Breite 1260 mm    BRH 900 mm".
std::string window_series_size_line(const WindowSeriesRow& row);

}  // namespace ortval::anschlussserie

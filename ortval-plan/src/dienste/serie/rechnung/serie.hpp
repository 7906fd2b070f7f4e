#pragma once
// The door and window series: one target size for many doors or many windows, recomputed every frame from
// a snapshot of the plan as a complete, checked change that the editor commits as one journal step. Nothing
// here touches the plan itself.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/serie/vorlagen.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::serie {

// start = end point a stays, axis = the midpoint stays, end = end point b stays.
using SeriesAnchor = AnchorPoint;

enum class SeriesMode : std::uint8_t { same_size, same_width, all, none };

// One per open series window; targets in millimetres.
struct SeriesState {
  gebaeude::Items snapshot_items;
  projekt::Book snapshot_model;
  std::string template_name;
  gebaeude::Item reference;
  double width_mm{}, height_mm{}, sill_mm{};
  std::map<std::uint32_t, bool> overrides;  // by id alone, shared by equal ids on different storeys
  std::uint32_t focus_id{};
  bool all_storeys = false;
  bool keep_head = false;  // "Sturz je Öffnung halten"
  bool save_template = false;
  SeriesAnchor anchor = SeriesAnchor::center;
  SeriesMode mode = SeriesMode::same_size;
};

struct SeriesRow {
  std::optional<std::string> conflict;
  gebaeude::Item existing;
  gebaeude::Item target;  // equal to existing when nothing changes
  std::size_t storey{};
  bool selected = false;
};

struct SeriesChange {
  gebaeude::Items items;               // the active storey with the selected targets
  std::optional<projekt::Book> model;  // present exactly when the change can be committed
  std::vector<SeriesRow> rows;         // in table order
  std::optional<std::string> message;  // locks the whole change
  std::size_t changed{}, selected{};
  double area_delta_m2{}, volume_delta_m3{};
};

// The selection rule of the mode alone.
bool series_mode_matches(const SeriesState& state, const gebaeude::Item& item);
// The override of the opening's id when there is one, else the mode rule.
bool series_selected(const SeriesState& state, const gebaeude::Item& item);
// The opening with the target size applied; the item itself when nothing changes within 1e-8 m.
gebaeude::Item apply_series_target(const SeriesState& state, const gebaeude::Item& item);
// Table order: the mode's matches first, then the active storey, then by storey, then by id.
bool series_row_before(const SeriesRow& x, const SeriesRow& y, const SeriesState& state, std::size_t active);

// The state the series opens with on the active storey's door or window `selected`; none for any other id.
std::optional<SeriesState> new_opening_series(const gebaeude::Items& active, const projekt::Book& model,
                                              std::uint32_t selected);

// The snapshot still shows the plan: the same active items field by field and the same model.
bool series_snapshot_current(const SeriesState& state, const projekt::Book& model,
                             const gebaeude::Items& active);

// The whole change of one frame; `drawing_proposal_open` locks it.
SeriesChange compute_series_change(const SeriesState& state, const projekt::Book& model,
                                   const gebaeude::Items& active, bool drawing_proposal_open);

// "T-07" / "F-07".
std::string series_opening_label(const gebaeude::Item& item);
double opening_width(const gebaeude::Item& item);
// Both sizes agree within 1e-8 m and the kinds are equal.
bool same_opening_size(const gebaeude::Item& a, const gebaeude::Item& b);

// Millimetres of a length in metres, at most three decimals, decimal comma: 0.8855 → "885,5".
std::string format_mm(double metres);
// "{width} × {height} / {sill}" in millimetres.
std::string format_opening_size(const gebaeude::Item& item);
// An explicit sign and exactly `decimals` decimals: +0,500, -0,1500; |x| < 1e-10 is plus zero.
std::string format_signed_decimal(double value, int decimals);

// The editor's report after committing a change with `changed` changed openings.
std::string series_commit_report(std::size_t changed);

}  // namespace ortval::serie

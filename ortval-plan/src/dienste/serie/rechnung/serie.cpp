/*
 * Works out a series change: one target size applied to many doors or windows of the same kind,
 * over the active storey or all of them. new_opening_series takes a snapshot together with the
 * reference opening, and compute_series_change refuses once plan or model differ from it. The
 * change is built on copies, and a new model is handed out only when no conflict and no failed
 * check remains. Sizes are entered in millimetres but items are kept in metres, so the factor 1000
 * appears wherever the two meet.
 */
#include "ortval-plan/src/dienste/serie/rechnung/serie.hpp"

#include <algorithm>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/korrektur/lage/placement.hpp"

namespace ortval::serie {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;

// In metres, far below anything that can be entered, so it absorbs only rounding from the
// conversion between millimetres and metres.
constexpr double size_tol = 1e-8;

bool near(double a, double b) {
  return std::abs(a - b) < size_tol;
}

double area(const Item& it) {
  return opening_width(it) * it.height;
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

}  // namespace

double opening_width(const Item& item) {
  return std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
}

// Position and host are left out: two equal windows in different walls have the same size.
bool same_opening_size(const Item& a, const Item& b) {
  return a.kind == b.kind && near(opening_width(a), opening_width(b)) && near(a.height, b.height) &&
         near(a.sill, b.sill);
}

// The kind is not tested for same_width and all; compute_series_change sorts out other kinds
// beforehand. same_size leaves the switch and is decided by the last line.
bool series_mode_matches(const SeriesState& state, const Item& item) {
  switch (state.mode) {
    case SeriesMode::same_width:
      return near(opening_width(item), opening_width(state.reference));
    case SeriesMode::all:
      return true;
    case SeriesMode::none:
      return false;
    case SeriesMode::same_size:
      break;
  }
  return same_opening_size(item, state.reference);
}

// A choice made for a single opening wins over the mode in both directions, so it can add an
// opening or take one out.
bool series_selected(const SeriesState& state, const Item& item) {
  if (auto it = state.overrides.find(item.id); it != state.overrides.end()) return it->second;
  return series_mode_matches(state, item);
}

Item apply_series_target(const SeriesState& state, const Item& item) {
  const double w = opening_width(item);
  Item out = item;
  // Relative change of the width, which scales the vector from a to b and so keeps the direction.
  // From 1.0 m to 1200 mm r is 0.2: anchor a moves b by 0.2 m, center moves each end outwards by
  // 0.1 m. For an opening without width r is meaningless, and the test below then leaves the ends
  // alone.
  const double r = (state.width_mm / 1000 - w) / w;
  if (w > 0 && std::abs(r) > 1e-12) {
    const gebaeude::Pt d{(item.b.x - item.a.x) * r, (item.b.y - item.a.y) * r};
    switch (state.anchor) {
      case SeriesAnchor::a:
        out.b = {item.b.x + d.x, item.b.y + d.y};
        break;
      case SeriesAnchor::center:
        out.b = {item.b.x + d.x / 2, item.b.y + d.y / 2};
        out.a = {item.a.x - d.x / 2, item.a.y - d.y / 2};
        break;
      case SeriesAnchor::b:
        out.a = {item.a.x - d.x, item.a.y - d.y};
        break;
    }
  }
  out.sill = state.sill_mm / 1000;
  // With keep_head the upper edge stays and the height follows the sill: sill 0.9 and height 1.2
  // give a head at 2.1, so a new sill of 0.8 yields a height of 1.3.
  out.height = state.keep_head ? item.sill + item.height - out.sill : state.height_mm / 1000;
  // Returns the original if nothing really changed, so that rounding does not shift its ends.
  if (near(w, opening_width(out)) && near(item.height, out.height) && near(item.sill, out.sill)) return item;
  return out;
}

// Sorts by the mode alone and ignores single overrides, so a row keeps its place when its opening
// is ticked or unticked. Then the active storey comes first, the others by index, and the id
// settles the rest.
bool series_row_before(const SeriesRow& x, const SeriesRow& y, const SeriesState& state, std::size_t active) {
  const bool mx = series_mode_matches(state, x.existing), my = series_mode_matches(state, y.existing);
  if (mx != my) return mx;
  const bool ax = x.storey == active, ay = y.storey == active;
  if (ax != ay) return ax;
  if (x.storey != y.storey) return x.storey < y.storey;
  return x.existing.id < y.existing.id;
}

std::optional<SeriesState> new_opening_series(const Items& active, const projekt::Book& model,
                                              std::uint32_t selected) {
  auto it = std::find_if(active.begin(), active.end(), [&](const Item& i) { return i.id == selected; });
  if (it == active.end() || !is_opening(it->kind)) return std::nullopt;
  SeriesState s;
  s.snapshot_items = active;
  s.snapshot_model = gebaeude::clone_model(model);
  s.reference = *it;
  s.width_mm = opening_width(*it) * 1000;
  s.height_mm = it->height * 1000;
  s.sill_mm = it->sill * 1000;
  s.focus_id = it->id;
  return s;
}

// The comparison is exact and depends on order: the same items in another sequence also count as a
// changed plan.
bool series_snapshot_current(const SeriesState& state, const projekt::Book& model, const Items& active) {
  if (state.snapshot_items.size() != active.size()) return false;
  for (std::size_t i = 0; i < active.size(); ++i)
    if (!(state.snapshot_items[i] == active[i])) return false;
  return gebaeude::models_equal(state.snapshot_model, model);
}

SeriesChange compute_series_change(const SeriesState& state, const projekt::Book& model, const Items& active,
                                   bool drawing_proposal_open) {
  SeriesChange out;
  // Every return goes through here, so an open drawing proposal withholds the model and replaces
  // any other message, while rows and sums stay available for display.
  const auto lock = [&] {
    if (drawing_proposal_open) {
      out.model.reset();
      out.message = "Zeichenvorschlag zuerst abschließen.";
    }
    return out;
  };
  if (!series_snapshot_current(state, model, active)) {
    out.message = "Plan inzwischen geändert. Serie neu öffnen.";
    return lock();
  }
  Items items = active;
  projekt::Book work = gebaeude::clone_model(model);
  const std::size_t active_index = projekt::active_storey(work);
  const std::size_t storeys = gebaeude::storey_count(work);
  const Kind kind = state.reference.kind;

  for (std::size_t s = 0; s < storeys; ++s) {
    if (s != active_index && !state.all_storeys) continue;
    // The active storey is read from the working list, not from the model, because its current
    // state is passed in separately.
    const Items* source = s == active_index ? &items : gebaeude::model_storey_items(work, items, s);
    if (!source) continue;
    std::optional<Items> copy;  // another storey's list, copied on its first change
    for (std::size_t i = 0; i < source->size(); ++i) {
      // Has to be a copy: the list entry may be overwritten below, and the row still needs the old
      // state.
      const Item existing = (copy ? *copy : *source)[i];
      if (existing.kind != kind) continue;
      const bool selected = series_selected(state, existing);
      const Item target = apply_series_target(state, existing);
      if (selected) {
        ++out.selected;
        if (!same_opening_size(existing, target)) {
          ++out.changed;
          out.area_delta_m2 += area(target) - area(existing);
          if (s == active_index) {
            items[i] = target;
          } else {
            if (!copy) copy = *source;
            (*copy)[i] = target;
          }
        }
      }
      // Unselected openings get a row too, with the target they would have, but do not enter the
      // sums.
      out.rows.push_back({std::nullopt, existing, target, s, selected});
    }
    if (copy) gebaeude::store_plan(work.house->levels[s], std::move(*copy));
  }
  std::stable_sort(out.rows.begin(), out.rows.end(), [&](const SeriesRow& x, const SeriesRow& y) {
    return series_row_before(x, y, state, active_index);
  });

  // Runs only after all storeys have been changed, so each opening is checked against the new
  // sizes of its neighbours and not the old ones.
  std::size_t conflicts = 0;
  for (SeriesRow& row : out.rows) {
    if (!row.selected || same_opening_size(row.existing, row.target)) continue;
    const Items* list = gebaeude::model_storey_items(work, items, row.storey);
    if (!list) continue;
    auto host =
        std::find_if(list->begin(), list->end(), [&](const Item& i) { return i.id == row.target.host; });
    const double thick = host == list->end() ? 0.0 : host->thick;
    // A larger opening takes wall away, hence the minus: 0.5 m² more in a 0.24 wall gives -0.12
    // m³. If the host is not found the thickness counts as 0.
    out.volume_delta_m3 -= (area(row.target) - area(row.existing)) * thick;
    if (auto conflict = referenzen::check_series_opening(*list, work, row.target)) {
      ++conflicts;
      // Only the first conflict in row order becomes the message; the others are found in their
      // rows.
      if (!out.message)
        out.message = gebaeude::storey_label(model, row.storey) + " · " + series_opening_label(row.existing) +
                      "   " + *conflict;
      row.conflict = std::move(conflict);
    }
  }
  if (conflicts > 0) return lock();

  if (out.selected == 0) {
    out.message = "Mindestens eine Öffnung auswählen.";
    return lock();
  }
  if (state.save_template) {
    OpeningTemplate t{.name = std::string(grundlage::text::trim_white_space(state.template_name)),
                      .kind = kind,
                      .width = state.width_mm,
                      .height = state.height_mm,
                      .sill = state.sill_mm,
                      .anchor = state.anchor,
                      .hold = state.keep_head};
    // A template is replaced if kind and name agree regardless of case, so a door and a window may
    // share a name.
    const std::string lower = grundlage::text::full_lower(t.name);
    auto same = std::find_if(work.profiles.begin(), work.profiles.end(), [&](const OpeningTemplate& p) {
      return p.kind == kind && grundlage::text::full_lower(p.name) == lower;
    });
    if (same != work.profiles.end())
      *same = std::move(t);
    else
      work.profiles.push_back(std::move(t));
    out.message = validate_opening_templates(work.profiles);
    if (out.message) return lock();
  }
  // If neither an opening nor the templates differ, no model is set and there is nothing to
  // commit.
  if (out.changed > 0 || work.profiles != model.profiles) {
    grundlage::Result<void> checked =
        work.house ? gebaeude::validate_house(*work.house, items) : kern::check_storey_items(items);
    if (!checked) {
      out.message = checked.error().text;
      return lock();
    }
    // Has to come before the move, as it still works on the changed model and list.
    gebaeude::recompute_derived_parts(work, items);
    out.model = std::move(work);
  }
  out.items = std::move(items);
  return lock();
}

std::string series_opening_label(const Item& item) {
  return referenzen::opening_label(item);
}

std::string format_mm(double metres) {
  return grundlage::text::decimal_comma(metres * 1000, 3, grundlage::text::Zeros::trim);
}

std::string format_opening_size(const Item& item) {
  return format_mm(opening_width(item)) + " × " + format_mm(item.height) + " / " + format_mm(item.sill);
}

std::string format_signed_decimal(double value, int decimals) {
  // Turns tiny remainders such as -3e-17 into a plain 0, so that an unchanged sum is not shown
  // with a minus sign.
  if (std::abs(value) < 1e-10) value = 0;
  return grundlage::text::decimal_comma(value, decimals, grundlage::text::Zeros::keep, true);
}

// No changed opening means that only the template was saved, since a commit needs one of the two.
std::string series_commit_report(std::size_t changed) {
  const std::string head = changed == 0   ? std::string("Vorlage gespeichert")
                           : changed == 1 ? std::string("Eine Öffnung geändert")
                                          : std::to_string(changed) + " Öffnungen geändert";
  return head + ". Strg+Z nimmt die Serie zurück.";
}

}  // namespace ortval::serie

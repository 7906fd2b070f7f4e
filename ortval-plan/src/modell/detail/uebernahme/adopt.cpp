/*
 * Turns a detail draft into a new item list and project, and words the lines that explain the
 * change. resolve_detail leads: it proves the draft against the present drawing, then works on
 * copies through wall thickness, stored record, house check, sibling windows, history note and
 * adoption record. Later steps read what earlier ones wrote, and a failure drops the copies. The
 * origin and consequence lists read nothing but the draft, so they can be made before anything is
 * adopted.
 */
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/belege/adoption.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

namespace ortval::detail {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using grundlage::fail;
using grundlage::text::decimal_comma;
using grundlage::text::shortest_comma;

std::string two_digits(std::uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", id);
  return buf;
}

float layer_total(const Spec& s) {
  return s.core + s.insulation + s.inside + s.outside;
}
bool is_wall_detail(const Basis& b) {
  return b.id == b.wall;
}

// Measures compare as numbers with a NaN always different; the materials by their choice.
bool parameter_differs(const Spec& a, const Spec& b, std::size_t p) {
  if (p == insulation_material_field) return a.wood != b.wood;
  if (p == core_material_field) return core_system(a) != core_system(b);
  const float x = detail_value_by_field(a, p), y = detail_value_by_field(b, p);
  return std::isnan(x) || std::isnan(y) || x != y;
}

std::string_view parameter_label(std::size_t p) {
  if (p == insulation_material_field) return insulation_material_label;
  if (p == core_material_field) return core_material_label;
  return detail_parameters.at(p).label;
}

bool has_item(const Items& items, std::uint32_t id) {
  return std::any_of(items.begin(), items.end(), [&](const Item& it) { return it.id == id; });
}

float floor_sum(const Spec& s) {
  return s.slab + s.screed + s.impact + s.finish;
}

void slab_lines(const DetailDraft& d, std::vector<std::string>& out) {
  const PlateContext& plate = *d.plate;
  const Spec &b = d.base, &c = d.current;
  // Compared field by field, not by sum: 10 mm more screed against 10 mm less impact insulation
  // still writes the area line, while the level lines stay out because the sum is unchanged.
  if (b.finish == c.finish && b.screed == c.screed && b.impact == c.impact && b.slab == c.slab) return;
  double area = std::abs(platte::polygon_signed_area(plate.outline));
  const stufen::Stair* arriving = nullptr;
  // Each stair that comes up from the storey below cuts its void out of the slab; the first of
  // them also supplies the step line.
  for (const stufen::Stair& s : plate.stairs)
    if (s.lower + 1 == plate.storey) {
      area -= bezug::stair_void_area(s);
      if (!arriving) arriving = &s;
    }
  // The storey's name is kept as it is written ("1. OG"); only the number takes the decimal comma.
  out.push_back("Ganze Platte " + gebaeude::storey_label(d.snapshot, plate.storey) + "   ·   " +
                decimal_comma(area, 2) + " m²");
  const double delta = (static_cast<double>(floor_sum(c)) - static_cast<double>(floor_sum(b))) / 1000.0;
  // The limit is in metres, so a change up to 0.001 mm counts as none; the negated test also
  // returns on NaN.
  if (!(std::abs(delta) > 1e-6)) return;
  // On storey 0 the finished floor keeps its level and the underside moves the other way: 20 mm
  // more build-up puts it 20 mm lower.
  if (plate.storey == 0) {
    out.push_back("Unterkante Bodenplatte   " + decimal_comma(-delta * 1000.0, 1, {}, true) + " mm");
    return;
  }
  if (arriving) {
    // The change is spread over all rises: 20 mm over 16 rises gives 1.25 mm each. At least one
    // rise is assumed, so a stair with none does not divide by zero.
    const double rises = std::max<double>(static_cast<double>(arriving->rises), 1.0);
    out.push_back("Treppe   ·   Steigung " + decimal_comma(delta * 1000.0 / rises, 2, {}, true) +
                  " mm je Stufe");
  }
  out.push_back("FFB " + bezug::format_level_m(plate.elevation) + " → " +
                bezug::format_level_m(plate.elevation + delta));
  out.push_back("Höhere Ebenen und Dach   " + decimal_comma(delta * 1000.0, 1, {}, true) + " mm");
}

}  // namespace

// The first storey list with the id wins. If none has it, the caller gets `items` back all the
// same and must expect a miss. The result is a reference, so the list behind it must stay alive
// and unchanged while it is used.
const Items& component_items(const projekt::Book& model, const Items& items, std::uint32_t id) {
  if (!model.house) return items;
  for (std::size_t n = 0; n < model.house->levels.size(); ++n)
    if (const Items* list = gebaeude::model_storey_items(model, items, n); list && has_item(*list, id))
      return *list;
  return items;
}

bool draft_still_valid(const DetailDraft& draft, const Items& items, const projekt::Book& model) {
  const std::uint32_t id = draft.basis.id;
  auto figures = gebaeude::wall_figures(component_items(model, items, id), id);
  if (!figures || !(*figures == draft.basis)) return false;
  return plate_context(model, id) == draft.plate;
}

std::string detail_value_text(const Spec& spec, std::size_t index) {
  if (index == insulation_material_field) return std::string(insulation_material_name(spec));
  if (index == core_material_field) return std::string(core_material_text(spec));
  return shortest_comma(detail_value_by_field(spec, index)) + (index == slope_field ? " °" : " mm");
}

// Tested from the latest influence back to the oldest, and the first hit wins. In an `ai` draft
// with 140 mm insulation as base and 160 suggested, 160 comes from the local model and 180 is a
// hand correction. Going back to 140 is one too, because the suggestion is compared before the
// base.
Provenance detail_parameter_origin(const DetailDraft& d, std::size_t p) {
  if (d.ai && d.suggested && parameter_differs(*d.suggested, d.current, p))
    return Provenance::hand_correction;
  if (parameter_differs(d.base, d.current, p))
    return d.ai ? Provenance::local_model : Provenance::direct_entry;
  // An unchanged value is traced to its record in the draft's snapshot, so later changes to the
  // project do not alter the answer.
  const bool wall_record = d.snapshot.walls.contains(d.basis.wall);
  if (p >= first_window_field && p <= last_window_field) {
    if (d.snapshot.windows.contains(d.basis.id)) return Provenance::window_detail;
    return wall_record ? Provenance::wall_template : Provenance::template_by_thickness;
  }
  if (p >= first_slab_field && p <= last_slab_field && d.plate) return Provenance::storey_plate;
  return wall_record ? Provenance::wall_detail : Provenance::template_by_thickness;
}

std::vector<std::string> list_detail_origins(const DetailDraft& d) {
  std::map<std::string, std::vector<std::string>> by_label;  // byte order of the labels
  for (std::size_t p = 0; p <= core_material_field; ++p) {
    if (is_wall_detail(d.basis) && p >= first_window_field && p <= last_window_field) continue;
    by_label[std::string(provenance_label(detail_parameter_origin(d, p)))].push_back(
        std::string(parameter_label(p)) + " " + detail_value_text(d.current, p));
  }
  std::vector<std::string> out;
  for (const auto& [label, lines] : by_label) {
    std::string line = label + "   ·   ";
    for (std::size_t i = 0; i < lines.size(); ++i) line += (i ? ", " : "") + lines[i];
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> list_detail_consequences(const DetailDraft& d) {
  std::vector<std::string> out = detail_ui::describe_spec_changes(d.base, d.current);
  if (d.plate) slab_lines(d, out);
  const float total = layer_total(d.current);
  if (std::abs(d.basis.thickness - total) > 0.01f) {
    // The drawn thickness with one place, the layer total as short as it reads back.
    out.push_back("Wand " + two_digits(d.basis.wall) + "   " + decimal_comma(d.basis.thickness, 1) + " → " +
                  shortest_comma(total) + " mm");
  }
  if (out.empty())
    out.push_back(std::string(is_wall_detail(d.basis) ? "W" : "F") + "-" + two_digits(d.basis.id) +
                  "   ·   Aufbau zuordnen");
  return out;
}

grundlage::Result<Adopted> resolve_detail(const DetailDraft& d, const Items& items,
                                          const projekt::Book& model) {
  const Basis& b = d.basis;
  const Spec& c = d.current;
  if (!d.error.empty()) return fail(d.error);
  if (!draft_still_valid(d, items, model))
    return fail("Bauteil oder Wandgruppe inzwischen geändert. Bitte neu erstellen.");
  if (auto fit = layout_detail_geometry(c, b); !fit) return std::unexpected(fit.error());
  // The edit below works on the active list, so the component must be in it; draft_still_valid
  // also accepts one found in a stored storey.
  if (!has_item(items, b.id)) return fail("Zum Prüfen bitte das zugehörige Geschoss öffnen.");

  Adopted out{items, gebaeude::clone_model(model)};
  const float total = layer_total(c);
  // The same limit as in the consequence line, so the note announces a new thickness just when the
  // wall is changed here. Layers of 10, 160, 175 and 10 mm against a drawn 365 mm set 0.355 m.
  if (std::abs(b.thickness - total) > 0.01f) {
    auto wall = std::find_if(out.items.begin(), out.items.end(), [&](const Item& it) {
      return it.id == b.wall && it.kind == Kind::wall;
    });
    if (wall == out.items.end()) return fail("Bezugswand fehlt.");
    Item edited = *wall;
    edited.thick = static_cast<double>(total) / 1000.0;
    // The wall goes in as an operation instead of being written in place, so the geometry that
    // depends on its thickness is updated with it. `wall` must not be used once the list is
    // replaced.
    auto changed = umformen::update_dependent_geometry(
        out.items, {kern::SetOp{edited}}, true, gebaeude::highest_item_id(out.model.house, out.items));
    if (!changed) return std::unexpected(changed.error());
    out.items = std::move(*changed);
  }
  // Stored before the window checks, which look their values up in this new model.
  store_detail_spec(out.model, b, c);
  if (out.model.house)
    if (auto ok = gebaeude::validate_house(*out.model.house, out.items); !ok)
      return std::unexpected(ok.error());

  const bool typed_wall = type_buildup_of(out.model.types, b.wall).has_value();
  for (const Item& member : b.members) {
    if (member.kind != Kind::window || member.id == b.id) continue;
    // A window with neither a record of its own nor a type on its wall is not checked. The others
    // are laid out again with figures from the new list, because a changed wall can break a window
    // that fitted before.
    if (!out.model.windows.contains(member.id) && !typed_wall) continue;
    auto figures = gebaeude::wall_figures(out.items, member.id);
    if (!figures) return fail("Fenster fehlt.");
    const Spec spec = lookup_detail_record(out.model, *figures);
    if (auto fit = layout_detail_geometry(spec, *figures); !fit)
      return fail("Fenster " + std::to_string(member.id) + " · " + fit.error().text);
  }

  Note note;
  const auto& history = out.model.history;
  // Counts on from the newest note, not from the list's length, so dropping old notes does not
  // reset the numbering. At the largest value it stays there instead of wrapping to 0.
  note.index = history.empty()                                                     ? 1
               : history.back().index == std::numeric_limits<std::uint64_t>::max() ? history.back().index
                                                                                   : history.back().index + 1;
  note.origin = list_detail_origins(d);
  note.id = b.id;
  note.wall = b.wall;
  note.changes = list_detail_consequences(d);
  note.request = d.request;
  note.reason = d.reason;
  note.check = d.check;
  note.ai = d.ai;
  note.edited = d.edited;
  note.source = b;
  note.after = c;
  // An answer adopted as it came keeps no copy apart from the draft: the draft is the model's proposal.
  const std::optional<Spec> proposal = d.suggested ? d.suggested
                                       : d.ai      ? std::optional<Spec>(c)
                                                   : std::nullopt;
  note.suggested = proposal;
  out.model.history.push_back(std::move(note));

  const gebaeude::AdoptionJob job{.basis = b, .automatic = d.ai, .proposal = proposal, .start = d.base};
  if (auto ok = gebaeude::record_detail_adoption(items, model, job, out.items, out.model); !ok)
    return std::unexpected(ok.error());
  // One note was added, so removing one keeps a list that was within the limit there: 250 notes
  // become 251 and the oldest goes.
  if (out.model.history.size() > max_history_notes) out.model.history.erase(out.model.history.begin());
  return out;
}

}  // namespace ortval::detail

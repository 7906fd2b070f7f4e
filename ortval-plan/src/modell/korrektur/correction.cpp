/*
 * Measures door widths and window sills against target sizes on every storey and builds a
 * corrected copy of the project for one chosen opening. A hint carries the storey index and item
 * id by which correct_opening finds the item again; the enlarged item then passes through the
 * dependent geometry, validation and derived parts before the proposal is returned. The caller's
 * model and working list are only read. The active storey is taken from the working list, so
 * lookups go through storey_items_of or walk_storeys. Item lengths are metres, targets
 * millimetres.
 */
#include "ortval-plan/src/modell/korrektur/correction.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/korrektur/layers.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

namespace ortval::korrektur {

namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using gebaeude::Pt;

double distance(Pt p, Pt q) {
  return std::hypot(q.x - p.x, q.y - p.y);
}

std::string trimmed_decimals(double v, int places) {
  return grundlage::text::decimal_comma(v, places, grundlage::text::Zeros::trim);
}

std::string signed_decimals(double v, int places) {
  return grundlage::text::decimal_comma(v, places, grundlage::text::Zeros::keep, true);
}

// Pads to at least two digits: 7 becomes "07", 123 stays "123".
std::string two_digits(std::uint32_t id) {
  std::string d = std::to_string(id);
  return d.size() < 2 ? "0" + d : d;
}

// Every storey's list in order: the working list for the active storey, the working list alone without a
// house.
template <class F>
void walk_storeys(const projekt::Book& model, const Items& working, F&& f) {
  // The lone list gets index 0, the only storey index correct_opening accepts without a house.
  if (!model.house) return f(std::size_t{0}, working);
  for (std::size_t n = 0; n < model.house->levels.size(); ++n)
    f(n, *gebaeude::storey_items_of(*model.house, working, n));
}

grundlage::Result<void> validate(const projekt::Book& model, const Items& working) {
  return model.house ? gebaeude::validate_house(*model.house, working) : kern::check_storey_items(working);
}

}  // namespace

std::string format_mm_text(double metres) {
  return trimmed_decimals(metres * 1000, 6);
}

// Takes millimetres, unlike format_mm_text, which takes metres.
std::string format_length_unit(std::uint64_t unit, double mm) {
  const buero::DisplayUnitForm u = buero::display_unit_form(buero::display_unit(unit));
  return trimmed_decimals(mm / u.divisor, 4) + " " + std::string(u.text);
}

// The form in which a house level holds its plan; correct_opening uses it to store a changed
// storey that is not the active one.
std::shared_ptr<const gebaeude::Doc> share_item_list(const Items& items) {
  return std::make_shared<const gebaeude::Doc>(gebaeude::Doc{items});
}

// Target 0 means doors, any other value windows; language 1 is Italian, any other value German.
// The result is all or nothing: one opening that cannot be measured makes the whole summary
// uncheckable.
TargetSummary opening_target_summary(const Items& working, const projekt::Book& model,
                                     const ausgabe::Meta& targets, std::uint64_t unit, int target,
                                     int language) {
  const bool doors = target == 0;
  const bool italian = language == 1;
  TargetSummary out;
  out.heading = doors ? (italian ? "Foro grezzo porta" : "Türrohöffnung")
                      : (italian ? "Davanzale da pavimento finito" : "Brüstung ab Fertigboden");
  const double goal = doors ? targets.door_mm : targets.sill_mm;
  std::size_t components = 0, at = 0;
  bool unchecked = goal == 0;
  walk_storeys(model, working, [&](std::size_t, const Items& items) {
    for (const Item& it : items) {
      if (it.kind != (doors ? Kind::door : Kind::window)) continue;
      ++components;
      const double mm = (doors ? distance(it.a, it.b) : it.sill) * 1000;
      // A NaN would fail both comparisons below and go missing from the counts, so it is caught
      // here.
      if (goal == 0 || !std::isfinite(mm) || mm < 0) {
        unchecked = true;
        continue;
      }
      // Tested before "below", so that rounding in metres * 1000 does not turn an exact hit into a
      // shortfall: 884.9999999 against 885 counts as at the target.
      if (std::abs(mm - goal) <= 1e-6) {
        ++at;
      } else if (mm < goal) {
        // Each shortfall is counted but only the first three get a line: five of them give below =
        // 5 and three lines.
        if (++out.below <= 3)
          out.lines.push_back(std::string(doors ? "T" : "F") + "-" + two_digits(it.id) + "   " +
                              format_length_unit(unit, mm) + " < " + format_length_unit(unit, goal));
      }
    }
  });
  // Also taken when there is no opening of this kind. Findings gathered so far are dropped, so no
  // partial figures go out.
  if (unchecked || components == 0) {
    out.counts = italian ? "Non verificabile · manca la misura o l'obiettivo."
                         : "Nicht prüfbar · Bezug oder Ziel fehlt.";
    out.lines.clear();
    out.below = 0;
    return out;
  }
  // Openings above the target appear only in the total: 12 components with 3 below and 2 at the
  // target leave 7 above.
  out.checkable = true;
  out.counts = std::to_string(components) + (italian ? " elementi · " : " Bauteile · ") +
               std::to_string(out.below) + (italian ? " sotto · " : " darunter · ") + std::to_string(at) +
               (italian ? " al limite" : " am Zielwert");
  return out;
}

std::vector<OpeningHint> opening_target_hints(const Items& working, const projekt::Book& model) {
  std::vector<OpeningHint> out;
  walk_storeys(model, working, [&](std::size_t n, const Items& items) {
    for (const Item& it : items) {
      const bool door = it.kind == Kind::door;
      if (!door && it.kind != Kind::window) continue;
      const double goal = door ? model.meta.door_mm : model.meta.sill_mm;
      const double mm = (door ? distance(it.a, it.b) : it.sill) * 1000;
      // A goal of zero or less switches the hint off for that kind of opening.
      if (goal > 0 && mm < goal - 1e-6)
        out.push_back({n,
                       it.id,
                       std::string(door ? "T-" : "F-") + two_digits(it.id) + " " + format_mm_text(mm / 1000) +
                           " mm < " + format_mm_text(goal / 1000) + " mm"});
    }
  });
  return out;
}

grundlage::Result<CorrectionProposal> correct_opening(const Items& working, const projekt::Book& model,
                                                      const OpeningHint& hint, std::uint32_t value_mm) {
  if (value_mm < 1 || value_mm > 5000)
    return grundlage::fail("Für die Korrektur ein Ziel von 1 bis 5000 mm wählen.");
  // Checked before the change as well, so that the second validation judges only what the
  // correction did.
  if (auto ok = validate(model, working); !ok) return std::unexpected(ok.error());
  const std::size_t active = projekt::active_storey(model);
  const Items* list = nullptr;
  if (model.house)
    list = gebaeude::storey_items_of(*model.house, working, hint.storey);
  else if (hint.storey == 0)
    list = &working;
  if (!list) return grundlage::fail("Das Geschoss des Hinweises fehlt.");
  auto found = std::find_if(list->begin(), list->end(), [&](const Item& i) { return i.id == hint.id; });
  if (found == list->end()) return grundlage::fail("Die Öffnung fehlt auf der angegebenen Ebene.");
  const Item old = *found;
  if (old.kind != Kind::door && old.kind != Kind::window)
    return grundlage::fail("Nur Türen und Fenster lassen sich hier korrigieren.");
  const bool door = old.kind == Kind::door;
  const double current = door ? distance(old.a, old.b) : old.sill;
  const double t = value_mm / 1000.0;
  // Corrections only enlarge: a target at or below the present size ends here, which keeps k
  // positive.
  if (t - current <= 1e-9) return grundlage::fail("Das aktuelle Maß erreicht das Ziel bereits.");
  Item corrected = old;
  std::string change;
  const std::string chosen = std::to_string(value_mm);
  if (door) {
    // Half the growth goes to each end, so the centre stays put: from 0.80 m to 0.90 m, k is 0.05
    // and both ends move 50 mm outwards along the door's direction.
    const double k = (t - current) / 2;
    const Pt u{(old.b.x - old.a.x) / current, (old.b.y - old.a.y) / current};
    corrected.a = {old.a.x - k * u.x, old.a.y - k * u.y};
    corrected.b = {old.b.x + k * u.x, old.b.y + k * u.y};
    change = "T-" + two_digits(old.id) + " · Rohöffnung " + format_mm_text(current) + " → " + chosen +
             " mm, je Laibung " + format_mm_text(k) + " mm nach außen";
  } else {
    // The head stays fixed and the height gives way: sill 0.80 and height 1.40 put it at 2.20, so
    // a sill of 0.90 leaves a height of 1.30. A target at or above the head would leave no height.
    const double head = old.sill + old.height;
    if (head <= t)
      return grundlage::fail("Die Brüstung muss unter dem Sturz bei " + format_mm_text(head) +
                             " mm bleiben.");
    corrected.sill = t;
    corrected.height = head - t;
    change = "F-" + two_digits(old.id) + " · Brüstung " + format_mm_text(old.sill) + " → " + chosen +
             " mm, Höhe " + format_mm_text(old.height) + " → " + format_mm_text(corrected.height) +
             " mm, Sturz unverändert bei " + format_mm_text(head) + " mm";
  }
  auto updated = umformen::update_dependent_geometry(
      *list, {kern::SetOp{corrected}}, true, gebaeude::highest_item_id(model.house, working));
  if (!updated) return std::unexpected(updated.error());
  // The update returns a list of its own, so the opening is looked up again by id.
  auto now = std::find_if(updated->begin(), updated->end(), [&](const Item& i) { return i.id == old.id; });
  if (now == updated->end()) return grundlage::fail("Öffnung fehlt.");
  // A sill correction must not shift the window in plan, so its ends are set back to the old ones.
  if (!door) {
    now->a = old.a;
    now->b = old.b;
  } else {
    // Keeps end a the one nearer the old a, since the wall check below runs from a to b.
    if (distance(old.a, now->b) < distance(old.a, now->a)) std::swap(now->a, now->b);
    // A wider door must stay within its host: any other wall body the door line runs into refuses it,
    // the first one along the line from end a.
    for (const kontrolle::CutWall& crossed : kontrolle::compute_section_cut(*updated, now->a, now->b).walls)
      if (crossed.wall != now->host)
        return grundlage::fail("Die breitere Tür trifft auf Wand W-" + two_digits(crossed.wall) + ".");
  }
  // Old opening area minus new, so a larger opening gives a negative net wall area: 0.80 to 0.90 m
  // wide at 2.10 m height is 1.68 - 1.89 = -0.21 m².
  const double old_w = distance(old.a, old.b), new_w = distance(now->a, now->b);
  const double area = old_w * old.height - new_w * now->height;
  const std::string net = signed_decimals(area, 4) + " m² · " + signed_decimals(area * old.thick, 4) + " m³";
  CorrectionProposal p;
  p.summary = gebaeude::storey_label(model, hint.storey) + " · " + change + ". W-" + two_digits(old.host) +
              " netto " + net;
  p.model = gebaeude::clone_model(model);
  // The changed list goes where its storey is read from: the active one into p.items, another into
  // its level's plan, with the working list passed on unchanged.
  if (hint.storey == active) {
    p.items = *updated;
  } else if (p.model.house) {
    p.model.house->levels[hint.storey].plan = share_item_list(*updated);
    p.items = working;
  } else {
    return grundlage::fail("Geschoss fehlt.");
  }
  if (auto ok = validate(p.model, p.items); !ok) return std::unexpected(ok.error());
  gebaeude::recompute_derived_parts(p.model, p.items);
  // Chosen by the same test as the storing above, so the layer check sees the corrected storey
  // after its derived parts were recomputed.
  const Items& holder = hint.storey == active ? p.items : p.model.house->levels[hint.storey].plan->items;
  if (auto ok = check_layer_thickness(holder, p.model, old); !ok) return std::unexpected(ok.error());
  return p;
}

}  // namespace ortval::korrektur

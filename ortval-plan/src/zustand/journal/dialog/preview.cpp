/*
 * Collects label and text pairs in a Preview, which the walkers fill one group at a time and which
 * cuts the list at the end. The walkers skip pairs that compare equal and turn the rest into
 * captions, with a dash for an absent side. They ask full() as they go, so a huge step stops early
 * instead of formatting lines that would be dropped. The caption functions are also public and
 * depend on nothing but their arguments.
 */
#include "ortval-plan/src/zustand/journal/dialog/preview.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"
#include "ortval-plan/src/zustand/schritte/sections.hpp"

namespace ortval::journal {
namespace {

namespace json = grundlage::json;

constexpr const char* dash = "—";
constexpr const char* arrow = "  →  ";

std::string fixed(double v, int decimals) {
  return grundlage::text::decimal_comma(v, decimals);
}

// Rounds to the nearest millimetre before formatting: 2.7496 m becomes 2750.
std::string whole_mm(double metres) {
  return fixed(std::round(metres * 1000.0), 0);
}

std::string shortest(float v) {
  return grundlage::text::shortest_comma(v);
}

// Callers with two present values come here after those compared unequal, so equal captions mean
// the difference lies in a field the caption leaves out. The text says so instead of showing an
// arrow between two identical captions.
std::string change_text(const std::string& before, const std::string& after) {
  if (before == after) return before + "  ·  weitere Felder geändert";
  return before + arrow + after;
}

class Preview {
 public:
  bool full() const { return out_.size() > max_preview_lines; }
  void add(std::string label, std::string text) { out_.push_back({std::move(label), std::move(text)}); }
  std::vector<PreviewEntry> finish() && {
    // A walker may add several lines after its last full() test, so the list can be longer than
    // 513 here. It is cut to 512 and the notice becomes entry 513.
    if (out_.size() > max_preview_lines) {
      out_.resize(max_preview_lines);
      out_.push_back({"Weitere Fachdaten",
                      "Die Vorschau zeigt die ersten 512 Feldänderungen. Die Rücknahme umfasst den "
                      "vollständigen Auftrag."});
    }
    return std::move(out_);
  }

 private:
  std::vector<PreviewEntry> out_;
};

void spec_changes(Preview& p, const std::vector<KeyedChange<std::uint32_t, detail::Spec>>& changes,
                  const char* name, bool build_up) {
  for (const auto& c : changes) {
    if (p.full()) return;
    const auto& [o, n] = c.values;
    if (!o && !n) continue;
    if (o && n && json::equal(*o, *n)) continue;
    std::string label = std::string(name) + "  #" + std::to_string(c.key);
    if (o && n) {
      // Two present specs get one line per described difference, all under the same label. If the
      // description finds nothing although the specs differ, the code falls through to the caption
      // line, so the change is not lost.
      auto lines = detail_ui::describe_spec_changes(*o, *n);
      if (!lines.empty()) {
        for (std::string& line : lines) p.add(label, std::move(line));
        continue;
      }
    }
    std::string before = o ? spec_caption(*o, build_up) : dash;
    std::string after = n ? spec_caption(*n, build_up) : dash;
    p.add(std::move(label), change_text(before, after));
  }
}

// Compares two maps in two passes: the first reports changed and removed keys, the second the
// added ones. Before {a, b} and after {b, c} with b unchanged gives a line for a, with a dash
// after the arrow, then one for c, with a dash before it. Lines follow key order within each pass.
template <class T, class Caption>
void walk_keyed(Preview& p, const std::map<std::string, T>& before, const std::map<std::string, T>& after,
                const std::string& prefix, Caption caption) {
  auto entry = [&](const std::string& key, const T* o, const T* n) {
    std::string a = o ? caption(*o) : dash;
    std::string b = n ? caption(*n) : dash;
    p.add(prefix + key, change_text(a, b));
  };
  for (const auto& [key, o] : before) {
    if (p.full()) return;
    auto f = after.find(key);
    if (f != after.end() && json::equal(o, f->second)) continue;
    entry(key, &o, f != after.end() ? &f->second : nullptr);
  }
  for (const auto& [key, n] : after) {
    if (p.full()) return;
    if (!before.contains(key)) entry(key, nullptr, &n);
  }
}

// A keyed change of a profile sketch, profile body or link: nothing when both sides are absent or equal,
// else one line by the pair's captions.
template <class T, class Caption>
void pair_changes(Preview& p, const std::vector<KeyedChange<std::string, T>>& changes, const char* label,
                  Caption caption) {
  for (const auto& c : changes) {
    if (p.full()) return;
    const auto& [o, n] = c.values;
    if (!o && !n) continue;
    if (o && n && json::equal(*o, *n)) continue;
    p.add(label, change_text(o ? caption(*o) : dash, n ? caption(*n) : dash));
  }
}

// Keyed by id, the bodies are compared regardless of their place in the list, so a mere reordering
// yields no lines.
std::map<std::string, baukoerper::Body> bodies_by_id(const std::vector<baukoerper::Body>& bodies) {
  std::map<std::string, baukoerper::Body> out;
  for (const auto& b : bodies) out.insert_or_assign(b.id, b);  // a repeated id keeps its last occurrence
  return out;
}

// Storeys are matched by position, not by identity: a storey inserted at the bottom also shows the
// ones above it as changed, since each position now holds another storey. The roof plate follows
// as a single line.
void house_changes(Preview& p, const Sides<std::optional<House>>& frames) {
  const auto& [o, n] = frames;
  // The longer side sets the count. storey_caption returns an empty text past the end of the
  // shorter one, which becomes the dash below.
  std::size_t count = std::max(o ? o->levels.size() : 0, n ? n->levels.size() : 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (p.full()) return;
    std::string a = o ? storey_caption(*o, i) : std::string();
    std::string b = n ? storey_caption(*n, i) : std::string();
    if (a == b) continue;
    p.add("Geschoss an Position " + std::to_string(i + 1),
          (a.empty() ? dash : a) + arrow + (b.empty() ? dash : b));
  }
  if (p.full()) return;
  // The frame exists on one side only, so the roof plate appears or disappears as a whole and the
  // missing side must not be read. In the branch after this, testing o is enough because both
  // sides are then present or both absent.
  if (o.has_value() != n.has_value()) {
    p.add("Dachplatte",
          o ? roof_plate_caption(o->roof) + arrow + dash
            : dash + std::string(arrow) + roof_plate_caption(n->roof));
  } else if (o && !json::equal(o->roof, n->roof)) {
    p.add("Dachplatte", change_text(roof_plate_caption(o->roof), roof_plate_caption(n->roof)));
  }
}

}  // namespace

std::string spec_caption(const detail::Spec& s, bool build_up) {
  if (!build_up)
    return "Rahmen " + shortest(s.frame) + " mm   ·   Rücksprung " + shortest(s.recess) + " mm   ·   Fuge " +
           shortest(s.gap) + " mm";
  using typen::aufbau::CoreSystem;
  std::string system = s.concrete ? "Stahlbeton" : "Mauerwerk";
  // An explicit system overrides the concrete flag; the flag decides only when none is set.
  if (s.system) switch (*s.system) {
      case CoreSystem::masonry:
        system = "Mauerwerk";
        break;
      case CoreSystem::reinforced:
        system = "Stahlbeton";
        break;
      case CoreSystem::clt:
        system = "Brettsperrholz";
        break;
      case CoreSystem::steel_frame:
        system = "Stahlständer";
        break;
      case CoreSystem::timber_composite:
        system = "Holz-Beton-Verbund";
        break;
    }
  // Added step by step in float, the type shortest() takes. Float sums depend on their order, so
  // regrouping the terms could change the last digits shown. Layers of 15, 20, 175 and 160 mm give
  // 370.
  float total = s.inside;
  total += s.outside;
  total += s.core;
  total += s.insulation;
  return system + " " + shortest(s.core) + " mm  ·  " + (s.wood ? "Holzfaser" : "Mineralwolle") + " " +
         shortest(s.insulation) + " mm  ·  gesamt " + shortest(total) + " mm";
}

// A rate without a unit price reads "offen" in place of the number, which keeps it distinct from a
// price of 0.
std::string rate_caption(const raeume::kosten::Rate& r) {
  std::string price = r.unit ? fixed(*r.unit, 2) : "offen";
  return price + " " + r.currency + "  ·  Grenzfläche " + fixed(r.threshold, 2) + " m²  ·  " + r.date +
         "  ·  " + r.source;
}

std::string building_body_caption(const baukoerper::Body& b) {
  double ring = std::abs(platte::polygon_signed_area(b.ring));
  double cuts = 0;
  for (const auto& c : b.cuts) cuts += (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y);
  // Ring and cuts are plan areas, and dividing by the cosine of the pitch in degrees gives the
  // area on the slope. A ring of 80 m² with one cut of 2 m² at 60° becomes 160 - 4 = 156 m². Both
  // must be scaled before the subtraction in the text.
  if (b.kind == baukoerper::BodyKind::roof) {
    double cos_pitch = std::cos(b.pitch * std::numbers::pi / 180.0);
    ring /= cos_pitch;
    cuts /= cos_pitch;
  }
  return "Versatz " + whole_mm(b.z) + " mm  ·  Dicke " + whole_mm(b.depth) + " mm  ·  Fläche " +
         fixed(ring - cuts, 3) + " m²  ·  " + std::to_string(b.cuts.size()) + " Aussparungen";
}

std::string roof_plate_caption(const gebaeude::Plate& roof) {
  // The absolute value makes the winding of the outline irrelevant. An outline of 10 m by 8 m with
  // a 0.2 m slab gives 16 m³.
  double volume = std::abs(platte::polygon_signed_area(roof.outline)) * roof.slab;
  return std::to_string(roof.outline.size()) + " Ecken  ·  " + whole_mm(roof.slab) + " mm  ·  " +
         fixed(volume, 3) + " m³";
}

std::string storey_caption(const House& frame, std::size_t n) {
  if (n >= frame.levels.size()) return {};
  const gebaeude::Floor& f = frame.levels[n];
  return gebaeude::datum_storey_name(frame.datum, n) + "   ·   OK FFB " +
         bezug::format_level_m(bezug::storey_elevation(frame, n)) + "   ·   lichte Höhe " +
         whole_mm(f.clear) + " mm   ·   Platte " + whole_mm(f.plate.slab) + " mm   ·   Aufbau " +
         whole_mm(f.plate.finish) + " mm";
}

// The call order fixes the order of the lines and so decides which ones survive the cut at 512:
// build-ups come before storeys, and sections come last.
std::vector<PreviewEntry> build_change_preview(const JournalStep& step) {
  Preview p;
  spec_changes(p, step.walls, "Wandaufbau", true);
  spec_changes(p, step.windows, "Fensteranschluss", false);
  pair_changes(p, step.sketches, "Profil", profil::skizze::describe_drawing);
  pair_changes(p, step.solids, "Profilkörper", profilbau::format_profile_body_caption);
  pair_changes(p, step.cuts, "Verschneidung", profilbau::format_link_summary);
  if (step.house && !p.full()) house_changes(p, *step.house);
  for (const SectionChange& c : step.section_changes) {
    if (p.full()) break;
    // Only costs and building bodies are walked entry by entry. A change in another section adds
    // no line here; step_categories still names it.
    if (c.kind == kind_costs) {
      walk_keyed(p,
                 std::get<kind_costs>(c.values[0].alternatives()).rates,
                 std::get<kind_costs>(c.values[1].alternatives()).rates,
                 "Preis  ·  ",
                 rate_caption);
    } else if (c.kind == kind_volumes) {
      walk_keyed(p,
                 bodies_by_id(std::get<kind_volumes>(c.values[0].alternatives()).bodies),
                 bodies_by_id(std::get<kind_volumes>(c.values[1].alternatives()).bodies),
                 "Baukörper  ·  ",
                 building_body_caption);
    }
  }
  return std::move(p).finish();
}

}  // namespace ortval::journal

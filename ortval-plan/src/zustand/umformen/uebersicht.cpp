/*
 * Turns a transform proposal and the order behind it into text lines for the panel, without
 * changing either. The body puts general notices first, then the change summary, then one block
 * per changed or new item with its state before and after. Item ids link these parts: copies leads
 * from a new id back to its source, and following marks items that change without being selected.
 */
#include "ortval-plan/src/zustand/umformen/uebersicht.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/zustand/umformen/eingabe.hpp"

namespace ortval::umformen {
namespace {

using enum LineTone;

double length_of(const Item& i) {
  return std::hypot(i.b.x - i.a.x, i.b.y - i.a.y);
}

std::string hash(std::uint32_t id) {
  return "#" + std::to_string(id);
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

std::string ends_line(const char* lead, const Item& i) {
  return std::string(lead) + "  " + format_point_m(i.a.x, i.a.y) + " → " + format_point_m(i.b.x, i.b.y) +
         " m";
}

void item_block(PanelLines& out, const TransformProposal& p, const Item& now, const Items& storey) {
  const TransformResult& r = p.preview;
  std::optional<std::uint32_t> source;
  // The map runs from old to new id, so the source of a copy is found by scanning the values.
  for (const auto& [old_id, new_id] : r.copies)
    if (new_id == now.id) source = old_id;
  std::string title = item_label(now);
  // Following wins over copying, so an item that is both is titled "folgt".
  if (r.following.contains(now.id))
    title += " · folgt";
  else if (source)
    title += " · neu aus " + hash(*source);
  out.push_back({title, LineTone::title});

  const Item* before = nullptr;
  // For a copy the earlier state is that of its source: if 41 was copied from 3, item 3 is looked
  // up. The storey list is searched only for copies missing from p.before. When nothing is found,
  // the "Bisher" line is left out.
  const std::uint32_t was = source.value_or(now.id);
  if (auto b = p.before.find(was); b != p.before.end()) {
    before = &b->second;
  } else if (source) {
    auto s = std::find_if(storey.begin(), storey.end(), [&](const Item& i) { return i.id == was; });
    if (s != storey.end()) before = &*s;
  }
  if (before) out.push_back({ends_line("Bisher", *before), secondary});
  out.push_back({ends_line("Danach", now), secondary});
  // For a circle the distance from a to b is the radius. Lights and air items get no length line.
  if (now.kind != Kind::light && now.kind != Kind::air)
    out.push_back({(now.kind == Kind::circle ? "Radius " : "Länge ") + format_mm(length_of(now)), secondary});
  if (now.kind == Kind::wall)
    out.push_back({"Stärke " + format_mm(now.thick) + " · Höhe " + format_mm(now.height), secondary});
  if (now.kind == Kind::door) {
    if (before) {
      const Pt q = door_open_point(*before);
      out.push_back({"Offen bisher  " + format_point_m(q.x, q.y) + " m", secondary});
    }
    const Pt q = door_open_point(now);
    out.push_back({"Band an A · offen bis " + format_point_m(q.x, q.y) + " m", secondary});
  }
}

}  // namespace

// Index 0 is the angle slot; every other slot takes a length.
const char* form_unit_hint(std::size_t index) {
  return index == 0 ? "Grad, gon oder rad. Positive Winkel drehen im Uhrzeigersinn."
                    : "Ohne Einheit in mm. Auch cm und m möglich.";
}

PanelLines change_summary_lines(const TransformResult& r) {
  PanelLines out;
  out.push_back({std::to_string(r.next.size()) + " Änderungen", heading});
  if (const std::size_t n = unlisted_followers(r))
    out.push_back({std::to_string(n) + " weitere Objekte folgen.", secondary});
  for (std::uint32_t wall : r.interrupted)
    out.push_back({"Anschluss an Wand " + hash(wall) + " bleibt am alten Ort.", error});
  for (const auto& [old_id, new_id] : r.copies) {
    auto made = r.next.find(new_id);
    // Copied openings are skipped here because the host lines below cover them.
    if (made != r.next.end() && is_opening(made->second.kind)) continue;
    out.push_back({hash(old_id) + " → neue Kopie " + hash(new_id), plain});
  }
  for (const HostChange& h : r.hosts) {
    // An opening whose wall stays the same gets a single wall number; one moved from wall 4 to 41
    // reads "Wand #4 → #41".
    std::string line = h.before == h.after
                           ? hash(h.opening) + " bleibt an Wand " + hash(h.after)
                           : hash(h.opening) + " · Wand " + hash(h.before) + " → " + hash(h.after);
    if (std::find(r.fixed.begin(), r.fixed.end(), h.opening) != r.fixed.end()) line += " · Lage fest";
    out.push_back({std::move(line), plain});
  }
  return out;
}

PanelLines order_assignment_lines(const TransformOrder& order) {
  // Indexed by slot, so the order must match the one read_positions fills, from 0 for the angle to
  // 7 for the distance.
  static constexpr const char* captions[] = {"Winkel", "X", "Y", "X2", "Y2", "ΔX", "ΔY", "Abstand"};
  PanelLines out{{order.model ? *order.model : "Maßauftrag", accent}, {order.text, secondary}};
  for (std::size_t slot = 0; slot < form_fields; ++slot) {
    const std::size_t n = order.positions[slot];
    // Positions are 1-based, so 0 means the slot is unused. The upper bound protects the access at
    // n - 1.
    if (n == 0 || n > order.measures.size()) continue;
    out.push_back(
        {std::string(captions[slot]) + " · Angabe " + std::to_string(n) + " → " + order.measures[n - 1],
         secondary});
  }
  return out;
}

bool holds_free_contours(const projekt::Book& model) {
  return std::any_of(model.volumes.bodies.begin(), model.volumes.bodies.end(), [](const baukoerper::Body& b) {
    return b.kind == baukoerper::BodyKind::slab || b.kind == baukoerper::BodyKind::roof;
  });
}

PanelLines review_head_lines(const TransformOperation& operation,
                             const std::optional<TransformOrder>& taken) {
  PanelLines out;
  const std::string described = describe_transform(operation);
  out.push_back({described, lead});
  if (taken) {
    // The earlier proposal is shown only when its description differs from the current one, so an
    // unchanged order adds no second line.
    if (const std::string was = describe_transform(taken->operation); was != described)
      out.push_back({"Zuvor vorgeschlagen · " + was, secondary});
  }
  return out;
}

PanelLines review_body_lines(const TransformProposal& p, const Items& storey, bool free_contours) {
  PanelLines out;
  if (p.rooms) out.push_back({"Raumbezüge werden aktualisiert. Das Raumbuch bitte prüfen.", secondary});
  if (p.network) out.push_back({"Verknüpfte Netzpunkte werden aktualisiert.", secondary});
  if (p.references) out.push_back({"Verweise auf Fachmodelle werden aktualisiert.", secondary});
  // Looks at everything in next, so copied walls and walls that merely follow also bring up the
  // slab and roof notice.
  const bool moves_wall = std::any_of(p.preview.next.begin(), p.preview.next.end(), [](const auto& e) {
    return e.second.kind == Kind::wall;
  });
  if (free_contours && moves_wall)
    out.push_back({"Platten und Dächer separat prüfen. Ihre Konturen ändern sich hier nicht.", secondary});
  PanelLines summary = change_summary_lines(p.preview);
  out.insert(out.end(), summary.begin(), summary.end());
  for (const auto& [id, now] : p.preview.next) item_block(out, p, now, storey);
  return out;
}

// Turns the vector from a to b by a quarter turn about a, so the open leaf keeps the door's width.
// With a at (0, 0) and b at (1000, 0) the result is (0, 1000), or (0, -1000) with back_swing.
Pt door_open_point(const Item& d) {
  const double s = d.back_swing ? -1 : 1;
  return {d.a.x - (d.b.y - d.a.y) * s, d.a.y + (d.b.x - d.a.x) * s};
}

}  // namespace ortval::umformen

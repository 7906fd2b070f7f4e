/*
 * Puts links, orders and results into German text, without drawing anything or changing what it is
 * given. The small formatters build on one another: an edge key is two face sources, and an order
 * or link summary joins the operation with the offset. link_result_rows sets a result against an
 * earlier one where there is one, and otherwise against the untouched targets.
 */
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"

namespace ortval::profilbau {
namespace {

using Kind = TextRow::Kind;
using Tone = TextRow::Tone;

TextRow row(Kind k, Tone t, std::string label, std::string value = {}) {
  return {k, t, std::move(label), std::move(value)};
}

// The same result as the table counts it: amounts, vertices, the faces' sources, edges and shells, all
// exactly; how a face is split into triangles does not count.
bool same_solid(const geometriekern::Solid& a, const geometriekern::Solid& b) {
  // Points and edges compare in their stored order, so the same shape with its vertices numbered
  // differently counts as changed.
  return a.volume == b.volume && a.area == b.area && a.points == b.points && a.edges == b.edges &&
         a.shells == b.shells &&
         std::ranges::equal(
             a.faces, b.faces, {}, &geometriekern::Facet::source, &geometriekern::Facet::source);
}

}  // namespace

std::string operation_name(profil::Operation op) {
  switch (op) {
    case profil::Operation::difference:
      return "Abziehen";
    case profil::Operation::union_:
      return "Vereinigen";
    case profil::Operation::intersection:
      return "Schnittmenge";
  }
  // Reached only by a value outside the three named operations.
  return {};
}

// Ring 0 is the outline and goes unmentioned, so a hole's ring number already counts from one;
// edges are stored from zero and shown from one. The tool's ring 2, edge 0 reads "Werkzeug · Loch
// 2 · Rand 1".
std::string format_edge_source(const geometriekern::Source& s) {
  std::string out = s.tool ? "Werkzeug · " : "Ziel · ";
  switch (s.surface.kind) {
    case geometriekern::SurfaceKind::Bottom:
      return out + "Unterseite";
    case geometriekern::SurfaceKind::Top:
      return out + "Oberseite";
    case geometriekern::SurfaceKind::Edge:
      break;
  }
  if (s.surface.ring > 0) out += "Loch " + std::to_string(s.surface.ring) + " · ";
  return out + "Rand " + std::to_string(std::uint64_t(s.surface.edge) + 1);
}

std::string format_edge_key(const geometriekern::EdgeKey& key) {
  std::string out = format_edge_source(key.pair[0]) + " × " + format_edge_source(key.pair[1]);
  // Piece 0 stays unmarked, and piece 1 is shown as "Teil 2".
  if (key.piece >= 1) out += " · Teil " + std::to_string(std::uint64_t(key.piece) + 1);
  return out;
}

// Five decimals of a metre are a hundredth of a millimetre; finer differences do not show.
std::string format_point_m(const std::array<double, 3>& p) {
  using profil::skizze::format_trimmed_decimal;
  return format_trimmed_decimal(p[0], 5) + " / " + format_trimmed_decimal(p[1], 5) + " / " +
         format_trimmed_decimal(p[2], 5) + " m";
}

std::string format_order_summary(const profil::Order& order) {
  return operation_name(order.operation) + " · Δ " + format_point_m(order.offset);
}

std::string format_link_summary(const profil::Link& link) {
  return link.name + " · " + operation_name(link.operation) + " · " + std::to_string(link.targets.size()) +
         " Zielkörper · Δ " + format_point_m(link.offset);
}

// The change counts from the target's own volume before the link, not from an earlier result as in
// link_result_rows.
std::string format_target_change_line(const TargetResult& t) {
  return t.storey + " · " + t.name + " · " + format_cubic_metres(t.volume_before) + " → " +
         format_cubic_metres(t.volume_after) + " · Änderung " +
         format_cubic_metres(t.volume_after - t.volume_before);
}

std::vector<TextRow> link_order_rows(const profil::Order& order) {
  std::vector<TextRow> rows{row(Kind::heading, Tone::plain, order.model ? *order.model : "Maßauftrag"),
                            row(Kind::note, Tone::muted, order.task),
                            row(Kind::emphasis, Tone::amber, format_order_summary(order))};
  for (const std::string& line : format_order_axis_lines(order))
    rows.push_back(row(Kind::note, Tone::muted, line));
  return rows;
}

std::vector<TextRow> link_result_rows(const LinkResult& result, const std::optional<LinkResult>& earlier) {
  // Matches by body key, not by position, since targets may have been added, removed or reordered
  // between the two results. The pointer refers into `earlier` and lives as long as that does.
  auto earlier_target = [&](const std::string& key) -> const TargetResult* {
    if (!earlier) return nullptr;
    const auto it = std::ranges::find(earlier->targets, key, &TargetResult::target);
    return it == earlier->targets.end() ? nullptr : &*it;
  };
  // Runs parallel to result.targets. A target of 10 m³ that the earlier result left at 8 and this
  // one leaves at 7 shows 8 → 7 and a change of -1. A target missing from the earlier result
  // starts from its own 10.
  std::vector<double> before;
  double sum_before = 0, sum_after = 0;
  for (const TargetResult& t : result.targets) {
    const TargetResult* e = earlier_target(t.target);
    before.push_back(e ? e->volume_after : t.volume_before);
    // The sums cover the targets alone; the tool's volume has its own line further down and is not
    // added.
    sum_before += before.back();
    sum_after += t.volume_after;
  }
  std::vector<TextRow> rows{
      row(Kind::value, Tone::brown, "Ziele vorher", format_cubic_metres(sum_before)),
      row(Kind::value, Tone::amber, "Ziele nachher", format_cubic_metres(sum_after)),
      row(Kind::value, Tone::brown, "Änderung", format_cubic_metres(sum_after - sum_before)),
  };
  // The remark in this loop covers a change that the volumes hide, such as an opening moved within
  // a slab: the solids differ, yet the volume agrees to within 1e-10 m³. It needs an earlier
  // result that holds the same target.
  for (std::size_t k = 0; k < result.targets.size(); ++k) {
    const TargetResult& t = result.targets[k];
    rows.push_back(row(Kind::space, Tone::plain, "4"));
    rows.push_back(row(Kind::heading, Tone::plain, t.storey + " · " + t.name));
    rows.push_back(row(Kind::note,
                       Tone::muted,
                       format_cubic_metres(before[k]) + " → " + format_cubic_metres(t.volume_after) +
                           " · Änderung " + format_cubic_metres(t.volume_after - before[k])));
    // A NaN anywhere makes two solids differ.
    if (const TargetResult* e = earlier_target(t.target);
        e && !same_solid(e->solid, t.solid) && std::abs(t.volume_after - before[k]) < 1e-10)
      rows.push_back(row(Kind::remark, Tone::amber, "Geometrie geändert · gleiche Menge"));
    rows.push_back(row(Kind::value, Tone::plain, "Überschneidung", format_cubic_metres(t.common_volume)));
    rows.push_back(row(Kind::value, Tone::plain, "Oberfläche", format_square_metres(t.solid.area)));
    // One shell is the normal case and gets no row. A target cut into two parts shows 2 in red.
    if (t.solid.shells != 1)
      rows.push_back(row(Kind::value, Tone::red, "Getrennte Hüllen", std::to_string(t.solid.shells)));
    rows.push_back(row(
        Kind::note, Tone::muted, t.target + " · " + std::to_string(t.solid.faces.size()) + " Flächenstücke"));
  }
  rows.push_back(row(Kind::space, Tone::plain, "6"));
  rows.push_back(row(Kind::heading, Tone::plain, "Werkzeug · " + result.tool_name));
  rows.push_back(row(Kind::note,
                     Tone::plain,
                     format_cubic_metres(result.tool_volume) + " · keine zusätzliche Materialposition"));
  rows.push_back(row(Kind::note, Tone::muted, result.tool));
  // The section on the tracked edge appears only if the link holds a reference, as the evaluation
  // fills `tracked` for no other link.
  if (result.tracked) {
    const auto& e = *result.tracked;
    rows.push_back(row(Kind::space, Tone::plain, "6"));
    rows.push_back(row(Kind::heading, Tone::plain, "Gemerkte Kante"));
    rows.push_back(row(Kind::note, Tone::plain, format_edge_key(e.key)));
    // The straight distance between both ends is the edge's length, since the solids come from
    // straight profile edges only.
    rows.push_back(
        row(Kind::value, Tone::amber, "Länge", format_metres(geometriekern::norm(e.end - e.start))));
    // A and B are the two ends of the edge here, not target and tool as in the OBJ groups.
    rows.push_back(row(Kind::note, Tone::plain, "A · " + format_point_m({e.start.x, e.start.y, e.start.z})));
    rows.push_back(row(Kind::note, Tone::plain, "B · " + format_point_m({e.end.x, e.end.y, e.end.z})));
  }
  return rows;
}

}  // namespace ortval::profilbau

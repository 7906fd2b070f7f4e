// The detail pane of the measurement control window: what was measured where, the verdict and why, the
// values behind it, and a sketch of the distance over the walls of its storey.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

namespace pieces = stuecke;

// The switch has no default branch, so a value outside the listed sources falls through to the
// empty text at the end instead of borrowing another source's label.
std::string detail_source_label(aufmass::Source source) {
  switch (source) {
    case aufmass::Source::tape:
      return "Bandmaß";
    case aufmass::Source::synthetic:
      return "Synthetische Referenz";
    case aufmass::Source::laser:
      return "Laserdistanz";
    case aufmass::Source::scan:
      return "Punktwolke";
    case aufmass::Source::photo:
      return "Foto";
    case aufmass::Source::video:
      return "Videobild";
    case aufmass::Source::mobile:
      return "Mobiles Aufmaß";
  }
  return {};
}

// True when the distance still hangs on an element of the plan. Only then do the coordinates in
// `current` count as project coordinates, which decides whether the sketch draws walls around them
// and which space the detail text names.
bool element_linked(const aufmass::kontrollstand::ControlEntry& row) {
  return std::holds_alternative<aufmass::Element>(row.observation.segment) &&
         row.status != aufmass::ControlStatus::reference_missing;
}

// The storey whose items hold the number (the working list for the active one), else the active storey.
std::size_t storey_holding(const app::Document& editor, std::uint32_t number) {
  // Storeys are searched from index 0 upwards and the first one that holds the number wins. A
  // storey without items is skipped.
  const std::size_t storeys = gebaeude::storey_count(editor.model);
  for (std::size_t n = 0; n < storeys; ++n)
    if (const gebaeude::Items* items = gebaeude::model_storey_items(editor.model, editor.items, n))
      if (std::any_of(items->begin(), items->end(), [&](const gebaeude::Item& i) { return i.id == number; }))
        return n;
  // No storey holds the number, so the sketch still gets a valid storey to label and draw.
  return projekt::active_storey(editor.model);
}

// Draws straight into the window's draw list. `row.current` is dereferenced without a check, so
// the caller must make sure it is set.
void draw_sketch(const aufmass::kontrollstand::ControlEntry& row, const app::Document& editor,
                 float pane_height) {
  const auto& [A, B] = *row.current;
  // The sketch takes 34 % of the pane height within 120 to 210 pixels: a pane of 500 gives 170,
  // one of 300 would give 102 and is raised to 120. The window body passes a height of 0, which
  // also ends at 120.
  const float width = std::max(ImGui::GetContentRegionAvail().x - 12, 60.f);
  const float height = std::clamp(0.34f * pane_height, 120.f, 210.f);
  const ImVec2 lo = ImGui::GetCursorScreenPos(), hi(lo.x + width, lo.y + height);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(lo, hi, look::col32(look::dark_ink), 5);
  // Draw list calls do not move the layout cursor. This invisible item reserves the area, so the
  // text that follows lands below the sketch.
  ImGui::InvisibleButton("##skizze", ImVec2(width, height));

  const double dx = B[0] - A[0], dy = B[1] - A[1], dz = B[2] - A[2], h = std::hypot(dx, dy);
  const bool linked = element_linked(row);
  // `u` and `v` are the coordinate indices shown across and down the sketch: 0 is X, 1 is Y, 2 is
  // Z.
  int u = 0, v = 1;  // plan: x right, y down
  bool section = false;
  std::string caption;
  std::size_t storey = 0;
  // A free distance is shown as a vertical section once its height difference exceeds 45 % of its
  // horizontal length. With dx = 2 and dy = 0 the limit is 0.9, so dz = 1 gives a section and dz =
  // 0.5 a plan. Linked rows stay in plan because the walls are drawn from X and Y only.
  if (!linked && std::abs(dz) > 0.45 * h) {
    section = true;
    // The section runs along the horizontal axis with the larger extent, so the line appears as
    // long as possible; equal extents take X.
    u = std::abs(dy) > std::abs(dx) ? 1 : 0;
    v = 2;
    caption = u == 1 ? "Messgruppe    ·    Schnitt Y–Z" : "Messgruppe    ·    Schnitt X–Z";
  } else if (!linked) {
    caption = "Messgruppe    ·    X–Y";
  } else {
    const auto id = std::get<aufmass::Element>(row.observation.segment).id;
    storey = storey_holding(editor, id);
    caption = gebaeude::storey_label(editor.model, storey) + "    ·    #" + std::to_string(id);
  }
  // The floor of 0.1 keeps the divisions below defined when both ends share a coordinate, as in a
  // line parallel to an axis.
  const double eu = std::max(std::abs(B[u] - A[u]), 0.1), ev = std::max(std::abs(B[v] - A[v]), 0.1);
  // Pixels per model unit: the tighter direction decides, after margins for caption, letters and
  // model value. In an area of 300 by 120, an extent of 4 by 0.1 gives min(62 / 0.1, 218 / 4) =
  // 54.5. The cap of 1800 stops very short distances from being blown up further.
  const double s = std::min({(height - 58) / ev, (width - 82) / eu, 1800.0});
  const double mu = (A[u] + B[u]) / 2, mv = (A[v] + B[v]) / 2;
  const ImVec2 c((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
  // Maps model coordinates so that the middle of the distance lands in the middle of the area.
  // Screen y grows downwards, so a section flips its vertical axis to keep greater heights on top.
  auto at = [&](double pu, double pv) {
    return ImVec2(c.x + float((pu - mu) * s),
                  section ? c.y - float((pv - mv) * s) : c.y + float((pv - mv) * s));
  };
  dl->PushClipRect(lo, hi, true);
  if (linked)
    if (const gebaeude::Items* items = gebaeude::model_storey_items(editor.model, editor.items, storey))
      for (const gebaeude::Item& wall : *items) {
        if (wall.kind != gebaeude::Kind::wall) continue;
        const ImVec2 p = at(wall.a.x, wall.a.y), q = at(wall.b.x, wall.b.y);
        // Skips walls whose bounding box lies wholly outside the area. Walls that cross its edge
        // are cut by the clip rectangle.
        if (std::max(p.x, q.x) < lo.x || std::min(p.x, q.x) > hi.x || std::max(p.y, q.y) < lo.y ||
            std::min(p.y, q.y) > hi.y)
          continue;
        // Wall thickness follows the scale but stays between 2 and 11 pixels, so thin walls remain
        // visible and thick ones do not bury the measured line.
        dl->AddLine(p, q, look::col32(look::check_wall), std::clamp(float(wall.thick * s), 2.f, 11.f));
      }
  const ImU32 line = is_open_row(row) ? look::col32(look::check_open) : look::col32(look::light_teal);
  const ImVec2 a = at(A[u], A[v]), b = at(B[u], B[v]);
  dl->AddLine(a, b, line, 2.4f);
  for (const ImVec2& p : {a, b}) {
    dl->AddCircleFilled(p, 4, line);
    dl->AddCircle(p, 5, look::col32(look::white), 0, 1);
  }
  // Both ends can fall on the same pixel position, for instance a vertical distance seen in plan.
  // The fallback direction then puts A to the left and B to the right instead of dividing by zero.
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  const ImVec2 dir = len > 0 ? ImVec2((b.x - a.x) / len, (b.y - a.y) / len) : ImVec2(1, 0);
  ImFont* semi = plattform::gui::fonts().semi;
  ImFont* font = semi ? semi : ImGui::GetFont();
  for (const auto& [p, sign, letter] : {std::tuple{a, -1.f, "A"}, std::tuple{b, 1.f, "B"}}) {
    const ImVec2 size = font->CalcTextSizeA(12, FLT_MAX, 0, letter);
    // Each letter is centred 16 pixels beyond its own end, along the line and away from the other
    // end, so it does not cover the distance.
    dl->AddText(font,
                12,
                ImVec2(p.x + sign * 16 * dir.x - size.x / 2, p.y + sign * 16 * dir.y - size.y / 2),
                look::col32(look::white),
                letter);
  }
  dl->AddText(font, 12, ImVec2(lo.x + 9, lo.y + 6), look::col32(look::white), caption.c_str());
  const std::string model = aufmass::kontrollstand::format_mm_or_dash(row.predicted);
  const ImVec2 ms = font->CalcTextSizeA(12, FLT_MAX, 0, model.c_str());
  dl->AddText(font, 12, ImVec2(hi.x - 9 - ms.x, hi.y - 6 - ms.y), line, model.c_str());
  dl->PopClipRect();
}

}  // namespace

std::string status_explanation(const aufmass::kontrollstand::ControlEntry& row) {
  return aufmass::kontrollstand::control_next_step(row);
}

// Without a row the pane keeps its place in the layout and shows a hint on what to do.
void control_detail_pane(const aufmass::kontrollstand::ControlEntry* row, const app::EditorState& editor,
                         float width, float height) {
  if (!row) {
    ImGui::BeginChild("##detail", ImVec2(width, height));
    pieces::add_hint_text("Kontrollmaß im Feldbuch ergänzen oder die Gruppe wechseln.");
    ImGui::EndChild();
    return;
  }
  // The observation id is part of the child's id, so ImGui keeps a separate scroll position for
  // each observation.
  ImGui::BeginChild(("##detail" + row->observation.id).c_str(), ImVec2(width, height));
  control_detail_view(*row, height, editor);
  ImGui::EndChild();
}

void control_detail_view(const aufmass::kontrollstand::ControlEntry& entry, float height,
                         const app::EditorState& editor) {
  const aufmass::kontrollstand::ControlEntry* row = &entry;
  const aufmass::SurveyObservation& o = row->observation;
  pieces::heading(o.location, 16);
  pieces::coloured_text(detail_source_label(o.source) + "    ·    " + o.evidence, 12, pieces::kSecondary);
  // This check is what draw_sketch relies on; without current end points the pane goes straight on
  // to the verdict.
  if (row->current) draw_sketch(*row, editor.document, height);
  ImGui::Dummy(ImVec2(0, 3));
  pieces::heading(
      row_status_word(*row) + "    ·    Δ " + aufmass::kontrollstand::format_mm_or_dash(row->error),
      15,
      is_open_row(*row) ? pieces::kWarning : pieces::kAccent);
  pieces::coloured_text(status_explanation(*row), 13, pieces::kInk);
  pieces::spaced_separator(6);
  pieces::coloured_text("Vor Ort oder Referenz    " +
                            aufmass::kontrollstand::format_mm_number(o.measured_mm) + " ± " +
                            aufmass::kontrollstand::format_mm_number(o.sigma_mm) + " mm",
                        12,
                        pieces::kSecondary);
  pieces::coloured_text(
      "Modell    " + aufmass::kontrollstand::format_mm_or_dash(row->predicted) + "    ·    " + o.id,
      12,
      pieces::kSecondary);
  if (o.verification) pieces::coloured_text("Vor-Ort-Vermerk    " + *o.verification, 12, pieces::kInk);
  if (o.sight) pieces::coloured_text(*o.sight, 12, pieces::kWarning);
  const auto* points = std::get_if<aufmass::Points>(&o.segment);
  if (row->current) {
    // Names the space of the coordinates below: project for linked rows, the group's own metres
    // for metric points and for elements whose reference is missing, image space for points that
    // still need a scale factor.
    const std::string space = element_linked(*row)          ? "Projekt in m"
                              : (!points || points->metric) ? "Messgruppe in m"
                                                            : "Bildraum vor Skalierung";
    const auto& [A, B] = *row->current;
    pieces::coloured_text(space + "    ·    " + o.frame + "\nA    " +
                              aufmass::kontrollstand::format_point_m(A[0], A[1], A[2]) + "\nB    " +
                              aufmass::kontrollstand::format_point_m(B[0], B[1], B[2]),
                          12,
                          pieces::kSecondary);
  }
  if (const auto* e = std::get_if<aufmass::Element>(&o.segment)) {
    // For a moved element the stored position is shown next to the current one. It holds integers
    // in millionths of a metre, so 2500000 reads as 2.5; the order is A x, A y, B x, B y, and one
    // height at index 4 that both ends share.
    if (row->moved) {
      const auto& p = e->position;
      auto m = [](std::int64_t v) { return double(v) / 1'000'000; };
      pieces::coloured_text("Ursprüngliche Lage in m\nA    " +
                                aufmass::kontrollstand::format_point_m(m(p[0]), m(p[1]), m(p[4])) +
                                "\nB    " + aufmass::kontrollstand::format_point_m(m(p[2]), m(p[3]), m(p[4])),
                            12,
                            pieces::kWarning);
    }
  } else if (points && !points->metric) {
    // Only points without metric coordinates need a scale factor, and the word stays when none
    // could be determined for the row.
    std::string factor = "fehlt";
    if (row->factor) factor = grundlage::text::decimal_comma(*row->factor, 7);
    pieces::coloured_text("Maßstab    " + factor, 12, pieces::kSecondary);
  }
}

}  // namespace ortval::aufnahme

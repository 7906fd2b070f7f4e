/*
 * Shows one solver run, with hygro_step as the shared pointer into its frames: the key figures and
 * the field views read the frame it names, while the water chart can move it. The step is clamped
 * first, then come figures, tabs and the chosen view, and the frame strip is pinned to the lower
 * edge. Grid data come from the run's own stored project, not from the open one, so an archived
 * run keeps its own geometry.
 */
#include "ortval-study/src/ui/pages/hygro_view.hpp"

#include <algorithm>
#include <cstdio>

#include "Grundlage/dates/date_time.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/ui/plots/field_map.hpp"
#include "ortval-study/src/ui/plots/series_chart.hpp"
#include "ortval-study/src/ui/plots/time_strip.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/volume/volume_view.hpp"

namespace studie::ui {

namespace json = grundlage::json;

namespace {

// Splits seconds into a calendar day and an hour. Plain division rounds towards zero, so negative
// times are rounded down by hand: −1 gives day −1 and hour 23, and −86400 gives day −1 and hour 0.
// The hour thus stays within 0 to 23.
void civil(const records::UtcTime& t, int& y, int& mo, int& d, int& h) {
  const std::int64_t days = t.seconds >= 0 ? t.seconds / 86400 : -((-t.seconds + 86399) / 86400);
  grundlage::dates::civil_from_days(days, y, mo, d);
  h = static_cast<int>((t.seconds - days * 86400) / 3600);
}

// Reads axis i from the stored project's JSON. A missing key, a wrong type or an index past the
// list gives an empty vector instead of an error.
std::vector<double> axis_nodes(const json::Value& project, std::size_t i) {
  std::vector<double> out;
  const auto* obj = project.get<json::Object>();
  // With a null obj the iterator is only a placeholder; the next line tests obj first and never
  // compares it.
  const auto it = obj ? obj->find("axes") : json::Object::const_iterator{};
  if (!obj || it == obj->end()) return out;
  const auto* axes = it->second.get<json::Array>();
  if (!axes || i >= axes->size()) return out;
  if (const auto* a = (*axes)[i].get<json::Array>())
    for (const json::Value& v : *a) {
      // A JSON number may be held as floating point, unsigned or signed, so all three are tried.
      // Anything else becomes 0 and still takes a place, which keeps the later nodes at their
      // index.
      if (const double* d = v.get<double>())
        out.push_back(*d);
      else if (const auto* u = v.get<std::uint64_t>())
        out.push_back(static_cast<double>(*u));
      else if (const auto* n = v.get<std::int64_t>())
        out.push_back(static_cast<double>(*n));
      else
        out.push_back(0);
    }
  return out;
}

}  // namespace

// Minutes are dropped, not rounded: 13:59 still reads 13 h.
std::string frame_time_text(const records::UtcTime& t) {
  int y = 0, mo = 0, d = 0, h = 0;
  civil(t, y, mo, d, h);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d · %02d h", d, mo, y, h);
  return buf;
}

void show_hygro_view(study::StudyState& s, const records::Run& run, ImVec2 min, ImVec2 size) {
  const records::Outcome& o = run.result;
  // Has to come before the clamp, where size() − 1 would wrap round for an empty list.
  if (o.frames.empty()) return;
  const bool it = s.study.lang == records::Lang::it;
  // Written back to the state, since the step may stem from a longer run shown before.
  s.hygro_step = std::min<std::uint64_t>(s.hygro_step, o.frames.size() - 1);
  const records::Frame& f = o.frames[s.hygro_step];
  const auto cells = model::grid_cells_from_axes(o.project);
  ImGui::Spacing();
  ImVec2 at = ImGui::GetCursorScreenPos();
  // The lower edge is measured from min and not from the cursor, which may already stand below it.
  const float right = at.x + std::min(size.x, 900.f), bottom = min.y + size.y;
  at.y = show_key_figure_strip(
      at,
      ImVec2(right, bottom),
      {{s.show_archived_result ? (it ? "Archivio · UTC" : "Archiv · UTC") : (it ? "Ora · UTC" : "Zeit · UTC"),
        frame_time_text(f.time)},
       {it ? "Acqua nell’elemento" : "Wasser im Bauteil", format_value_unit(f.water_kg, 4, "kg")},
       {it ? "Griglia" : "Raster",
        std::to_string(cells[0]) + " × " + std::to_string(cells[1]) + " × " + std::to_string(cells[2])}});
  // Only the local copy is limited to the four tabs; the state changes on a click alone.
  std::size_t tab = std::min<std::size_t>(s.quantity_tab, 3);
  if (show_segment_tabs(at,
                        ImVec2(at.x + std::clamp(right - at.x, 0.f, 740.f), at.y + 37),
                        "field",
                        {it ? "Temperatura" : "Temperatur",
                         it ? "Umidità relativa" : "Relative Feuchte",
                         it ? "Contenuto d’acqua" : "Wassergehalt",
                         it ? "Andamento" : "Verlauf"},
                        tab))
    s.quantity_tab = std::uint8_t(tab);
  at.y += 50;
  // Keeps the strip's 37 and a gap of 12 free.
  const float view_bottom = bottom - 49;
  // Below a height of 120 the chart or field is left out, while figures, tabs and strip remain.
  if (view_bottom - at.y >= 120) {
    if (tab == 3) {
      std::vector<double> water;
      // One value per frame, in frame order, so a picked point is at once the new hygro_step. The
      // frame f was chosen earlier, so the figures above follow with the next draw.
      for (const records::Frame& fr : o.frames) water.push_back(fr.water_kg);
      const std::vector<std::string> labels = frame_labels(o.frames);
      if (auto picked = show_series_chart(at,
                                          ImVec2(right, view_bottom),
                                          it,
                                          it ? "Massa d’acqua nell’elemento" : "Wassermasse im Bauteil",
                                          "kg",
                                          {{"Σ", water, accent}},
                                          labels,
                                          s.hygro_step,
                                          false,
                                          "water"))
        s.hygro_step = *picked;
    } else {
      const std::array<std::vector<double>, 3> nodes{
          axis_nodes(o.project, 0), axis_nodes(o.project, 1), axis_nodes(o.project, 2)};
      const char* units[] = {"°C", "%", "kg/m³"};
      const int decimals[] = {1, 1, 2};
      const char* title = s.show_archived_result
                              ? (it ? "Archivio · separato dal progetto" : "Archiv · getrennt vom Projekt")
                              : (it ? "Elemento" : "Bauteil");
      // Plane 3 stands for the volume; other values go to grid_field_slice as the cutting plane.
      if (s.view_plane == 3) {
        // The volume view clamps its layer itself: an unchosen one shows the whole box.
        std::optional<VolumeHover> hover;
        paint_hygro_volume(at,
                           ImVec2(right, view_bottom),
                           nodes,
                           f,
                           s.slice,
                           s.selected_cell,
                           hover,
                           s.volume_yaw,
                           title,
                           units[tab],
                           decimals[tab],
                           int(tab));
      } else {
        // Looks up a cell by its running index j and returns nothing for a cell the frame has no
        // field for. Tab 3 was handled above, so the last case is the water content of tab 2.
        const auto value = [&](std::size_t j) -> std::optional<double> {
          if (j >= f.fields.size() || !f.fields[j]) return std::nullopt;
          const records::Field& c = *f.fields[j];
          return tab == 0 ? c.t : tab == 1 ? c.rh : c.water;
        };
        FieldSlice section = grid_field_slice(nodes, value, s.view_plane, s.slice, s.selected_cell);
        // A section without columns or rows is not drawn.
        if (section.columns > 0 && section.rows > 0)
          show_field_slice(at,
                           ImVec2(right, view_bottom),
                           it,
                           std::move(section),
                           s.slice,
                           s.selected_cell,
                           title,
                           units[tab],
                           decimals[tab],
                           s.show_isolines);
      }
    }
  }
  // Placed from the lower edge, so the strip does not move when the view above it is left out.
  ImGui::SetCursorScreenPos(ImVec2(min.x, bottom - 37));
  ImGui::BeginChild("frame", ImVec2(std::min(size.x, 900.f), 37), false, ImGuiWindowFlags_NoScrollbar);
  show_frame_strip(s.hygro_step, o.frames);
  ImGui::EndChild();
}

}  // namespace studie::ui

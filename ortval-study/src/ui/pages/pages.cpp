/*
 * Builds the work area each frame: heading, variant switch, then the selected page inside a child
 * window. Control runs from show_work_area through show_analysis_page to draw_page, which picks
 * the page function; pages without one of their own end in show_run_setup, which looks up the
 * current result record and shows either its view or what is still pending. StudyState is passed
 * by reference throughout, so a click on a variant, layer or plane changes the state that later
 * calls in the same frame read. The small queries on icons, readiness and headings only read it.
 */
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/pages/evaluation_pages.hpp"

#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "Grundlage/text/plain_text.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/pages/acoustics_view.hpp"
#include "ortval-study/src/ui/pages/building_pages.hpp"
#include "ortval-study/src/ui/pages/daylight_view.hpp"
#include "ortval-study/src/ui/pages/energy_view.hpp"
#include "ortval-study/src/ui/pages/hygro_view.hpp"
#include "ortval-study/src/ui/pages/layer_page.hpp"
#include "ortval-study/src/ui/pages/layer_profile.hpp"
#include "ortval-study/src/ui/pages/site_page.hpp"
#include "ortval-study/src/ui/pages/wall_bands.hpp"
#include "ortval-study/src/ui/pages/weather_page.hpp"
#include "ortval-study/src/ui/plots/field_map.hpp"
#include "ortval-study/src/ui/plots/series_chart.hpp"
#include "ortval-study/src/ui/plots/time_strip.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/ui/volume/volume_view.hpp"

namespace studie::ui {

namespace {

using study::StudyPage;
using study::StudyState;

records::Lang lang_of(const StudyState& s) {
  return s.study.lang;
}

// Null when the selected index lies beyond the list, for example in a project without variants, so
// callers test it before use. The pointer leads into the project's own vector and must not be kept
// across a change to that list.
const records::Case* active_case(const StudyState& s) {
  const auto& cases = s.study.project.cases;
  return s.study.selected < cases.size() ? &cases[s.study.selected] : nullptr;
}

// Two or more columns with a header row.
bool begin_table(const char* id, std::initializer_list<const char*> header) {
  // ImGui wants EndTable only after a successful BeginTable, so a caller that gets false has to
  // leave without closing the table.
  if (!ImGui::BeginTable(
          id,
          int(header.size()),
          ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp))
    return false;
  for (const char* h : header) ImGui::TableSetupColumn(h);
  ImGui::TableHeadersRow();
  return true;
}

// Passing the end pointer lets a string_view without a terminating zero be printed, and a percent
// sign in the text is not taken as a format.
void cell(std::string_view text) {
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// The key values of the active variant whose topic is in the list, beside variant A's where it differs.
void show_value_rows(const StudyState& s, std::span<const std::uint64_t> topics, const char* id) {
  const auto lang = lang_of(s);
  const auto rows = report::report_values(s.study, s.study.selected, lang);
  // Variant A is index 0 and has nothing to be compared with, so its third column keeps an empty
  // heading and empty cells.
  const bool compare = s.study.selected != 0 && !s.study.project.cases.empty();
  const auto base = compare ? report::report_values(s.study, 0, lang) : rows;
  const bool it = lang == records::Lang::it;
  if (!begin_table(id, {it ? "Grandezza" : "Größe", it ? "Valore" : "Wert", compare ? "Δ A" : ""})) return;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // An empty topic list stands for every row that has a subject; rows without a subject are left
    // out in both cases.
    bool wanted = topics.empty()
                      ? r.subject.has_value()
                      : r.subject && std::find(topics.begin(), topics.end(), *r.subject) != topics.end();
    if (!wanted) continue;
    ImGui::TableNextRow();
    cell(r.name);
    cell(format_value_unit(r.value, int(r.precision), r.unit));
    // The two variants' rows are paired by position, so the comparison relies on report_values
    // listing them in the same order for both. The index test covers a shorter list for A.
    std::optional<double> d =
        compare && i < base.size() ? report::row_delta(s.study, s.study.selected, r, base[i]) : std::nullopt;
    cell(d ? format_value_unit(*d, int(r.precision), r.unit) : "");
  }
  ImGui::EndTable();
}

// The heat-bridge view: ψ, χ and the lowest inner surface temperature, the plane tabs and the field cut
// along the plane; the inspector picks the quantity and the slice.
void show_bridge_section(StudyState& s, const records::Bridge& bridge, ImVec2 min, ImVec2 size) {
  const records::Case* c = active_case(s);
  if (!c) return;
  const bool it = italian(s);
  ImGui::Spacing();
  ImVec2 at = ImGui::GetCursorScreenPos();
  const float right = at.x + std::min(size.x, 900.f), bottom = min.y + size.y;
  // The strip hands back the height at which the next element starts, so the tabs follow it
  // whatever height it took.
  at.y = show_key_figure_strip(
      at,
      ImVec2(right, bottom),
      {{"ψ", format_value_unit(bridge.psi, 4, "W/(mK)")},
       {"χ", bridge.chi ? format_value_unit(*bridge.chi, 4, "W/K") : "–"},
       {it ? "Interno · Minimo" : "Innen · Minimum", format_value_unit(bridge.field.surface_min, 2, "°C")}});
  std::size_t plane = std::min<std::size_t>(s.view_plane, 3);
  if (show_segment_tabs(at,
                        ImVec2(at.x + std::clamp(right - at.x, 0.f, 740.f), at.y + 37),
                        "plane",
                        {"XY", "XZ", "YZ", "3D"},
                        plane)) {
    // A slice number counts along the axis across the current plane, so it is dropped when the
    // plane changes. The new plane is already in the state when the view below reads it, so the
    // switch shows in the same frame.
    s.view_plane = std::uint8_t(plane);
    s.slice = study::no_index;
  }
  at.y += 50;
  // One index selects title, unit and decimals, so the three arrays must keep the same order: 0
  // temperature, 1 conductivity, 2 heat flow. Limiting it to 2 keeps the lookups in range.
  const std::size_t q = std::min<std::size_t>(s.quantity_tab, 2);
  const char* titles[] = {it ? "Temperatura nel nodo" : "Temperatur im Anschluss",
                          it ? "Conduttività termica" : "Wärmeleitfähigkeit",
                          it ? "Flusso termico verso l’esterno" : "Wärmestromdichte nach außen"};
  const char* units[] = {"°C", "W/(mK)", "W/m²"};
  const int decimals[] = {1, 3, 1};
  // Below 160 px of remaining height the figures and tabs stand alone.
  if (bottom - at.y < 160) return;
  // Tab 3 is the volume view, which takes the yaw angle from the state and returns early; the
  // other tabs are plane sections, where isolines are drawn for the temperature alone.
  if (s.view_plane == 3) {
    std::optional<VolumeHover> hover;
    paint_field_volume(at,
                       ImVec2(right, bottom - 4),
                       bridge.field,
                       c->fabric,
                       s.slice,
                       s.selected_cell,
                       hover,
                       s.volume_yaw,
                       titles[q],
                       units[q],
                       decimals[q],
                       int(q));
    return;
  }
  show_field_section(at,
                     ImVec2(right, bottom - 4),
                     it,
                     bridge.field,
                     c->fabric,
                     BridgeQuantity(q),
                     std::min<int>(s.view_plane, 2),
                     s.slice,
                     s.selected_cell,
                     titles[q],
                     units[q],
                     decimals[q],
                     s.show_isolines && q == 0);
}

namespace {

// The external hygrothermal run before there is a result to show: the figures that fix it, the build-up it
// runs on and how it is started.
void show_hygro_setup(StudyState& s, ImVec2 min, ImVec2 size) {
  const records::Case* c = active_case(s);
  if (!c) return;
  const records::Moisture& m = c->moisture;
  const ImVec2 max(min.x + size.x, min.y + size.y);
  // A two-dimensional run is shown with a depth of one cell whatever nz holds: 40 by 20 cells read
  // 40 × 20 × 1.
  const std::string grid =
      std::to_string(m.nx) + " × " + std::to_string(m.ny) + " × " + std::to_string(m.three_d ? m.nz : 1);
  const float top = show_key_figure_strip(
      min,
      max,
      {{std::string(pick(s, "Rechenzeitraum", "Periodo")), std::to_string(m.hours) + " h"},
       {std::string(pick(s, "Zielraster", "Griglia richiesta")), grid},
       {std::string(pick(s, "Zeitschritt bis", "Passo massimo")), format_value_unit(m.step_min, 1, "min")}});
  // The bottom 109 px are kept for the 97 px note and a 12 px gap. In a low area the lower edge is
  // held at `top`, so the rect never turns over and the profile stops after its heading. No
  // temperatures are passed, as there is no result yet.
  show_layer_profile(ImVec2(min.x, top),
                     ImVec2(max.x, std::max(top, max.y - 109)),
                     c->fabric,
                     italian(s),
                     s.selected_layer,
                     nullptr);
  ImGui::SetCursorScreenPos(ImVec2(min.x, max.y - 97));
  // ImGui reads a child width of 0 as the remaining space, hence the minimum of 1.
  ImGui::BeginChild("hint", ImVec2(std::max(size.x, 1.f), 97), false, ImGuiWindowFlags_NoScrollbar);
  // A weather problem replaces the start hint, since it has to be settled first.
  if (auto weather = check_weather_ready(s.study))
    note_card(*weather, true);
  else
    note_card(pick(s,
                   "Der lokale Solver startet erst mit „Testlauf starten“. Wärme und Feuchte werden aus den "
                   "Materialkurven und dem gewählten Wetter berechnet.",
                   "Il solutore locale si avvia con «Avvia prova». Calcola calore e umidità con le curve dei "
                   "materiali e i dati climatici selezionati."),
              false);
  ImGui::EndChild();
}

}  // namespace

// Decides in this order: the archived run on the moisture page, the moisture set-up, the empty
// state with its reason, and then the view that fits the type of the record. From that point on
// `r` is not null.
void show_run_setup(StudyState& s, ImVec2 min, ImVec2 size) {
  const auto kind = study::page_kind(s.page);
  const records::Output* r = kind ? study::current_record_for_selection(s.study, *kind) : nullptr;
  // An archive opened beside the project is shown in place of the project's run; asked for without one, the
  // run set-up stands in.
  if (s.page == StudyPage::hygro && s.show_archived_result) {
    // While the archive flag is set, the project's own run is not shown even if there is a current
    // one.
    if (s.archived_run)
      show_hygro_view(s, *s.archived_run, min, size);
    else
      show_hygro_setup(s, min, size);
    return;
  }
  if (!r && s.page == StudyPage::hygro) {
    show_hygro_setup(s, min, size);
    return;
  }
  if (!r) {
    show_empty_state(min,
                     ImVec2(min.x + size.x, min.y + size.y),
                     page_icon(s.page),
                     pick(s, "Berechnung ausstehend", "Calcolo in attesa"),
                     pending_reason(s));
    return;
  }
  std::vector<std::uint64_t> topics;
  // Subject numbers of the value rows that belong to the page; they have to agree with the
  // subjects report_values assigns. The air page, for example, lists subjects 4 and 5.
  switch (s.page) {
    case StudyPage::heat:
      topics = {0};
      break;
    case StudyPage::bridge:
      topics = {1};
      break;
    case StudyPage::hygro:
      topics = {2};
      break;
    case StudyPage::energy:
      topics = {3};
      break;
    case StudyPage::air:
      topics = {4, 5};
      break;
    case StudyPage::light:
      topics = {6};
      break;
    default:
      topics = {7, 8, 9, 10, 11, 12};
      break;
  }
  // Sound, light and energy records have views that take the whole area, at most 900 px wide, and
  // return before the value table is drawn.
  if (const auto* sound = std::get_if<records::Sound>(r)) {
    show_acoustics_view(s, *sound, min, ImVec2(min.x + std::min(size.x, 900.f), min.y + size.y));
    return;
  }
  if (const auto* light = std::get_if<records::Light>(r)) {
    show_daylight_view(s, *light, min, ImVec2(min.x + std::min(size.x, 900.f), min.y + size.y));
    return;
  }
  if (const auto* energy = std::get_if<records::Energy>(r)) {
    show_energy_view(s, *energy, min, ImVec2(min.x + std::min(size.x, 900.f), min.y + size.y));
    return;
  }
  // For the remaining records the table comes first; the heat-bridge section and the layer profile
  // read the cursor after it and so start underneath.
  show_value_rows(s, topics, "result");
  if (const auto* bridge = std::get_if<records::Bridge>(r)) show_bridge_section(s, *bridge, min, size);
  if (const auto* run = std::get_if<records::Run>(r)) show_hygro_view(s, *run, min, size);
  if (const auto* heat = std::get_if<records::Heat>(r))
    if (const records::Case* c = active_case(s)) {
      ImGui::Spacing();
      const ImVec2 at = ImGui::GetCursorScreenPos();
      // The profile gets at most 340 px and is left out when fewer than 160 remain. The result's
      // interface temperatures become the curve across the layers.
      const float bottom = std::min(min.y + size.y, at.y + 340);
      if (bottom - at.y >= 160)
        show_layer_profile(at,
                           ImVec2(at.x + std::min(size.x, 900.f), bottom - 4),
                           c->fabric,
                           italian(s),
                           s.selected_layer,
                           &heat->interfaces);
    }
}

}  // namespace

// The array is indexed by the enum's numeric value, so its order must follow StudyPage: a page
// inserted in the middle needs its icon at the same place, or the later pages show the wrong ones.
// A value past the end gives an empty name.
std::string_view page_icon(StudyPage page) {
  static constexpr const char* icons[] = {"Folder",
                                          "Layers",
                                          "book",
                                          "room",
                                          "globe",
                                          "insulation",
                                          "thermometer",
                                          "ChartSpline",
                                          "FlaskConical",
                                          "bolt",
                                          "wind",
                                          "sun",
                                          "LayoutGrid",
                                          "compare",
                                          "ClipboardList",
                                          "FileSpreadsheet",
                                          "FileText"};
  const auto i = std::size_t(page);
  return i < std::size(icons) ? icons[i] : "";
}

// The sense is easily misread: a text means the weather assignment fails its check, and nullopt
// means it is ready.
std::optional<std::string> check_weather_ready(const records::Study& s) {
  if (auto ok = model::check_weather_assignment(s.project); !ok) return ok.error().text;
  return std::nullopt;
}

// The first obstacle wins: no variant, then an invalid model, then the weather, which is checked
// here for the energy and air pages alone. If none applies, the general hint to start the
// calculation is returned.
std::string pending_reason(const StudyState& s) {
  const auto* c = active_case(s);
  if (!c) return "Keine Wand / Nessuna parete";
  if (auto ok = model::check_model_state(c->model); !ok) return ok.error().text;
  if (s.page == StudyPage::energy || s.page == StudyPage::air)
    if (auto w = check_weather_ready(s.study)) return *w;
  return std::string(
      pick(s,
           "Eingaben prüfen und die Berechnung starten. Nach einer Änderung bleiben frühere "
           "Ergebnisse aus der aktuellen Auswertung ausgeschlossen.",
           "Controllare i dati e avviare il calcolo. Dopo una modifica, i risultati precedenti "
           "sono esclusi dalla valutazione corrente."));
}

namespace {

// The page itself in the area from `area` on, `rest` wide and high.
void draw_page(StudyState& s, ImVec2 area, ImVec2 rest) {
  // A single component has no rooms: its model pages show the build-up, the room methods say what they need.
  if (s.study.project.component) {
    // Both inner cases return, so only pages that need no room model reach the general switch,
    // such as materials, heat or weather.
    switch (s.page) {
      case StudyPage::model:
      case StudyPage::parts:
        show_layer_page(s, area, rest);
        return;
      case StudyPage::energy:
      case StudyPage::air:
      case StudyPage::light:
      case StudyPage::sound:
      case StudyPage::rooms:
        show_empty_state(area,
                         ImVec2(area.x + rest.x, area.y + rest.y),
                         "Layers",
                         pick(s, "Einzelbauteil", "Elemento singolo"),
                         pick(s,
                              "Diese Untersuchung erfordert ein Raum- oder Gebäudemodell.",
                              "Questa analisi richiede il modello di un locale o edificio."));
        return;
      default:
        break;
    }
  }
  // Two calling conventions meet here: show_layer_page and show_run_setup take a width and height,
  // the other pages take the lower right corner. Mixing them up compiles, since both are ImVec2.
  // Pages not named, such as bridge, hygro and energy, go to the run view.
  switch (s.page) {
    case StudyPage::model:
      show_building_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::parts:
      show_parts_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::materials:
    case StudyPage::heat:
      show_layer_page(s, area, rest);
      break;
    case StudyPage::rooms:
      show_rooms_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::site:
      show_site_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::weather:
      show_weather_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::compare:
      show_compare_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::review:
      show_review_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::rules:
      show_rules_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    case StudyPage::report:
      show_report_page(s, area, ImVec2(area.x + rest.x, area.y + rest.y));
      break;
    default:
      show_run_setup(s, area, rest);
      break;
  }
}

}  // namespace

// The content height used when the page scrolls. One acoustics tab makes do with 376 px, so an
// area of 390 px gives it 390 and one of 300 px gives it 376; everything else is laid out at 500
// px.
float page_scroll_height(const StudyState& s, float page_height) {
  if (s.page == StudyPage::sound && s.acoustic_topic == 0 && s.view_tab == 3)
    return std::max(page_height, 376.f);
  return 500;
}

// With the margins of show_work_area the limit of 410 px is reached at a total height of 514: 20
// above, 66 for the heading and 18 below leave exactly 410, and a lower area scrolls.
bool page_needs_scroll_area(const StudyState& s, float page_height) {
  return page_height < 410 && s.page != StudyPage::model;
}

void show_page_scroll_area(StudyState& s, float page_height) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // The inner child is taller than the window around it, and that is what makes the outer one
  // scroll.
  const ImVec2 rest(std::max(avail.x - 6, 0.f), page_scroll_height(s, page_height));
  // The inner child gives up its own scrolling, so the mouse wheel reaches the outer window, which
  // holds the scroll position.
  ImGui::BeginChild(
      "scroll-content", rest, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // The cursor is read inside the child, so the page's coordinates move along with the scroll
  // offset.
  draw_page(s, ImGui::GetCursorScreenPos(), rest);
  ImGui::EndChild();
}

void show_analysis_page(StudyState& s, ImVec2 min, ImVec2 size) {
  // Each page keeps its own scroll position.
  child_ui_keyed(min, ImVec2(min.x + size.x, min.y + size.y), "work", std::size_t(s.page));
  // The width is pushed and popped within the same child window, because ImGui keeps this stack
  // per window; an early return in between would leave it unbalanced.
  ImGui::PushItemWidth(size.x);
  // A low work area scrolls over a taller page; the building page manages its own space.
  if (page_needs_scroll_area(s, size.y)) {
    show_page_scroll_area(s, size.y);
  } else {
    // Position and space are taken after the child has been opened and therefore describe its
    // inside, not the rect passed in.
    const ImVec2 area = ImGui::GetCursorScreenPos(), rest = ImGui::GetContentRegionAvail();
    draw_page(s, area, rest);
  }
  ImGui::PopItemWidth();
  ImGui::EndChild();
}

// Works out texts and measures without drawing, from the state and the area's size alone. An area
// of 600 by 700 gets a side margin of 18, a top margin of 30 and a title size of 25. Without a
// variant the name part stays empty.
WorkAreaHeading work_area_heading(const StudyState& s, float width, float height) {
  const bool it = study::italian(s);
  const records::Project& p = s.study.project;
  const records::Case* c = active_case(s);
  const std::string case_name = c ? c->name : std::string();
  WorkAreaHeading h;
  if (s.page == StudyPage::model) {
    h.title = p.name;
    const char* word =
        s.study.selected == 0 ? (it ? "REVISIONE" : "REVISION") : (it ? "PROPOSTA" : "ENTWURF");
    h.above = p.sheet + "    /    " + word + " " + case_name;
  } else {
    h.title = std::string(study::page_title(s.page, s.study.lang));
    h.above = grundlage::text::full_upper(p.name) + "    /    " + p.sheet + "    ·    " + case_name;
  }
  h.side = width < 640 ? 18 : 28;
  h.top = height < 680 ? 20 : 30;
  h.title_size = width >= 680 ? 30 : 25;
  // The limit of three variants must match the one in show_work_area, which swaps the two-part
  // switch for a list there; otherwise the reserved width belongs to the wrong control.
  h.control = p.cases.size() >= 3 ? 229 : it ? 205 : 178;
  return h;
}

void show_work_area(StudyState& s, ImVec2 min, ImVec2 size) {
  const bool it = study::italian(s);
  const float x0 = min.x, y0 = min.y, x1 = min.x + size.x, y1 = min.y + size.y;
  ImDrawList* painter = ImGui::GetWindowDrawList();
  // Painted first so that the heading and everything after it lies on top of the grid.
  if (s.page == StudyPage::model) paint_dot_grid(painter, min, size);
  const WorkAreaHeading h = work_area_heading(s, size.x, size.y);
  const float L = x0 + h.side, R = x1 - h.side, T = y0 + h.top;
  // The heading ends 16 px before the variant control but keeps at least 90 px. In a German
  // project with two variants and a width of 1000, 944 px lie between the margins and 750 remain
  // for the text.
  const float text_right = L + std::max(R - L - h.control - 16, 90.f);
  paint_text_line(painter, ImVec2(L, T - 5), ImVec2(text_right, T + 12), h.above, semi_font(), 11, muted);
  paint_text_line(
      painter, ImVec2(L, T + 13), ImVec2(text_right, T + 53), h.title, title_font(), h.title_size, ink);

  // The switch between the variants: A and B side by side, a list from three variants on.
  const auto& cases = s.study.project.cases;
  const ImVec2 control_min(R - h.control, T + 7), control_max(R, T + 45);
  if (cases.size() < 3) {
    // The control works on a copy, so the state changes only through select_variant.
    std::size_t picked = s.study.selected;
    if (segmented_control(control_min,
                          control_max,
                          "ab",
                          {it ? "A · Disegno" : "A · Plan", it ? "B · Proposta" : "B · Entwurf"},
                          picked))
      study::select_variant(s, picked);
  } else {
    ImGui::SetCursorScreenPos(ImVec2(control_min.x, control_min.y + 4));
    ImGui::SetNextItemWidth(h.control - 6);
    // Limits the index for the label in case the selection lies beyond the list; this branch has
    // three or more variants, so size - 1 cannot wrap around.
    const std::string closed =
        "Variante " + cases[std::min<std::size_t>(s.study.selected, cases.size() - 1)].name;
    std::uint64_t picked = s.study.selected;
    if (ImGui::BeginCombo("##variants", closed.c_str())) {
      for (std::size_t k = 0; k < cases.size(); ++k) {
        // The index in the ID keeps two variants with the same name apart as separate entries.
        ImGui::PushID(int(k));
        if (ImGui::Selectable(cases[k].name.c_str(), k == s.study.selected)) picked = k;
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    note_item_place("variants");
    // The choice is applied after the list is closed, so the variants are not switched while the
    // loop runs over them, and picking the current one again does nothing.
    if (picked != s.study.selected) study::select_variant(s, picked);
  }
  // Drawn last, so the page already shows a variant picked in this frame. At a height of 700 the
  // page gets 586 px: 30 above, 66 for the heading and 18 below are taken off. The lower limit of
  // 0 prevents negative sizes in a tiny window.
  show_analysis_page(s, ImVec2(L, T + 66), ImVec2(std::max(R - L, 0.f), std::max(y1 - 18 - (T + 66), 0.f)));
}

}  // namespace studie::ui

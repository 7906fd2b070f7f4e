/*
 * Holds the bodies of the open, new project, rename, search and help dialogs, together with the
 * table of shortcuts and the list the search runs over. Each body is drawn anew every frame from
 * the study state, writes typed values back to it, and returns a failure for the dialog to report.
 * Search builds candidates that carry their own action, filters them by text, and runs the action
 * of the row that is clicked or confirmed with Enter. A new study is built completely before it
 * replaces the open one, so a failure on the way leaves the user's work in place.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "Grundlage/text/plain_text.hpp"
#include "imgui.h"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/frame/dialog_bodies.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace fs = std::filesystem;
using study::DialogKind;
using study::StudyPage;
using study::StudyState;

namespace {

// The German text comes first, the Italian second, at every call.
const char* tr(bool it, const char* de, const char* itv) {
  return it ? itv : de;
}

// Strips ASCII white space at both ends and keeps it inside. A name of nothing but blanks comes
// out empty, which the project dialogs refuse.
std::string trim(std::string_view t) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return std::string(t);
}

// An action row of a dialog: icon, label and arrow over the full width; its rect is noted under the id.
bool action_row(StudyState&, const std::string& id, std::string_view icon, std::string_view label) {
  return link_row(id, icon, label);
}

void caption(std::string_view text) {
  secondary_label(text);
}

// Key repeat is off, so holding Enter down confirms once and does not run on into what opens next.
bool enter_pressed() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

// Each row has the letter pressed with Ctrl, the key text, then the German and Italian names. Esc
// has no letter and carries 0. The help dialog lists the rows in this order.
constexpr Shortcut shortcuts[] = {{'K', "Ctrl K", "Suche", "Cerca"},
                                  {'N', "Ctrl N", "Projekt anlegen", "Crea progetto"},
                                  {'O', "Ctrl O", "Öffnen", "Apri"},
                                  {'S', "Ctrl S", "Speichern", "Salva"},
                                  {0, "Esc", "Zurück", "Indietro"}};

// Indexed by the number of the page, so the order must follow StudyPage and there must be an entry
// for each of the page_count pages. A new page needs its id here at the same position.
constexpr const char* page_ids[] = {"pageModel",
                                    "pageParts",
                                    "pageMaterials",
                                    "pageRooms",
                                    "pageSite",
                                    "pageHeat",
                                    "pageBridge",
                                    "pageWeather",
                                    "pageHygro",
                                    "pageEnergy",
                                    "pageAir",
                                    "pageLight",
                                    "pageSound",
                                    "pageCompare",
                                    "pageReview",
                                    "pageRules",
                                    "pageReport"};

// `label` is what the row shows, `texts` is what the search compares, and `target` is what
// choosing the row does. The two differ where a row is to be found by words it does not show.
struct Candidate {
  std::string id, icon, label;
  std::vector<std::string> texts;
  std::function<grundlage::Result<void>(StudyState&)> target;
};

// The order here is the order of the rows: pages, acoustic topics, rooms, openings, local
// projects. The actions capture indexes, ids and paths by value and work on the state passed to
// them, so they hold no reference into the model they were built from.
std::vector<Candidate> search_candidates(const StudyState& s) {
  const bool it = study::italian(s);
  std::vector<Candidate> out;
  for (std::size_t i = 0; i < study::page_count; ++i) {
    const auto page = StudyPage(i);
    // Titles in both languages are searched whatever language is shown, so a German term also
    // finds its page in the Italian interface.
    std::vector<std::string> texts{std::string(study::page_title(page, records::Lang::de)),
                                   std::string(study::page_title(page, records::Lang::it))};
    // A page is also found by the check topics it treats ("Feuchte" finds the hygrothermal page); the
    // acoustic topics have rows of their own.
    for (study::CheckTopic t = 0; t < 7; ++t)
      if (study::topic_page(t) == page)
        for (records::Lang lang : {records::Lang::de, records::Lang::it})
          texts.emplace_back(report::topic_name(t, lang));
    out.push_back({page_ids[i],
                   std::string(page_icon(page)),
                   std::string(study::page_title(page, s.study.lang)),
                   std::move(texts),
                   [page](StudyState& st) -> grundlage::Result<void> {
                     st.dialog.reset();
                     study::go_to_page(st, page);
                     return {};
                   }});
  }
  // Names of topics 7 to 12 in order, German then Italian; topic 7 is the first row and topic 12
  // the last. Topics 0 to 6 are covered by the page rows above.
  constexpr std::array<std::array<const char*, 2>, 6> topics{
      {{"Raumakustik", "Acustica degli ambienti"},
       {"Luftschall", "Rumore aereo"},
       {"Trittschall", "Calpestio"},
       {"Anlagengeräusche", "Rumore degli impianti"},
       {"Außenlärm", "Rumore esterno"},
       {"Fensterprüfung", "Prestazioni delle finestre"}}};
  for (std::uint64_t t = 7; t <= 12; ++t) {
    const auto& names = topics[t - 7];
    out.push_back({"subj" + std::to_string(t),
                   "sound",
                   names[it ? 1 : 0],
                   {names[0], names[1]},
                   [t](StudyState& st) -> grundlage::Result<void> {
                     study::open_topic(st, t);
                     return {};
                   }});
  }
  // Without a valid variant there are no rooms or openings to offer; pages, topics and projects
  // remain searchable.
  if (s.study.selected < s.study.project.cases.size()) {
    const records::Model& m = s.study.project.cases[s.study.selected].model;
    for (std::size_t z = 0; z < m.zones.size(); ++z) {
      const records::Zone& zone = m.zones[z];
      // A room without a usage shows its id instead, so rooms of the same name can still be told
      // apart.
      const std::string label = zone.name + " · " + (zone.usage.empty() ? zone.id : zone.usage);
      out.push_back({"room" + std::to_string(z),
                     "room",
                     label,
                     {label},
                     [z](StudyState& st) -> grundlage::Result<void> {
                       // Select first, then set the view mode that shows zones, close the dialog
                       // and change page, so the model page opens with the room already picked.
                       study::apply_volume_selection(
                           st.volume_view, st.study, {study::pick_zone, std::int32_t(z), std::uint64_t(z)});
                       st.volume_view.mode = study::ViewMode::zones;
                       st.dialog.reset();
                       study::go_to_page(st, StudyPage::model);
                       return {};
                     }});
    }
    for (const records::Face& f : m.faces)
      for (const records::Opening& o : f.openings) {
        // A face whose zone index lies outside the list still gets its row, with an empty room
        // name.
        const std::string room = f.from < m.zones.size() ? m.zones[f.from].name : std::string();
        const char* letter = o.kind == "window" ? "F" : (it ? "P" : "T");
        // The buffer takes just the letter, the two numbers and the separators. Opening 21 in wall
        // 3 gives "F-21   ·   W-03   ·   " for a window, which is why typing F-21 finds it.
        char head[64];
        std::snprintf(
            head, sizeof head, "%s-%02u   ·   W-%02u   ·   ", letter, unsigned(o.id), unsigned(f.wall));
        // The room name is appended whole: a fixed buffer cut long names, even inside a character.
        const std::string buf = head + room;
        const std::uint32_t id = o.id;
        const std::uint64_t zone = f.from;
        // The row id joins the opening's id with the face's zone, so the same opening number met
        // under two zones keeps two distinct rows.
        out.push_back({"opening" + std::to_string(o.id) + "-" + std::to_string(f.from),
                       "Layers",
                       buf,
                       {buf},
                       [id, zone](StudyState& st) -> grundlage::Result<void> {
                         study::apply_volume_selection(
                             st.volume_view, st.study, {study::pick_opening, std::int32_t(id), zone});
                         st.volume_view.mode = study::ViewMode::model;
                         st.dialog.reset();
                         study::go_to_page(st, StudyPage::model);
                         return {};
                       }});
      }
  }
  // The full path serves as the row id, as two files may share a name in different folders; only
  // the file name is shown and searched.
  for (const std::string& path : list_local_projects()) {
    const std::string name = fs::path(path).filename().string();
    out.push_back({path, "Folder", name, {name}, [path](StudyState& st) {
                     // Loading reads the path field, so it must be filled before the action runs.
                     // The load dialog itself is not opened.
                     st.path_text = path;
                     return run_dialog_action(st, DialogKind::load_file);
                   }});
  }
  return out;
}

// Carries one frame's pass over the result rows. The input flags stay fixed, while `counter`
// numbers the rows as they are drawn and ends as their count.
struct RowContext {
  std::uint64_t selection;
  std::uint64_t counter = 0;
  bool moved, enter, changed;
  bool shown = false;
};

// Draws one row and tells whether it was chosen, by a click on it or by Enter while it is
// highlighted. Every row must pass through here in display order, since its number comes from the
// counter: with selection 2 the third row is highlighted.
bool show_search_result(RowContext& row, std::string_view id, std::string_view icon, std::string_view label) {
  const std::uint64_t index = row.counter++;
  row.shown = true;
  // Taken before the row is drawn, because drawing it moves the cursor on.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  const ImVec2 max(at.x + w, at.y + 31);
  const bool highlighted = index == row.selection;
  // Painted before the row so that the highlight lies behind icon and label.
  if (highlighted) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    painter->AddRectFilled(at, max, rgb(231, 244, 246), 7);
    painter->AddRect(at, max, rgb(0, 120, 140), 7, 0, 1);
    // Scrolls only in a frame where the selection or the text changed. Doing so each frame would
    // pull the list back while the user scrolls with the mouse.
    if (row.moved || row.changed) ImGui::SetScrollHereY();
  }
  // The row itself is the dialogs' action row: icon, label and arrow.
  const bool clicked = link_row(id, icon, label);
  return clicked || (highlighted && row.enter);
}

}  // namespace

// The span points at a constant table with static lifetime, so callers may keep it.
std::span<const Shortcut> frame_shortcuts() {
  return shortcuts;
}

// Matches the trimmed, lower-case query as a substring of any of a candidate's texts: "F-2" finds
// both F-20 and F-21. An empty query lets every candidate through. The parts are moved out of the
// candidates, which are temporary.
std::vector<SearchRow> search_rows(const StudyState& s, std::string_view text) {
  const std::string q = grundlage::text::trimmed_lower(text);
  std::vector<SearchRow> out;
  for (Candidate& c : search_candidates(s))
    if (q.empty() || std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) {
          return grundlage::text::full_lower(t).find(q) != std::string::npos;
        }))
      out.push_back({std::move(c.id), std::move(c.icon), std::move(c.label), std::move(c.target)});
  return out;
}

// Width and depth are per room, so the area is multiplied by the number of zones: 3 rooms on 2
// storeys at 5 by 4 m are 6 zones and 120 m².
std::string new_project_zone_text(const StudyState& s) {
  const std::uint64_t zones = s.new_rooms * s.new_storeys;
  return std::to_string(zones) + " · " + model::format_decimal(s.new_width * s.new_depth * double(zones), 1) +
         " m²";
}

// Rows that lead to another dialog only switch the dialog kind; the sample and the local projects
// act directly.
grundlage::Result<void> show_open_project_body(StudyState& s, float width) {
  const bool it = study::italian(s);
  if (row_button(s,
                 "open-project",
                 tr(it, "Projektdatei oder Planexport wählen", "Scegli file di progetto o disegno"),
                 "Folder",
                 width,
                 true))
    study::open_dialog(s, DialogKind::load_file);
  if (action_row(s, "new-project", "Plus", tr(it, "Neues Projekt oder Bauteil", "Nuovo progetto o elemento")))
    study::open_dialog(s, DialogKind::new_project);
  if (action_row(
          s, "open-hof", "cube", tr(it, "Haus am Hof · Beispiel öffnen", "Haus am Hof · Apri esempio"))) {
    // The sample is calculated as a separate study and opened only on success. It takes over the
    // current interface language and gets no file path, so it is not tied to a file.
    records::Study sample = study::new_study_from_model(model::load_sample_study());
    sample.lang = s.study.lang;
    if (auto ok = entry::calculate_all_cases(sample); !ok) return ok;
    study::open_study_project(s, std::move(sample), std::nullopt);
  }
  if (action_row(s, "rename", "Pencil", tr(it, "Projektnamen ändern", "Rinomina progetto"))) {
    // The rename dialog edits `name_text`, so it is filled with the current name before the dialog
    // opens.
    s.name_text = s.study.project.name;
    study::open_dialog(s, DialogKind::project_data);
  }
  const auto projects = list_local_projects();
  if (!projects.empty()) section_heading(tr(it, "Lokale Projekte", "Progetti locali"));
  for (const auto& path : projects)
    if (action_row(s, path, "FileText", fs::path(path).filename().string())) {
      s.path_text = path;
      // Return at once: loading may replace the study, and the rest of this body should not be
      // drawn on from it.
      return run_dialog_action(s, DialogKind::load_file);
    }
  // The separator stands 6 points below the last row and 6 above the caption.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + 6);
  // ImGui has already moved the cursor down by the item spacing after the last row, so the line
  // above takes that off before adding 6: with a spacing of 8 the cursor goes up by 2. The pushed
  // spacing then sets the gap below the line.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
  caption(tr(it,
             "Dateien lassen sich auch direkt auf das Anwendungsfenster ziehen. Der importierte Plan bleibt "
             "unverändert.",
             "È anche possibile trascinare i file nella finestra. Il disegno importato rimane invariato."));
  return {};
}

// Draws the form and, on the button or Enter, checks the name, builds the project, sets its site
// and opens it. The form values live in the state, so a failure keeps what was typed.
grundlage::Result<void> show_new_project_body(StudyState& s, float width) {
  const bool it = study::italian(s);
  // Enter creates only while no widget holds the keyboard: the name field keeps it while typing.
  const bool enter = enter_pressed() && !ImGui::IsAnyItemActive();
  std::size_t type = s.new_component ? 1 : 0;
  if (segmented_choice(
          {tr(it, "Gebäude", "Edificio"), tr(it, "Einzelbauteil", "Elemento singolo")}, type, "type"))
    s.new_component = type == 1;
  caption(tr(it, "Projektname", "Nome progetto"));
  text_field("project-name", s.name_text);
  // The index into DE, AT, IT is what the state stores; the codes used on creation must stay in
  // the same order.
  std::size_t country = s.new_country;
  if (segmented_choice({"DE", "AT", "IT"}, country, "site")) s.new_country = std::uint8_t(country);
  if (s.new_component) {
    caption(tr(
        it,
        "Freier Schichtaufbau mit 1 m² Bezugsfläche. Gebäude- und Raumwerte bleiben ausgeschlossen.",
        "Stratigrafia libera con superficie di riferimento di 1 m². I risultati dell’edificio e del locale "
        "sono esclusi."));
  } else {
    // These sizes have no meaning for a single component, so they are hidden there. Their values
    // stay in the state and return when the type is switched back.
    number_field(tr(it, "Breite", "Larghezza"), s.new_width, 1, 100, 0.05, "m");
    number_field(tr(it, "Tiefe", "Profondità"), s.new_depth, 1, 100, 0.05, "m");
    number_field(tr(it, "Höhe", "Altezza"), s.new_height, 1, 100, 0.05, "m");
    show_integer_field(tr(it, "Räume nebeneinander", "Locali affiancati"), s.new_rooms, 1, 16);
    show_integer_field(tr(it, "Geschosse", "Piani"), s.new_storeys, 1, 24);
    value_row(tr(it, "Zonen · Fläche", "Zone · area"), new_project_zone_text(s));
    caption(tr(it,
               "Maße je Raum. Jede Zone erhält ein Fenster. Für freie Grundrisse einen Analyseexport aus "
               "ORTVAL.plan "
               "öffnen.",
               "Dimensioni per locale. Ogni zona ha una finestra. Per piante libere aprire un’esportazione "
               "di analisi "
               "da ORTVAL.plan."));
  }
  ImGui::Dummy(ImVec2(0, 5));
  // The button stands before `||` so that it is drawn in every frame, also in the one where Enter
  // creates the project.
  const bool create =
      row_button(s, "new", tr(it, "Projekt anlegen", "Crea progetto"), "Plus", width, true) || enter;
  if (!create) return {};
  // Only the copy is trimmed; the text in the field stays as typed.
  const std::string name = trim(s.name_text);
  if (name.empty()) return grundlage::fail(text_project_name);
  auto project =
      s.new_component
          ? model::new_component_project(name)
          : model::new_grid_project(name, s.new_width, s.new_depth, s.new_height, s.new_rooms, s.new_storeys);
  if (!project) return std::unexpected(project.error());
  constexpr const char* codes[] = {"DE", "AT", "IT"};
  // The index is capped at 2, so a larger stored value falls back to IT rather than reading past
  // the table.
  project->site = rules::default_site_for_country(codes[std::min<std::uint8_t>(s.new_country, 2)]);
  records::Study next = study::new_study_from_model(std::move(*project));
  next.lang = s.study.lang;
  // No path is passed, as the new project has not been written to a file yet.
  study::open_study_project(s, std::move(next), std::nullopt);
  return {};
}

// Works on a copy of the name in `name_text`; the project keeps its old name until the button is
// pressed with a text that is not blank. The rename then marks the study as changed.
grundlage::Result<void> show_project_data_body(StudyState& s, float width) {
  const bool it = study::italian(s);
  caption(tr(it, "Projektname", "Nome progetto"));
  text_field("project-name", s.name_text);
  ImGui::Dummy(ImVec2(0, 5));
  if (!row_button(s, "rename", tr(it, "Übernehmen", "Applica"), "Check", width, true)) return {};
  const std::string name = trim(s.name_text);
  if (name.empty()) return grundlage::fail(text_project_name);
  s.study.project.name = name;
  s.dirty = true;
  s.dialog.reset();
  return {};
}

// Handles keys before drawing the rows, so that a move of the selection shows in the same frame.
grundlage::Result<void> show_search_body(StudyState& s, float width, bool opened) {
  const bool it = study::italian(s);
  // Focus is set only when the dialog opens; repeating it each frame would take the keyboard from
  // any other widget.
  if (opened) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(width);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 9));
  char buf[512];
  // ImGui edits a fixed buffer, so at most 511 bytes are copied in and the last place is kept for
  // the terminating zero. The state is overwritten only after an edit.
  const std::size_t n = std::min(s.search_text.size(), sizeof buf - 1);
  std::copy_n(s.search_text.data(), n, buf);
  buf[n] = 0;
  const bool changed = ImGui::InputTextWithHint(
      "##search",
      tr(it, "Bereich, Raum, Bauteil oder Projekt", "Sezione, locale, elemento o progetto"),
      buf,
      sizeof buf);
  ImGui::PopStyleVar();
  if (changed) s.search_text = buf;
  const bool enter = enter_pressed();
  const bool down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow), false);
  const bool up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow), false);
  // A new query gives a new list, so the selection goes back to the first row, before the arrow
  // keys are applied.
  if (changed) s.search_selection = 0;
  // This frame's rows are not built yet, so the count comes from the last pass. At least 1 keeps
  // the modulo below from dividing by zero when nothing matched.
  const std::uint64_t count = std::max<std::uint64_t>(s.search_count, 1);
  if (down) s.search_selection = (s.search_selection + 1) % count;
  // The selection is unsigned, so the count is added before 1 is taken off. With 5 rows, Up from 0
  // gives 4 and Down from 4 gives 0.
  if (up) s.search_selection = (count + s.search_selection - 1) % count;
  RowContext row{s.search_selection, 0, down || up, enter, changed};
  for (const SearchRow& r : search_rows(s, s.search_text))
    if (show_search_result(row, r.id, r.icon, r.label)) {
      // The first chosen row ends the pass. Its action may close the dialog or replace the study,
      // so nothing more is drawn from the old state; the row holds its own copies and remains
      // valid.
      s.search_count = row.counter;
      return r.target(s);
    }
  s.search_count = row.counter;
  // Reached with no row drawn, when the query matched nothing.
  if (!row.shown)
    caption(tr(it,
               "Kein Treffer. Suchbegriff kürzen oder F-21 eingeben.",
               "Nessun risultato. Abbrevia la ricerca o digita F-21."));
  return {};
}

// Shows the version, shortcuts, data paths and the digests of solver and weather data, so that a
// result can be traced to what it was computed with.
grundlage::Result<void> show_help_body(StudyState& s, float width) {
  const bool it = study::italian(s);
  caption_label(std::string("ORTVAL.kelvora · ") + records::program_version);
  // The checkbox works on a local copy, and the setting is written only when the user toggles it.
  bool reduced = reduce_motion();
  if (check_box(tr(it, "Bewegung reduzieren", "Riduci movimento"), reduced)) set_reduce_motion(reduced);
  caption(tr(
      it,
      "A ist der eingefrorene Ausgangsstand. In B ändern Sie Bauteile, Material- und Nutzungswerte. Weitere "
      "Varianten lassen sich aus jedem Stand erzeugen.",
      "A è il riferimento iniziale. Nella variante B si modificano elementi, materiali e profili d’uso. Ogni "
      "variante può essere duplicata."));
  for (const Shortcut& k : shortcuts) value_row(it ? k.it : k.de, k.keys);
  section_heading(tr(it, "Pfade und Datenquellen", "Percorsi e fonti"));
  caption(study::study_home_folder());
  const auto solver = engine::resolve_hygro_solver();
  caption(solver.path);
  caption("SHA-256 · " + solver.digest);
  const records::Project& p = s.study.project;
  // A project without a plan source leaves this line out.
  if (!p.source.empty()) caption("Plan · " + p.source);
  caption(p.weather.source + " · " + p.weather.digest);
  note_card(
      tr(it,
         "Die interne Berechnung, der externe Vapris-Entwicklungsstand und die drei Länderpakete sind noch "
         "nicht "
         "fachlich freigegeben. Grenzen und Referenztests stehen in der lokalen Dokumentation.",
         "I calcoli interni, la versione esterna di sviluppo di Vapris e i tre pacchetti nazionali non sono "
         "approvati. Limiti e test sono riportati nella documentazione locale."),
      true,
      8,
      12);
  if (row_button(
          s, "help-review", tr(it, "Prüfstand öffnen", "Apri controlli"), "ClipboardList", width, false)) {
    // Closes the help first, so that the review page is not left behind an open dialog.
    s.dialog.reset();
    study::go_to_page(s, StudyPage::review);
  }
  return {};
}

}  // namespace studie::ui

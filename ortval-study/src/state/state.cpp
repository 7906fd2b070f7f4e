/*
 * Keeps the window's state consistent whenever the study, variant, page or dialog changes. Most
 * functions take the one StudyState by reference and rewrite the fields that depend on what was
 * switched. The view selectors live twice: as live fields, and as PageView copies keyed by variant
 * and page. A switch therefore has to store the live fields under the old key, change the key, and
 * then load the new one. Opening a study or a dialog also resets drafts and typed fields, so
 * callers that want their own values there set them afterwards.
 */
#include "ortval-study/src/state/state.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_link.hpp"

namespace studie::study {

namespace {

// Both texts are string literals, so the views that page_title and dialog_title return stay valid
// for the whole run of the program.
struct Pair {
  const char* de;
  const char* it;
};

// Indexed by the number of StudyPage, so the rows must follow the order of the enum. A row too few
// would still compile and leave null pointers, from which no string_view may be built.
constexpr Pair page_titles[page_count] = {
    {"Gebäude", "Edificio"},
    {"Bauteile", "Elementi"},
    {"Materialien", "Materiali"},
    {"Räume und Zonen", "Locali e zone"},
    {"Standort und Nutzung", "Sito e utilizzo"},
    {"Wärmeschutz", "Isolamento termico"},
    {"Wärmebrücken", "Ponti termici"},
    {"Wetter und Klima", "Dati climatici"},
    {"Hygrothermik", "Igrotermia"},
    {"Energie", "Energia"},
    {"Raumklima", "Clima interno"},
    {"Tageslicht", "Luce naturale"},
    {"Akustik", "Acustica"},
    {"Varianten", "Varianti"},
    {"Prüfstand", "Controlli"},
    {"Nachweise", "Verifiche"},
    {"Bericht", "Relazione"},
};

// Indexed by the number of DialogKind in the same way. The array takes its length from its rows,
// so a new kind without a title would wrap round in dialog_title: a sixteenth kind, number 15,
// would show the first row.
constexpr Pair dialog_titles[] = {
    {"Suche", "Cerca"},
    {"Projekt öffnen", "Apri progetto"},
    {"Neues Projekt", "Nuovo progetto"},
    {"Öffnung ändern", "Modifica apertura"},
    {"Projekt speichern", "Salva progetto"},
    {"Projekt oder Plan laden", "Carica progetto o disegno"},
    {"Wetterdaten laden", "Carica dati meteo"},
    {"Akustikdaten laden", "Carica dati acustici"},
    {"Vapris-Ergebnis öffnen", "Apri risultato Vapris"},
    {"Arbeitsbericht ausgeben", "Esporta relazione di lavoro"},
    {"Projekt wechseln", "Cambia progetto"},
    {"Anwendung schließen", "Chiudi applicazione"},
    {"Quellen und Hilfe", "Fonti e aiuto"},
    {"Datei ersetzen", "Sostituisci file"},
    {"Projektangaben", "Dati di progetto"},
};

}  // namespace

std::string_view page_title(StudyPage page, records::Lang lang) {
  // The remainder keeps a value outside the enum inside the table.
  const Pair& p = page_titles[std::size_t(page) % page_count];
  return lang == records::Lang::it ? p.it : p.de;
}

std::optional<records::CalculationKind> page_kind(StudyPage page) {
  switch (page) {
    case StudyPage::heat:
      return records::CalculationKind::heat;
    case StudyPage::bridge:
      return records::CalculationKind::bridge;
    case StudyPage::hygro:
      return records::CalculationKind::hygro;
    // Energy and room climate are two views of one calculation, so both pages lead to the same
    // kind.
    case StudyPage::energy:
    case StudyPage::air:
      return records::CalculationKind::energy;
    case StudyPage::light:
      return records::CalculationKind::light;
    case StudyPage::sound:
      return records::CalculationKind::sound;
    default:
      return std::nullopt;
  }
}

std::string_view dialog_title(DialogKind kind, records::Lang lang) {
  const Pair& p = dialog_titles[std::size_t(kind) % std::size(dialog_titles)];
  return lang == records::Lang::it ? p.it : p.de;
}

StudyState new_study_state(records::Study study, std::optional<std::string> project_path,
                           std::optional<std::string> project_digest) {
  StudyState s;
  s.study = std::move(study);
  s.project_path = std::move(project_path);
  // A digest exists only together with a path. One passed in describes the file as it was read, so
  // it takes precedence over reading the file again now.
  if (s.project_path)
    s.project_digest =
        project_digest ? std::move(project_digest) : store::project_file_digest(*s.project_path);
  // Must follow the move of the study into the state, because the default view is derived from it.
  s.volume_view = default_volume_view(s.study);
  s.report_lang = s.study.lang;
  // The new-project dialog proposes a fresh name; renaming starts from the project's own.
  s.name_text = s.study.lang == records::Lang::it ? "Nuovo progetto" : "Neues Projekt";
  s.site_draft = s.study.project.site;
  s.site_snapshot = s.site_draft;
  const std::string& country = s.study.project.site.country;
  // Any country other than AT or IT, an empty one included, falls to 0.
  s.new_country = country == "AT" ? 1 : country == "IT" ? 2 : 0;
  // The preference and the present column width start equal; go_to_page later changes only the
  // width, so the user's choice survives a narrow window.
  s.compact_nav_pref = s.compact_nav = read_compact_navigation();
  // Work that has no file yet is unsaved, except the sample; a file is unsaved only when its plan moved on.
  s.dirty = !s.project_path && !s.study.project.sample ? true : s.study.link && s.study.link->changed;
  return s;
}

void enter_start_page(StudyState& s, bool probe) {
  // A single component has no building to show: it starts where its build-up is edited.
  if (s.study.project.component) go_to_page(s, StudyPage::materials);
  // The probe closes the window itself; the close guard must not hold it.
  if (probe) s.dirty = false;
}

bool read_compact_navigation() {
  auto text = plattform::read_regular_file(
      (std::filesystem::path(study_home_folder()) / navigation_file).string(), 8);
  // The whole text has to match: a file that cannot be read, or one with a line break after the
  // word, gives false.
  return text && *text == "compact";
}

std::vector<records::CalculationKind> available_methods(const records::Project& p) {
  using records::CalculationKind;
  if (p.component) return {CalculationKind::heat, CalculationKind::bridge, CalculationKind::hygro};
  return {records::calculation_kinds.begin(), records::calculation_kinds.end()};
}

StudyPage topic_page(CheckTopic topic) {
  // Topics 4 and 5 share the room climate page and 7 to 12 share the sound page, which is why
  // open_topic has to choose the view within them.
  constexpr StudyPage pages[] = {StudyPage::heat,
                                 StudyPage::bridge,
                                 StudyPage::hygro,
                                 StudyPage::energy,
                                 StudyPage::air,
                                 StudyPage::air,
                                 StudyPage::light,
                                 StudyPage::sound,
                                 StudyPage::sound,
                                 StudyPage::sound,
                                 StudyPage::sound,
                                 StudyPage::sound,
                                 StudyPage::sound};
  // The clamp keeps the index inside the thirteen rows: topic 20 reads row 12, the sound page.
  return pages[std::min<std::uint64_t>(topic, 12)];
}

void open_topic(StudyState& s, CheckTopic topic) {
  s.proof_topic = topic;
  s.dialog.reset();
  // Has to come before the view is chosen below, because go_to_page ends by loading the remembered
  // selectors and would overwrite view_tab and acoustic_topic.
  go_to_page(s, topic_page(topic));
  if (topic > 6) {
    s.view_tab = 0;  // the sound page's sub-view: the spectrum
    // Sound topics count from 7: topic 9 gives 2, and topic 12 or anything above gives 5.
    s.acoustic_topic = std::min<std::uint64_t>(topic, 12) - 7;
  } else if (topic == 5) {
    s.view_tab = 1;  // the room climate's CO₂
  }
}

namespace {

// Stores the live selectors under the present variant and page, replacing an earlier entry. It
// must run before either of the two changes, or the values land under the wrong key. The
// initialiser is positional, so its order must match the fields of PageView; several neighbours
// share a type, and the compiler would not notice a swap.
void remember_page_view(StudyState& s) {
  s.page_view_memory[{s.study.selected, s.page}] = PageView{s.quantity_tab,
                                                            s.view_plane,
                                                            s.slice,
                                                            s.selected_cell,
                                                            s.chart_index,
                                                            s.view_tab,
                                                            s.selected_month,
                                                            s.hygro_step,
                                                            s.acoustic_topic,
                                                            s.octave_band};
}

}  // namespace

// Loads the selectors for the variant and page now set in the state, so both must already be the
// new ones. A pair not visited yet gets the defaults of PageView.
void restore_page_view(StudyState& s) {
  const auto found = s.page_view_memory.find({s.study.selected, s.page});
  PageView v;
  if (found != s.page_view_memory.end())
    v = found->second;
  else if (s.page != StudyPage::bridge && s.page != StudyPage::hygro && s.page != StudyPage::light)
    v.selected_cell = 0;  // only the maps of these three pages start with no cell picked
  // The acoustic selectors are taken over only on the sound page; on other pages the live values
  // stay as they are. The frame of the Hygro page is handled the same way below.
  if (s.page == StudyPage::sound) {
    s.acoustic_topic = v.sound_topic;
    s.octave_band = v.selected_band;
  }
  if (s.page == StudyPage::hygro) s.hygro_step = v.hygro_step;
  s.quantity_tab = v.quantity_tab;
  s.view_plane = v.plane;
  s.slice = v.slice;
  s.selected_cell = v.selected_cell;
  s.chart_index = v.selected_index;
  s.view_tab = v.view_tab;
  s.selected_month = v.selected_month;
}

// Stores the old page's selectors, changes the page, then loads the new page's; the three steps
// cannot be reordered. It also closes an open dialog and clears the message, so a caller that
// wants to show either must do so after this call.
void go_to_page(StudyState& s, StudyPage page) {
  remember_page_view(s);
  s.dialog.reset();
  s.message.clear();
  s.page = page;
  // The site page starts from the project's site: an edit not adopted with "Standort übernehmen" is dropped.
  if (page == StudyPage::site) s.site_snapshot = s.site_draft = s.study.project.site;
  restore_page_view(s);
  s.narrow_shows_properties = false;
  s.zone_has_overrides = false;
  s.show_archived_result = false;  // an archive is looked at where it was opened, not carried along
  // In the narrow layout the navigation may lie expanded over the page; choosing a page folds it
  // away so that the page can be seen.
  if (s.narrow) {
    s.compact_nav = true;
    s.nav_override = 1;
  }
}

void select_variant(StudyState& s, std::uint64_t variant) {
  const auto& cases = s.study.project.cases;
  // An unknown variant changes nothing, and the selectors are not stored either.
  if (variant >= cases.size()) return;
  remember_page_view(s);
  s.study.selected = variant;
  // Variants may differ in rooms and openings: the selection must exist in the one now shown.
  const records::Model& m = cases[variant].model;
  // Variants can have different numbers of zones: with zone 4 selected, a variant of three zones
  // falls back to zone 0.
  if (s.study.zone >= m.zones.size()) s.study.zone = 0;
  // Opening ids are compared across all faces of the new variant, so an opening that sits on
  // another face there stays selected. If the id is missing, the selection falls back to the
  // active zone, which was brought into range just above.
  if (s.volume_view.selection.kind == pick_opening) {
    bool found = false;
    for (const records::Face& f : m.faces)
      for (const records::Opening& o : f.openings)
        found = found || std::int64_t(o.id) == s.volume_view.selection.id;
    if (!found) {
      s.study.opening.reset();
      s.volume_view.selection = {pick_zone, 0, s.study.zone};
    }
  }
  // Only the floor is taken from the default view of the new variant; the rest of the building
  // view stays as the user left it.
  s.volume_view.floor = default_volume_view(s.study).floor;
  restore_page_view(s);
}

bool italian(const StudyState& s) {
  return s.study.lang == records::Lang::it;
}

// Returns one of the two arguments as a view without copying, so the text passed in must outlive
// the result.
std::string_view pick(const StudyState& s, std::string_view de, std::string_view it) {
  return italian(s) ? it : de;
}

// A study with a file proposes that same file again. Otherwise the name is built from the
// project's title, and nothing is created on disk here.
std::string default_project_path(const StudyState& s) {
  if (s.project_path) return *s.project_path;
  return (std::filesystem::path(study_home_folder()) / "Projekte" /
          (file_name_from_title(s.study.project.name) + ".ortvalbp"))
      .string();
}

std::string default_report_folder(const StudyState& s) {
  // The stamp's process id and counter keep two proposals apart, even from two windows in the same
  // microsecond.
  const std::string stamp = store::utc_timestamp_text();
  return (std::filesystem::path(study_report_folder()) /
          (file_name_from_title(s.study.project.name) + "-" + stamp))
      .string();
}

// Resets what an earlier dialog left behind before the new one shows. The message is cleared too,
// so an error meant to appear in the dialog must be set after this call.
void open_dialog(StudyState& s, DialogKind kind) {
  s.search_text.clear();
  s.search_selection = 0;
  s.search_count = 0;
  // A chooser that a path dialog left open, or its answer, belongs to that dialog only.
  if (s.chooser.tag == dialog_chooser_tag) s.chooser = {};
  if (kind == DialogKind::edit_opening) {
    // The reference A stays as it is: the draft B is edited and A shown again when the dialog closes
    // unapplied.
    OpeningEdit edit;
    // With the reference selected and a second variant present, the edit moves to variant 1 and
    // notes 0 as the way back. With a single variant it stays on 0 and no way back is noted.
    if (s.study.selected == 0 && s.study.project.cases.size() > 1) {
      edit.previous_variant = 0;
      select_variant(s, 1);
    }
    s.opening_edit = edit;
    if (s.study.selected < s.study.project.cases.size()) {
      const records::Case& c = s.study.project.cases[s.study.selected];
      // The first opening with the selected id; without one the fields keep what they held.
      const auto fill = [&] {
        // The return inside leaves both loops at the first match, which a break would not do.
        for (const records::Face& f : c.model.faces)
          for (const records::Opening& o : f.openings)
            if (s.study.opening && o.id == *s.study.opening) {
              const model::Placement at = model::placement_of(f, o);
              // The U-value belongs to the variant's fabric, not to the single opening, so it is
              // the same for each opening of the variant.
              s.opening_uw = c.fabric.uw;
              // The model holds metres and the fields show millimetres: corners at (0, 0) and
              // (1.2, 0) give 1200.
              s.opening_width = std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * 1000;
              s.opening_height = at.height * 1000;
              s.opening_sill = at.sill * 1000;
              // An opening reaching before its section's start is offered from the start.
              s.opening_offset = std::max(at.along, 0.0) * 1000;
              return;
            }
      };
      fill();
    }
  }
  s.dialog = kind;
  s.dialog_opened = true;
  s.message.clear();
  if (kind == DialogKind::save_project)
    s.path_text = default_project_path(s);
  else if (kind == DialogKind::export_report)
    s.path_text = default_report_folder(s);
  else
    s.path_text.clear();
}

// Looks for a place and an id first and touches the state only once both are found, so a refusal
// leaves the dialog, the variant and the typed fields as they were.
grundlage::Result<void> begin_window_insert(StudyState& s, std::uint32_t wall) {
  auto& cases = s.study.project.cases;
  // The same rule as in open_dialog: with the reference selected and a second variant present, the
  // window goes into variant 1.
  const std::uint64_t target = s.study.selected == 0 && cases.size() > 1 ? 1 : s.study.selected;
  if (target >= cases.size()) return grundlage::fail("Variante / Variante");
  const records::Model& m = cases[target].model;
  std::optional<std::pair<std::size_t, model::Placement>> best;
  for (std::size_t k = 0; k < m.faces.size(); ++k) {
    const records::Face& f = m.faces[k];
    // A face with a second side borders another zone and is passed over, as is a face of another
    // wall.
    if (f.to || f.wall != wall) continue;
    // A face whose zone index is out of range is tried with height 0 instead of reading past the
    // zones.
    const double height = f.from < m.zones.size() ? m.zones[f.from].height : 0;
    // Strictly wider wins, so the first face keeps a tie: widths 1.8, 2.4 and 2.4 choose the
    // second face.
    if (auto p = model::propose_window_in_face(f, height); p && (!best || p->width >= best->second.width))
      best = {{k, *p}};
  }
  if (!best)
    return grundlage::fail(s.study.lang == records::Lang::it ? "Nessun tratto libero di parete esterna"
                                                             : "Kein freier Außenwandabschnitt");
  // The ids of all variants count, not just the target's, so the new id names no opening
  // elsewhere: with 3, 7 and 5 in use it becomes 8.
  std::uint32_t largest = 0;
  for (const records::Case& c : cases)
    for (const records::Face& f : c.model.faces)
      for (const records::Opening& o : f.openings) largest = std::max(largest, o.id);
  // At the largest 32-bit value, adding one would wrap to 0, so the insertion is refused.
  if (largest == std::numeric_limits<std::uint32_t>::max()) return grundlage::fail("ID");
  // Must be read before open_dialog, which may itself switch from the reference to variant 1.
  const std::uint64_t back = s.study.selected;
  open_dialog(s, DialogKind::edit_opening);
  if (s.study.selected != target) select_variant(s, target);
  // Replaces the mark open_dialog has just set. The dimensions below likewise replace those it may
  // have filled in from a selected opening, so these lines must come after the call.
  s.opening_edit = OpeningEdit{
      back != target ? std::optional<std::uint64_t>(back) : std::nullopt, true, best->first, largest + 1};
  s.opening_width = best->second.width * 1000;
  s.opening_sill = best->second.sill * 1000;
  s.opening_uw = cases[target].fabric.uw;
  s.opening_height = best->second.height * 1000;
  s.opening_offset = best->second.along * 1000;
  return {};
}

void show_toast(StudyState& s, std::string text, bool error) {
  // There is room for one notice: a new one replaces the old and starts its time afresh. The
  // steady clock keeps that time unaffected by changes to the system time.
  s.toast = Toast{std::move(text), std::chrono::steady_clock::now(), error};
}

void show_error(StudyState& s, std::string text) {
  // The text is copied here and moved only in the next line; the other way round the message could
  // end up empty. The message remains after the notice has gone.
  s.message = text;
  show_toast(s, std::move(text), true);
}

void open_study_project(StudyState& s, records::Study next, std::optional<std::string> path,
                        std::optional<std::string> digest) {
  if (s.run) return show_error(s, std::string(pick(s, "Lauf zuerst beenden", "Terminare il calcolo")));
  // Read before the question about unsaved work, so a study that has to wait carries the digest
  // from now and not from the moment of the answer.
  if (path && !digest) digest = store::project_file_digest(*path);
  // The present study stays untouched while the new one is parked. Calling again with the flag
  // still set would park it again, so it must be cleared before the parked study is installed.
  if (s.dirty) {
    s.pending_open = std::pair{std::move(next), std::move(path)};
    s.pending_digest = std::move(digest);
    open_dialog(s, DialogKind::switch_project);
    return;
  }
  // The window speaks the language of the study it shows; whoever offers a study gives it the window's
  // language first.
  s.study = std::move(next);
  s.project_path = std::move(path);
  // Without a path a digest would describe no file, so it is dropped.
  s.project_digest = s.project_path ? std::move(digest) : std::nullopt;
  // A new project, or one read from a plan, exists nowhere yet: closing must ask. "BP-" marks a sample copy
  // made for the user.
  const records::Project& p = s.study.project;
  s.dirty =
      (!s.project_path && (!p.sample || p.uid.starts_with("BP-"))) || (s.study.link && s.study.link->changed);
  s.dialog.reset();
  // The keys are only variant number and page, so entries of the old study would otherwise be
  // applied to the new one.
  s.page_view_memory.clear();
  // Nothing of the old study may show with the new one.
  s.opening_edit.reset();
  s.archived_run.reset();
  s.show_archived_result = false;
  s.facade_load.reset();
  s.volume_view = default_volume_view(s.study);
  s.site_draft = p.site;
  s.site_snapshot = s.site_draft;
  s.new_country = p.site.country == "AT" ? 1 : p.site.country == "IT" ? 2 : 0;
  s.new_component = false;
  // The page is set directly because go_to_page would first store the old study's selectors under
  // the new study's key. With the memory emptied, restore_page_view then loads defaults.
  s.page = StudyPage::model;
  restore_page_view(s);
  if (p.component) go_to_page(s, StudyPage::materials);
}

// Both checks run before the project is written, so a refusal changes neither the project nor the
// draft. The place name is trimmed only for the test: one made of spaces is refused, while an
// accepted one is stored as typed.
grundlage::Result<void> adopt_site_draft(StudyState& s) {
  if (auto ok = model::validate_site(s.site_draft); !ok) return ok;
  if (grundlage::text::trim_white_space(s.site_draft.city).empty())
    return grundlage::fail(std::string(pick(s, "Ort fehlt", "Comune mancante")));
  s.study.project.site = s.site_draft;
  s.dirty = true;
  s.message.clear();  // an earlier refusal is answered
  show_toast(
      s,
      std::string(
          pick(s, "Standort übernommen · Wetterzuordnung prüfen", "Sito salvato · Controllare i dati meteo")),
      false);
  return {};
}

}  // namespace studie::study

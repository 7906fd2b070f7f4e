/*
 * Draws the office settings dialog with ImGui, which rebuilds it every frame:
 * `show_office_templates_window` lets the widgets edit `OfficeDialogState` in place and returns
 * close and apply as requests for its caller. The edited `meta` and `office` sit beside
 * `base_meta` and `base_office`; resetting copies the base back, and the preview lists where the
 * two differ. A template file passes through `open_office_template` and `take_office_template`
 * into the edited values, and a copy stays in `loaded` so that its targets can be offered
 * separately. One check, `office_check_message`, guards both saving a template and the validity
 * shown to the button row.
 */
#include "ortval-plan/src/fenster/tafeln/buero/dialog/fenster.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>

#include "Grundlage/text/plain_text.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/modell/buero/befehl/befehl.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/korrektur/correction.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::buero {

namespace {

using stuecke::kAccent;
using stuecke::kSecondary;

// The position in these three lists is the value stored in the project, so reordering entries
// would change what existing values mean.
constexpr const char* langs[] = {"DE", "IT", "EN", "FR"};
constexpr const char* units[] = {"mm", "cm", "m"};
constexpr const char* formats[] = {"A3", "A2", "A1"};
// Runs parallel to `scale_names` in `show_stamp_grid`, whose choice index is turned back into a
// scale through this list; both must keep the same order and length.
constexpr std::uint32_t scales[] = {20, 50, 100, 200};
constexpr std::string_view template_filter = "ORTVAL.profil";

// The callers here pass string literals, which is why the tooltip can hand `.data()` of the result
// to ImGui as a terminated string.
std::string_view pick(bool italian, std::string_view german, std::string_view it) {
  return italian ? it : german;
}

// The index is compared at 64 bits, so a wide stored value is not cut down into the valid range
// first. `size` is given by hand at each call and must match the list.
const char* entry(const char* const* list, std::size_t size, std::uint64_t index) {
  return index < size ? list[index] : "?";
}
// Trimming serves only the test for blank text; anything else is shown exactly as entered, with
// its case and spaces.
std::string shown_or_dash(std::string_view text) {
  return grundlage::text::trimmed_lower(text).empty() ? std::string("–") : std::string(text);
}

void form_label(std::string_view text) {
  ImGui::AlignTextToFramePadding();
  // On one line: the label column takes its width from its content, so a wrapped label has none.
  stuecke::secondary_label(text);
}

// The stored index of a choice may be wider than the grid's index.
template <class Index>
void choice_row(const char* id, std::string_view label, Index& index, std::span<const char* const> entries) {
  // An index outside the entries becomes `entries.size()`, which the drop-down shows as "?". A
  // stored language of 9 thus stays 9 until the user picks an entry, because the write back
  // happens only on a change.
  std::size_t chosen = index < entries.size() ? static_cast<std::size_t>(index) : entries.size();
  if (labelled_choice(id, label, chosen, entries)) index = static_cast<Index>(chosen);
}

// ImGui wants `EndTable` only after a `BeginTable` that returned true, so each caller leaves at
// once on false.
bool begin_grid(const char* id) {
  return ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings);
}

void show_profile_page(OfficeDialogState& d, const OfficeFileDialogs& dialogs) {
  const bool it = d.italian;
  stuecke::heading(pick(it, "Projektprofil", "Profilo del progetto"), 16);
  show_profile_grid(d);
  stuecke::heading(pick(it, "Planstempel", "Cartiglio"), 16);
  show_stamp_grid(d);
  stuecke::heading(pick(it, "Eigene Mindestwerte", "Minimi del progetto"), 16);
  show_target_grid(d);
  stuecke::coloured_text(pick(it,
                              "0 schaltet den Vergleich aus. Modell und IFC bleiben in m.",
                              "0 disattiva il confronto. Modello e IFC restano in m."),
                         12,
                         kSecondary);
  // A line comes back only while a template is loaded, so `d.loaded` holds a value inside this
  // block.
  if (auto line = template_targets_line(d)) {
    stuecke::coloured_text(*line, 13, stuecke::kInk);
    if (stuecke::plain_choice_button(
            pick(it, "Auch diese Ziele vorschlagen", "Proponi anche questi valori"))) {
      // Copying the two targets makes them equal to the template's, so the line and its button are
      // gone from the next frame on.
      d.meta.door_mm = d.loaded->door_mm;
      d.meta.sill_mm = d.loaded->sill_mm;
    }
  }
  const bool save =
      stuecke::plain_choice_button(pick(it, "Als Bürovorlage speichern …", "Salva modello locale …"));
  // `IsItemHovered` refers to the item drawn last. The click is therefore kept in `save` and
  // handled after the tooltip, with no other widget in between.
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s",
                      pick(it,
                           "Nur Region, Einheit, Sprache, Kürzel, Format, Maßstab und Ziele",
                           "Solo regione, unità, lingua, autore, formato, scala e obiettivi")
                          .data());
  // The host may leave a dialog function empty; the click then does nothing. A cancelled dialog
  // returns no path and likewise ends here.
  if (save && dialogs.save)
    if (auto path = dialogs.save(template_filter, "json", "Studio.ortval-profil.json"))
      save_office_template(d, *path);
}

// `i` selects the entry of `office.references`: 0 is the door source, 1 the sill source.
// `show_office_form` passes the number that belongs to the page.
void show_source_page(OfficeDialogState& d, std::size_t i) {
  const bool it = d.italian;
  stuecke::heading(i == 0 ? pick(it, "Türrohöffnung", "Foro grezzo porta")
                          : pick(it, "Brüstung ab Fertigboden", "Davanzale da pavimento finito"),
                   17);
  stuecke::coloured_text(pick(it,
                              "Regelhinweis · unbestätigter Quellenentwurf",
                              "Nota tecnica · bozza della fonte da verificare"),
                         13,
                         kAccent);
  // Both source pages draw the same form with the same widget ids. The pushed index keeps them
  // apart, so ImGui does not carry the editing state of one page's field over to the other.
  ImGui::PushID(static_cast<int>(i));
  show_source_fields(d.office.references[i], it);
  ImGui::PopID();
  stuecke::coloured_text(
      pick(it,
           "Die Angaben werden als Notiz gespeichert. Quelle, Lizenz, Prüffälle und Zuständigkeit sind durch "
           "eine "
           "örtliche Fachperson zu klären.",
           "Dati salvati come appunti. Un tecnico locale deve verificare fonte, licenza, casi di prova e "
           "responsabilità."),
      12,
      kSecondary);
}

void show_office_template_row(OfficeDialogState& d, const OfficeFileDialogs& dialogs) {
  const bool it = d.italian;
  for (std::size_t preset = 0; preset < 2; ++preset) {
    if (preset) ImGui::SameLine();
    if (stuecke::plain_choice_button(preset ? "Alto Adige · IT" : "Südtirol · DE")) {
      apply_region_preset(d.meta, d.office, preset);
      // The targets of an earlier template no longer belong to the values just set; dropping the
      // template removes the offer to adopt them.
      d.loaded.reset();
      d.page = OfficePage::profile;
      d.status.reset();
    }
  }
  ImGui::SameLine();
  // The button call stands first in the condition, so the button is drawn even when the host
  // supplies no dialog for opening.
  if (stuecke::plain_choice_button(pick(it, "Vorlage öffnen …", "Apri modello …")) && dialogs.open)
    if (auto path = dialogs.open(template_filter, "json")) {
      d.page = OfficePage::profile;
      open_office_template(d, *path);
    }
  ImGui::SameLine();
  if (stuecke::plain_choice_button(pick(it, "Zurücksetzen", "Ripristina"))) {
    // Returns the edited values to the project's state and also clears the loaded template, the
    // status and a pending discard question. Page and window language stay as they are.
    d.meta = d.base_meta;
    d.office = d.base_office;
    d.loaded.reset();
    d.status.reset();
    d.discard_question = false;
  }
}

}  // namespace

void show_office_tab_row(OfficeDialogState& d) {
  const bool it = d.italian;
  const std::pair<OfficePage, std::string_view> pages[] = {
      {OfficePage::profile, pick(it, "Profil und Ziele", "Profilo e obiettivi")},
      {OfficePage::door_source, pick(it, "Quelle · Tür", "Fonte · Porta")},
      {OfficePage::sill_source, pick(it, "Quelle · Brüstung", "Fonte · Davanzale")}};
  for (const auto& [page, label] : pages) {
    if (page != OfficePage::profile) ImGui::SameLine();
    // ImGui needs a terminated string, which a view does not promise, hence the copy.
    const std::string text(label);
    if (look::selectable(text.c_str(), d.page == page, 0, ImGui::CalcTextSize(text.c_str()))) d.page = page;
  }
}

void labelled_text_field(const char* id, std::string_view label, std::string& text, std::size_t max_chars) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  form_label(label);
  ImGui::TableSetColumnIndex(1);
  eingabezeilen::limited_text_field(id, nullptr, text, max_chars, 210);
}

void show_profile_grid(OfficeDialogState& d) {
  const bool it = d.italian;
  if (!begin_grid("profil")) return;
  labelled_text_field("##land", pick(it, "Land", "Paese"), d.office.country, 40);
  labelled_text_field("##region", pick(it, "Region", "Territorio"), d.office.region, 64);
  choice_row("##sprache", pick(it, "Ausgabe", "Lingua tavole"), d.meta.lang.value, langs);
  choice_row("##einheit", pick(it, "Zielmaße", "Unità obiettivi"), d.office.unit, units);
  ImGui::EndTable();
}

void show_stamp_grid(OfficeDialogState& d) {
  const bool it = d.italian;
  // Must run before the lookup below. A scale missing from the list would give index 4, show "?"
  // and then be stored as the last entry, 200.
  normalize_office_scale(d);
  if (!begin_grid("stempel")) return;
  labelled_text_field("##kuerzel", pick(it, "Bearbeitung", "Autore"), d.meta.author, 24);
  labelled_text_field("##plannummer", pick(it, "Plannummer", "Tavola"), d.meta.code, 18);
  labelled_text_field("##index", pick(it, "Index", "Indice"), d.meta.revision, 7);
  choice_row("##format", pick(it, "Format", "Formato"), d.meta.format.value, formats);
  static constexpr const char* scale_names[] = {"1:20", "1:50", "1:100", "1:200"};
  // Turns the scale into its list position and back: 100 gives index 2, choosing "1:50" makes it
  // 1, and `scales[1]` stores 50. The bound of 3 keeps the access inside the list.
  std::size_t scale = std::find(std::begin(scales), std::end(scales), d.meta.scale) - std::begin(scales);
  choice_row("##massstab", pick(it, "Maßstab", "Scala"), scale, scale_names);
  d.meta.scale = scales[std::min<std::size_t>(scale, 3)];
  ImGui::EndTable();
}

void show_target_grid(OfficeDialogState& d) {
  const bool it = d.italian;
  if (!begin_grid("ziele")) return;
  // The rows point straight at the two edited targets, so the length field writes into `d.meta`
  // without a copy back.
  const std::pair<std::string_view, std::uint32_t*> rows[] = {
      {pick(it, "Türrohöffnung", "Foro grezzo porta"), &d.meta.door_mm},
      {pick(it, "Brüstung ab Fertigboden", "Davanzale da pavimento finito"), &d.meta.sill_mm}};
  for (const auto& [label, value] : rows) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    form_label(label);
    ImGui::TableSetColumnIndex(1);
    // `edit_target_mm` uses the same widget id for every call; without a separate id per row the
    // two fields would collide in ImGui.
    ImGui::PushID(value == &d.meta.door_mm ? "tuer" : "bruestung");
    edit_target_mm(d.office, *value);
    ImGui::PopID();
  }
  ImGui::EndTable();
}

bool labelled_choice(const char* id, std::string_view label, std::size_t& index,
                     std::span<const char* const> entries) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  form_label(label);
  ImGui::TableSetColumnIndex(1);
  ImGui::SetNextItemWidth(210);
  bool chosen = false;
  if (look::begin_combo(id, index < entries.size() ? entries[index] : "?")) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (look::selectable(entries[i], i == index)) {
        // Clicking the entry that is already chosen reports no change. With an index outside the
        // entries, every entry counts as a new choice.
        chosen = i != index;
        index = i;
      }
    // `EndCombo` belongs only to a drop-down that is open, so it stays inside the condition,
    // unlike `EndChild` further down.
    ImGui::EndCombo();
  }
  return chosen;
}

void show_source_fields(Source& source, bool italian) {
  // The fields travel by position: the order here, the order the form expects and the member order
  // of `Source` below must agree. Moving one alone would silently store a text under the wrong
  // heading.
  eingabezeilen::RuleSource fields{source.jurisdiction,
                                   source.source,
                                   source.licence,
                                   source.edition,
                                   source.start,
                                   source.end,
                                   source.exceptions,
                                   source.role};
  eingabezeilen::rule_source_form(fields, italian);
  source = Source{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
}

void show_plan_stamp_preview(const ausgabe::Meta& meta) {
  const auto [stamp, project] = plan_stamp_lines(meta);
  stuecke::framed_group([&] {
    ImGui::Dummy(ImVec2(20, 0));
    stuecke::heading(stamp, 15);
    stuecke::coloured_text(project, 12, kSecondary);
  });
}

void show_office_columns(OfficeDialogState& d, const OfficeFileDialogs& dialogs,
                         const app::EditorState* editor, float height) {
  if (!ImGui::BeginTable("buero-spalten", 2, ImGuiTableFlags_NoSavedSettings)) return;
  // The subtracted 179 points leave room below the columns: a height of 600 gives 421. Under 219
  // the floor of 40 applies, which also keeps the size positive, since ImGui reads zero and
  // negative child heights as relative to the remaining space.
  const float column = std::max(40.0f, height - 179);
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  if (ImGui::BeginChild("buero-formular", ImVec2(0, column))) show_office_form(d, dialogs);
  // `EndChild` is due even when `BeginChild` returned false, so it stands outside the condition;
  // the same holds for the preview and the confirm view.
  ImGui::EndChild();
  ImGui::TableSetColumnIndex(1);
  if (ImGui::BeginChild("buero-vorschau", ImVec2(0, column))) show_office_preview(d, editor);
  ImGui::EndChild();
  ImGui::EndTable();
}

// The project values are checked before the office values, and only the first message is returned.
// An empty result means that both checks passed.
std::optional<std::string> office_check_message(const OfficeDialogState& d) {
  if (auto ok = validate_project_meta(d.meta); !ok) return ok.error().text;
  if (auto ok = check_office_template(d.office); !ok) return ok.error().text;
  return std::nullopt;
}

std::vector<std::string> office_change_lines(const OfficeDialogState& d) {
  const bool it = d.italian;
  // Using one unit for both sides keeps a mere change of unit from appearing as changed targets: a
  // door of 900 mm formats the same before and after, and only the unit row is listed.
  const Office& unit = d.base_office;  // both sides of a target in the base unit
  auto scale = [](std::uint32_t s) { return "1:" + std::to_string(s); };
  const std::string_view labels[] = {pick(it, "Land", "Paese"),
                                     pick(it, "Region", "Territorio"),
                                     pick(it, "Einheit", "Unità"),
                                     pick(it, "Sprache", "Lingua"),
                                     pick(it, "Bearbeitung", "Autore"),
                                     pick(it, "Plan", "Tavola"),
                                     pick(it, "Index", "Indice"),
                                     pick(it, "Format", "Formato"),
                                     pick(it, "Maßstab", "Scala"),
                                     pick(it, "Türöffnung", "Foro porta"),
                                     pick(it, "Brüstung", "Davanzale")};
  // The eleven values follow the order of `labels`, because the loop below pairs them by index; a
  // new row needs an entry in both places.
  auto values = [&](const ausgabe::Meta& m, const Office& o) {
    return std::array<std::string, 11>{o.country,
                                       o.region,
                                       entry(units, 3, o.unit),
                                       entry(langs, 4, m.lang.value),
                                       m.author,
                                       m.code,
                                       m.revision,
                                       entry(formats, 3, m.format.value),
                                       scale(m.scale),
                                       format_length_mm(unit, m.door_mm),
                                       format_length_mm(unit, m.sill_mm)};
  };
  // Comparison works on the displayed texts, so a scale going from 50 to 100 yields "Maßstab
  // 1:50 → 1:100".
  const auto before = values(d.base_meta, d.base_office), after = values(d.meta, d.office);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i])
      lines.push_back(std::string(labels[i]) + "   " + shown_or_dash(before[i]) + " → " +
                      shown_or_dash(after[i]));
  for (std::size_t s = 0; s < 2; ++s) {
    const std::string_view target =
        s == 0 ? pick(it, "Türrohöffnung", "Foro grezzo porta")
               : pick(it, "Brüstung ab Fertigboden", "Davanzale da pavimento finito");
    // Old and new rows come from the same function, so index f names the same field on both sides,
    // and the label can be taken from either.
    const auto old_rows = source_field_rows(d.base_office.references[s]);
    const auto new_rows = source_field_rows(d.office.references[s]);
    for (std::size_t f = 0; f < old_rows.size(); ++f)
      if (old_rows[f].value != new_rows[f].value)
        lines.push_back(std::string(target) + " · " +
                        std::string(it ? old_rows[f].italian : old_rows[f].german) + "   " +
                        shown_or_dash(old_rows[f].value) + " → " + shown_or_dash(new_rows[f].value));
  }
  return lines;
}

// With code "A-01", revision "B", language 0, format 1 and scale 50, the first line reads "A-01
// /   B     ·     DE     ·     A2   1:50". An index outside its list appears as "?".
std::pair<std::string, std::string> plan_stamp_lines(const ausgabe::Meta& m) {
  return {m.code + "   /   " + m.revision + "     ·     " + entry(langs, 4, m.lang.value) + "     ·     " +
              entry(formats, 3, m.format.value) + "   1:" + std::to_string(m.scale),
          m.project + "     ·     " + m.author};
}

// The targets are formatted in the edited unit, so the line follows a change of unit at once,
// whereas the change lines stay in the base unit.
std::optional<std::string> template_targets_line(const OfficeDialogState& d) {
  if (!d.loaded || (d.loaded->door_mm == d.meta.door_mm && d.loaded->sill_mm == d.meta.sill_mm))
    return std::nullopt;
  std::optional<std::string> line(pick(d.italian, "Ziele der Vorlage", "Obiettivi modello"));
  *line += "   ";
  *line += format_length_mm(d.office, d.loaded->door_mm);
  *line += " / ";
  *line += format_length_mm(d.office, d.loaded->sill_mm);
  return line;
}

// Changes the edited value itself: a project scale of 75 becomes 50 once the stamp grid is drawn,
// and the preview then lists that as a change.
void normalize_office_scale(OfficeDialogState& d) {
  if (std::find(std::begin(scales), std::end(scales), d.meta.scale) == std::end(scales)) d.meta.scale = 50;
}

void take_office_template(OfficeDialogState& d, std::string_view text) {
  auto t = read_office_template(text);
  if (!t) {
    // A text that cannot be read leaves the edited values and any earlier loaded template
    // untouched; only the status changes.
    d.status = t.error().text;
    return;
  }
  // The `false` leaves the template's targets out. They are kept in `loaded`, from where the
  // profile page offers them as a separate step.
  apply_office_template(d.meta, d.office, *t, false);
  d.loaded = *t;
  d.status.reset();
}

void open_office_template(OfficeDialogState& d, const std::string& path) {
  // Only a regular file, judged on the open descriptor: a named pipe would block the window on the read.
  auto text = plattform::read_regular_file(path, 8192, plattform::LastLink::followed);
  // Excess size is handled first because it has a message of its own; every other read failure
  // shares the general one. Both return before the edited values are touched.
  if (!text && text.error().reason == plattform::ReadFailure::Reason::too_large) {
    d.status = "Vorlage größer als 8 KiB.";
    return;
  }
  if (!text) {
    d.status = std::string(pick(d.italian, "Vorlage nicht lesbar.", "Modello non leggibile."));
    return;
  }
  take_office_template(d, *text);
}

void save_office_template(OfficeDialogState& d, const std::string& path) {
  // Invalid values stop here, before the file is written, so a failed check cannot replace an
  // existing template.
  if (auto message = office_check_message(d)) {
    d.status = *message;
    return;
  }
  // The file is built from the edited values, including changes the project has not adopted yet.
  auto written = write_template_file(path, template_of(d.office, d.meta));
  d.status = written
                 ? std::string(pick(d.italian, "Bürovorlage gespeichert", "Modello salvato")) + " · " + path
                 : written.error().text;
}

bool edit_target_mm(const Office& office, std::uint32_t& value_mm) {
  ImGui::SetNextItemWidth(210);
  return stuecke::plan_length_field("ziel", office.unit, value_mm);
}

void show_office_form(OfficeDialogState& d, const OfficeFileDialogs& dialogs) {
  // There is no default branch, so compilers that warn about unhandled enumerators point here when
  // a page is added.
  switch (d.page) {
    case OfficePage::profile:
      return show_profile_page(d, dialogs);
    case OfficePage::door_source:
      return show_source_page(d, 0);
    case OfficePage::sill_source:
      return show_source_page(d, 1);
  }
}

void show_target_check(const gebaeude::Items& working, const projekt::Book& model, const ausgabe::Meta& meta,
                       int target, bool italian) {
  // Drawing and display unit come from the project as it stands, while `meta` carries the edited
  // targets. The user thus sees how new targets fit the drawing before adopting them.
  const korrektur::TargetSummary check =
      korrektur::opening_target_summary(working, model, meta, model.office.unit, target, italian ? 1 : 0);
  stuecke::heading(check.heading, 14);
  stuecke::coloured_text(check.counts, 12, kSecondary);
  for (const std::string& line : check.lines) stuecke::coloured_text(line, 12, stuecke::kWarning);
}

void show_office_preview(const OfficeDialogState& d, const app::EditorState* editor) {
  const bool it = d.italian;
  stuecke::heading(pick(it, "Vorschau", "Anteprima"), 16);
  show_plan_stamp_preview(d.meta);
  const auto lines = office_change_lines(d);
  if (lines.empty())
    stuecke::coloured_text(pick(it, "Unveränderter Projektstand", "Progetto invariato"), 12, kSecondary);
  for (const std::string& line : lines) stuecke::coloured_text(line, 12, kAccent);
  stuecke::heading(pick(it, "Projektziele · alle Ebenen", "Obiettivi · tutti i piani"), 15);
  if (editor)
    for (int target : {0, 1})
      show_target_check(editor->document.items, editor->document.model, d.meta, target, it);
  stuecke::heading(pick(it, "Regelhinweise · nicht prüfbar", "Regole · non verificabili"), 14);
  if (d.page != OfficePage::profile) {
    // The page decides which reference is counted, with the same mapping as the form: door 0, sill
    // 1. The profile page has no source fields and skips the line.
    const std::size_t open =
        count_open_source_fields(d.office.references[d.page == OfficePage::door_source ? 0 : 1]);
    stuecke::coloured_text(it ? "Campi aperti: " + std::to_string(open) + " · conferma tecnica mancante"
                              : std::to_string(open) + " Felder offen · fachliche Bestätigung fehlt",
                           12,
                           kSecondary);
  }
  stuecke::coloured_text(pick(it,
                              "Quellen und Prüffälle sind offen. Ein formeller Nachweis liegt nicht vor.",
                              "Fonti e casi da verificare. Nessuna attestazione formale."),
                         12,
                         kSecondary);
}

OfficeWindowRequests show_office_templates_window(OfficeDialogState& d, const OfficeFileDialogs& dialogs,
                                                  const app::EditorState* editor) {
  OfficeWindowRequests r;
  // Taken before any widget is drawn and used for the heading; the button row further down gets a
  // newly computed message.
  const std::optional<std::string> message = office_check_message(d);
  // The shared heading and button row work on their own view of the dialog; its flags come back after.
  stuecke::OfficeDialog view{d.italian,
                             d.confirming,
                             d.discard_question,
                             message,
                             d.status.value_or(""),
                             !message.has_value(),
                             office_settings_changed(d),
                             d.open};
  stuecke::office_templates_heading(view);
  // The heading can switch the language, so the flag is taken back before the rest of the window
  // is drawn in it.
  d.italian = view.italian;
  stuecke::coloured_text("Projektziele und Vorlagen für Südtirol prüfen", 13, kSecondary);
  stuecke::spaced_separator(6);
  // The confirm view shows only what is to be adopted: no template can be loaded into it meanwhile.
  if (!d.confirming) {
    show_office_template_row(d, dialogs);
    show_office_tab_row(d);
    stuecke::spaced_separator(6);
  }
  // Measured after the rows above, so the scroll areas share only the height that is really left.
  const float avail = ImGui::GetContentRegionAvail().y;
  if (d.confirming) {
    stuecke::heading(pick(d.italian, "Diese Änderungen übernehmen?", "Applicare queste modifiche?"), 17);
    if (ImGui::BeginChild("buero-bestaetigung", ImVec2(0, std::max(40.0f, avail - 140))))
      show_office_preview(d, editor);
    ImGui::EndChild();
  } else {
    show_office_columns(d, dialogs, editor, avail);
  }
  stuecke::spaced_separator(6);
  // The row is drawn from the values the frame began with; edits of this frame show in the next one.
  view.message = office_check_message(d);
  // Message, validity, difference and status are computed again after the form, so the button row
  // already reflects an edit made in this frame.
  view.draft_valid = !view.message;
  view.draft_differs = office_settings_changed(d);
  view.status = d.status.value_or("");
  view.apply_confirmation = d.confirming;
  // Resetting may have cleared the question since `view` was built. Without this refresh the stale
  // flag would be written back below and bring the question up again.
  view.discard_confirmation = d.discard_question;
  view.open = d.open;
  bool apply = false;
  stuecke::office_confirm_controls(view, ImGui::GetContentRegionAvail().x, r.close, apply);
  // The button row changes only the view, so its flags must return to the dialog to survive the
  // frame. As `confirming` is set this late, the body switches between form and confirm view in
  // the next frame.
  d.confirming = view.apply_confirmation;
  d.discard_question = view.discard_confirmation;
  d.open = view.open;
  r.apply = apply;
  return r;
}

}  // namespace ortval::buero

/*
 * Runs the reference window frame by frame: the bar, the page of the current step, the picture and
 * the status line are drawn from one state, and the pages edit w.references in place. A snapshot
 * taken before drawing is compared after the pages, and a difference triggers refresh, which
 * recomputes the rows and drops what was derived from the old ones. Models load in a job whose
 * result finish_reference_load takes over in a later frame. Applying works on copies, commits them
 * to the document and then makes w.project_references the new baseline for detecting changes.
 */
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/window.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/beispiel/self_check.hpp"
#include "ortval-plan/src/daten/referenzen/gegenprobe.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/referenzen/uebernahme/pruefung.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/entries.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/vergleich.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/ansicht.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::referenzen {
namespace {

// The same tones exist in two forms: ImVec4 for direct ImGui calls and Rgb for the window kit's
// helpers.
const ImVec4 grey = look::vec4(look::muted), dark{17 / 255.f, 32 / 255.f, 51 / 255.f, 1},
             teal{0, 120 / 255.f, 140 / 255.f, 1}, orange{182 / 255.f, 90 / 255.f, 20 / 255.f, 1},
             red{174 / 255.f, 54 / 255.f, 34 / 255.f, 1};
constexpr look::Rgb grey_rgb = look::muted, teal_rgb = look::teal, red_rgb = look::warning_red;

// The part of the references that the comparison depends on. Topics, wall links and rules are left
// out, so editing them does not recompute the rows.
struct Snapshot {
  std::array<std::optional<Source>, 2> sources;
  double tolerance_mm{};
  std::vector<std::string> properties;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot_of(const References& r) {
  return {r.sources, r.tolerance_mm, r.properties};
}

// Has to follow a change of sources, models, tolerance or properties. The view cache compares view
// parameters and would not notice such a change, and a marked adoption was judged against the old
// state, so both are dropped.
void refresh(ReferenceDialogState& w) {
  refresh_comparison(w.references, w.models, w.rows, w.selected_key, w.isolate);
  w.pending_adoption.reset();
  w.view_cache.reset();
}

}  // namespace

// The result points into rows and is valid until that vector changes; the page builds it anew in
// each frame. Filter 0 and a blank search let the rows through, and the order is kept.
std::vector<const ComparisonRow*> visible_comparison_rows(const std::vector<ComparisonRow>& rows,
                                                          ChangeFlags filter, std::string_view search) {
  const std::string needle = grundlage::text::trimmed_lower(search);
  std::vector<const ComparisonRow*> visible;
  for (const ComparisonRow& row : rows) {
    if (filter && !(row.changes & filter)) continue;
    // Both sides of the comparison are lowered, so case does not matter. A match in the label or
    // in the key is enough.
    if (!needle.empty() && grundlage::text::full_lower(row.label).find(needle) == std::string::npos &&
        grundlage::text::full_lower(row.key).find(needle) == std::string::npos)
      continue;
    visible.push_back(&row);
  }
  return visible;
}

// The caption has three forms: no source, a source without a loaded model, and a loaded model with
// its length unit and element count. A missing source on side A stands for the own model, which
// can be loaded all the same.
std::string comparison_side_caption(const ReferenceDialogState& w, std::size_t side) {
  std::string text = side == 0 ? "A   " : "B   ";
  const auto& source = w.references.sources[side];
  if (!source)
    text += side == 0 ? "Eigenes Modell" : "IFC wählen";
  else
    text += std::filesystem::path(source->path).filename().string();
  const auto& model = w.models[side];
  if (!model) return text + " · nicht geladen";
  return text + " · " + model->length_unit + " · " + std::to_string(model->elements.size());
}

namespace {

bool blank(const std::string& s) {
  return grundlage::text::trim_white_space(s).empty();
}

// A text field over at most `limit` characters; what is typed past them is cut off.
void text_field(const char* id, const char* hint, std::string& text, std::size_t limit, float rows = 0) {
  // A code point takes up to four bytes in UTF-8, plus the terminator: a limit of 256 needs 1025
  // bytes. The toolkit counts bytes, so 1024 plain letters would fit, and the result is cut to the
  // limit again below.
  std::vector<char> buf(limit * 4 + 1, '\0');
  // Shortening first keeps the copy within the buffer even when the stored text is longer.
  std::string_view shown = grundlage::text::prefix_code_points(text, limit);
  std::copy(shown.begin(), shown.end(), buf.begin());
  // A field of several rows shows its placeholder too, through the toolkit's multi-line form.
  bool changed = rows > 0 ? ImGui::InputTextEx(id,
                                               hint,
                                               buf.data(),
                                               static_cast<int>(buf.size()),
                                               ImVec2(-1, ImGui::GetTextLineHeight() * rows + 8),
                                               ImGuiInputTextFlags_Multiline)
                          : look::input_text_with_hint(id, hint, buf.data(), buf.size());
  // The caller's text is written on a change alone, so an overlong stored text stays whole until
  // someone edits it.
  if (changed) text = std::string(grundlage::text::prefix_code_points(buf.data(), limit));
}

std::string comma_mm(double metres) {
  return grundlage::text::decimal_comma(metres * 1000, 2) + " mm";
}

// Goes through three states: no source shows a hint, a source without a model offers to load it
// again, and a loaded one opens the alignment for editing. Edits go straight into w.references,
// where the snapshot comparison finds them.
void show_placement_page(ReferenceDialogState& w, const projekt::Book& model, const gebaeude::Items& items) {
  teile::show_source_tabs(w.side);
  auto& source = w.references.sources[w.side];
  // This row can detach the source, and the variable above refers to the slot itself, so the test
  // for an empty slot has to come after it.
  if (!w.example_mode) show_source_row(w, model, items);
  if (!source) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(
        grey,
        "%s",
        w.side == 0
            ? "Das eigene Projekt ist der feste Bezug. Alternativ eine lokale IFC-Datei wählen."
            : "Eine zweite IFC-Datei auswählen. Ihre Lage kann mit zwei Punktpaaren bestimmt werden.");
    ImGui::PopTextWrapPos();
    return;
  }
  stuecke::coloured_text(source->path, 12, grey_rgb);
  // The first 12 characters are enough to compare by eye; the tooltip carries the whole
  // fingerprint.
  stuecke::coloured_text(
      source->unit + "    ·    SHA-256   " + source->fingerprint.substr(0, 12) + "…", 12, grey_rgb);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", source->fingerprint.c_str());
  // The project stores the reference and not the model, so after opening the window a source can
  // exist without geometry.
  if (!w.models[w.side]) {
    ImGui::TextColored(orange, "Verweis gespeichert. Für den Vergleich die lokale Datei erneut auswählen.");
    // Loading from the stored path lets finish_reference_load recognise the source and keep its
    // alignment.
    if (look::button("Gespeicherte Datei laden"))
      start_reference_load(grundlage::job_runner(), w.reference_job, w.texts, w.side, source->path);
    return;
  }
  Alignment& al = source->alignment;
  stuecke::spaced_separator(6);
  stuecke::heading("Projektnullpunkt · m", 13);
  show_xyz_row(al.origin);
  felder::show_north_rotation(al.north_deg);
  ImGui::TextWrapped(
      "X nach Osten, Y nach Norden, Z als Höhenversatz. Positive Winkel drehen gegen den Uhrzeigersinn.");
  show_placement_residuals(al, w.references.tolerance_mm);
  ImGui::Separator();
  teile::show_placement_buttons(al, w.texts.notice);
  ImGui::TextWrapped(
      "Alle Punkte in Metern. P1 bestimmt die Höhe, P2 die Richtung. Der Kontrollpunkt bleibt unabhängig.");
  const char* points[] = {"P1", "P2", "Kontrolle"};
  // Index 0 and 1 are the matching pairs and 2 is the control point. For each index, local holds
  // the point in file coordinates and project the same point in project coordinates.
  for (std::size_t i = 0; i < 3; ++i) {
    stuecke::coloured_text(std::string(points[i]) + "   ·   Datei", 12, grey_rgb);
    show_xyz_row(al.local[i]);
    stuecke::coloured_text(std::string(points[i]) + "   ·   Projekt", 12, grey_rgb);
    show_xyz_row(al.project[i]);
  }
}

// The list obeys filter and search, while the details below follow the selection in the full set
// of rows.
void show_comparison_page(ReferenceDialogState& w) {
  if (w.rows.empty()) {
    ImGui::TextColored(grey, "Für einen Vergleich beide Quellen laden.");
    if (look::button("Quellen wählen")) w.step = 0;
    return;
  }
  std::vector<ChangeFlags> changes;
  changes.reserve(w.rows.size());
  for (const ComparisonRow& row : w.rows) changes.push_back(row.changes);
  // A new filter ends the isolation and moves the selection to the first matching row. When
  // nothing matches, the selection stays empty.
  if (zeilen::comparison_filter_chips(w.change_filter, changes)) {
    w.isolate = false;
    w.selected_key.clear();
    for (const auto& row : w.rows)
      if (!w.change_filter || (row.changes & w.change_filter)) {
        w.selected_key = row.key;
        break;
      }
  }
  text_field("##suche", "Name oder GlobalId suchen", w.search_text, 256);
  // Evaluated after the search field, so typed text takes effect in the same frame.
  const std::vector<const ComparisonRow*> visible =
      visible_comparison_rows(w.rows, w.change_filter, w.search_text);
  // Measured outside the child window, so a scroll bar inside it does not change the column width.
  float column = ImGui::GetContentRegionAvail().x;
  ImGui::BeginChild("##zeilen", ImVec2(0, 200));
  ImGuiListClipper clipper;
  // The row height is 23 points plus the spacing of 5 that show_reference_panel sets. The clipper
  // derives the visible range from it, so a change to one number needs the other.
  clipper.Begin(static_cast<int>(visible.size()), 23 + 5);
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const ComparisonRow& row = *visible[static_cast<std::size_t>(i)];
      // The key behind the ## is not displayed but keeps rows with equal labels apart for the
      // toolkit.
      std::string label = row.label + "##zeile" + row.key;
      ImFont* small = plattform::gui::fonts().small;
      if (small) ImGui::PushFont(small);
      if (look::selectable(label.c_str(), row.key == w.selected_key, 0, ImVec2(column * 0.47f, 23)))
        w.selected_key = row.key;
      if (small) ImGui::PopFont();
      ImGui::SameLine();
      // The first match wins, as in the picture: new, then removed. The mask 0x3C covers bits 2 to
      // 5, and a row with none of these bits is muted.
      const look::Rgb colour = row.changes & change::New       ? look::reference_new
                               : row.changes & change::Removed ? look::reference_removed
                               : row.changes & 0x3C            ? look::reference_changed
                                                               : look::muted;
      std::string summary = difference_label(row.changes);
      look::show_rich_text(look::RichText{summary, "Semi", 11.5f, colour});
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", summary.c_str());
    }
  ImGui::EndChild();
  stuecke::spaced_separator(6);
  // Searches the full list, so the details stay visible when the search text hides the selected
  // row.
  auto selected = std::find_if(
      w.rows.begin(), w.rows.end(), [&](const ComparisonRow& r) { return r.key == w.selected_key; });
  if (selected == w.rows.end()) return;
  if (zeilen::isolate_toggle_row(w.isolate, selected->label)) w.isolate = !w.isolate;
  stuecke::coloured_text(selected->key, 12, grey_rgb);
  if (selected->changes & change::Moved) {
    const Vec3& d = selected->offset;
    ImGui::NewLine();
    // The length of the offset vector: 0.003, 0.004 and 0 m are shown as 5,00 mm.
    look::show_rich_text({"Versatz   " + comma_mm(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])),
                          "",
                          16,
                          look::reference_changed});
  }
  for (const auto& note : selected->notes) ImGui::TextColored(grey, "%s", note.c_str());
  // These sentences cover no change and elements found on one side; other differences are
  // described by the notes above.
  if (selected->changes == 0)
    ImGui::TextUnformatted("Keine Änderung innerhalb der gewählten Prüfung.");
  else if (selected->changes & change::New)
    ImGui::TextUnformatted("Nur in Quelle B.");
  else if (selected->changes & change::Removed)
    ImGui::TextUnformatted("Nur in Quelle A.");
}

// Ticking a name changes w.references.properties, which belongs to the snapshot, so the comparison
// is recomputed in the same frame.
void show_scope_page(ReferenceDialogState& w) {
  stuecke::heading("Vereinbarte Einzelwerte", 14);
  stuecke::coloured_text(
      "Direkte Eigenschaften und Typzuordnungen. Längen folgen der Toleranz. Produktnamen werden nicht als "
      "Geometrie verglichen.",
      14,
      grey_rgb);
  auto& names = w.references.properties;
  // The candidates are a list of their own, so names can be changed inside the loop.
  for (const std::string& name : property_candidates(w)) {
    bool on = std::find(names.begin(), names.end(), name) != names.end();
    bool was = on;
    std::string label = name + "##eigenschaft";
    // The tick is derived from the list in each frame. If toggle_property does not take a name
    // because the list is full, the box shows it as off in the next frame.
    if (look::checkbox(label.c_str(), &on) && on != was) toggle_property(names, name, on);
  }
  stuecke::spaced_separator(6);
  for (std::size_t side = 0; side < 2; ++side) {
    if (!w.models[side]) continue;
    stuecke::coloured_text(std::string("Quelle ") + (side == 0 ? "A" : "B") + " · " +
                               std::to_string(w.models[side]->notes.size()) + " Hinweise",
                           12,
                           look::text_navy);
    for (const auto& note : w.models[side]->notes) ImGui::TextColored(orange, "%s", note.c_str());
  }
}

// Leads from the source to a wall and on to a mark. Nothing is adopted here: the buttons set
// w.pending_adoption, and apply_reference_window carries it out.
void show_wall_page(ReferenceDialogState& w, const projekt::Book& own, const gebaeude::Items& items) {
  teile::show_source_switch(w.side, w.pending_adoption);
  const ReferenceModel* model = w.models[w.side] ? &*w.models[w.side] : nullptr;
  // A model alone is not enough. The own project on side A has a model but no stored source, and
  // its walls are not offered for adoption.
  if (!w.references.sources[w.side] || !model) {
    stuecke::coloured_text("Eine externe IFC-Quelle unter Verorten laden.", 12, grey_rgb);
    return;
  }
  // Has to run before the lookup below, so that the combo opens with a wall when the model has
  // one.
  force_wall_selection(w);
  auto selected = model->elements.find(w.selected_key);
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 5);
  if (look::begin_combo("##wand",
                        selected != model->elements.end() ? selected->second.name.c_str() : "Wand wählen")) {
    for (const auto& [key, e] : model->elements) {
      if (!is_wall_class(&e)) continue;
      std::string label = e.name + "##wand" + key;
      // A mark belongs to the wall it was made for, so choosing another wall removes it.
      if (look::selectable(label.c_str(), key == w.selected_key) && key != w.selected_key) {
        w.selected_key = key;
        w.pending_adoption.reset();
      }
    }
    ImGui::EndCombo();
  }
  stuecke::coloured_text(w.selected_key, 12, grey_rgb);
  auto link = std::find_if(w.references.links.begin(), w.references.links.end(), [&](const Imported& l) {
    return l.wall == w.selected_key;
  });
  if (link != w.references.links.end()) {
    // A link without members is shown as number 0.
    std::uint32_t local = link->members.empty() ? 0 : link->members.front().initial.id;
    stuecke::coloured_text(
        "Lokale Wand #" + std::to_string(local) + (link->keep ? " · Ausnahme" : ""), 12.5f, teal_rgb);
    if (!w.example_mode && look::button("Zuordnung lösen, Bauteile behalten")) {
      // Removing links invalidates the iterator found above, so the page ends here for this frame.
      drop_links_of_wall(w.references.links, w.selected_key);
      w.pending_adoption.reset();
      return;
    }
  }
  // A trial run in each frame, with copies of the items and references. Its result serves for the
  // notes and the choice of buttons and is then discarded.
  AdoptionInput input;
  input.own_model = &own;
  input.items = items;
  input.references = w.references;
  input.models = {w.models[0] ? &*w.models[0] : nullptr, w.models[1] ? &*w.models[1] : nullptr};
  // The last value is keep_local. The preview is made for taking over the source, and the local
  // variant is decided by its own button below.
  auto preview = adopt_marked_wall(input, WallMark{w.selected_key, w.side, false});
  bool replacement = false;
  if (!preview) {
    stuecke::coloured_text(preview.error().text, 12, red_rgb);
  } else {
    for (const auto& note : preview->notes) stuecke::coloured_text(note, 12, grey_rgb);
    replacement = preview->changed;
    bool linked = link != w.references.links.end();
    // Linked and without a difference: there is nothing to mark, so the buttons are left out.
    if (linked && !replacement) {
      ImGui::TextColored(teal, "Bereits übernommen · keine Duplikate");
      return;
    }
    // The example ends before the buttons, so no mark can be set from its walls.
    if (w.example_mode) {
      stuecke::coloured_text(
          "Beispiel bleibt im Vergleich. Für Änderungen am Projekt eine lokale Datei wählen.", 14, grey_rgb);
      return;
    }
    // The last member tells the two marks apart: false takes over the source, true keeps the local
    // variant as an exception.
    if (look::button(replacement ? "Durch Quelle ersetzen …" : "Wand mit Öffnungen vormerken"))
      w.pending_adoption = AdoptionMark{w.selected_key, w.side, false};
    if (replacement && look::button("Lokale Variante behalten …"))
      w.pending_adoption = AdoptionMark{w.selected_key, w.side, true};
  }
  if (w.pending_adoption && look::button("Vormerkung entfernen")) w.pending_adoption.reset();
}

void show_ids_page(ReferenceDialogState& w) {
  stuecke::heading("IDS 1.0 · Teilumfang", 14);
  stuecke::coloured_text(
      "Eine Klasse je Regel, Pflichtwerte aus IfcPropertySingleValue, Datentyp und einfacher Sollwert. "
      "Längen in Metern.",
      14,
      grey_rgb);
  // Presets, file loading and the check below work on this one list, so a preset chosen now is
  // checked in the same frame.
  auto& rules = w.references.requirements.rules;
  show_ids_presets(rules);
  show_ids_file_buttons(w);
  teile::show_source_tabs(w.side);
  const auto& model = w.models[w.side];
  if (!model) {
    ImGui::TextColored(grey, "Zum Prüfen eine Quelle laden.");
  } else {
    ImGui::TextColored(grey, "%s   ·   Länge in %s", model->schema.c_str(), model->length_unit.c_str());
    if (!rules.empty()) show_ids_findings(w, *model, rules);
  }
  stuecke::spaced_separator(6);
  stuecke::heading("Fremdimport · manuelle Gegenprobe", 13);
  const char* names[] = {"Revit", "Allplan"};
  // The position in names is also the position in the stored trials; reordering the names would
  // assign the recorded values to the other program. The pushed ID keeps the equally named fields
  // of both sections apart.
  for (std::size_t i = 0; i < 2; ++i)
    if (look::collapsing_header(names[i])) {
      ImGui::PushID(names[i]);
      show_selected_trial(w.references.requirements.trials, i, w.references.tolerance_mm);
      ImGui::PopID();
    }
}

}  // namespace

void show_ids_findings(ReferenceDialogState& w, const ReferenceModel& model_ref,
                       const std::vector<Rule>& rules) {
  const ReferenceModel* model = &model_ref;
  // The rules are checked again in each frame and the result is not kept, so edits to rules or
  // model need no invalidation.
  IdsCheckResult result = check_rules_against_model(*model, rules);
  stuecke::coloured_text(
      std::to_string(result.checks) + " Prüfungen · " + std::to_string(result.findings.size()) + " Hinweise",
      13,
      result.findings.empty() ? teal_rgb : red_rgb);
  // At 5000 findings the list counts as cut short, which the user has to know before reading the
  // total as complete.
  if (result.findings.size() >= 5000)
    stuecke::coloured_text("Teilprüfung. Nach 5000 Hinweisen angehalten.", 12, red_rgb);
  ImGui::BeginChild("##befunde", ImVec2(0, 200));
  // Rows stand 38 points apart: no spacing between them, so the clipper's row height is the drawn one.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(result.findings.size()), 38);
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const IdsFinding& f = result.findings[static_cast<std::size_t>(i)];
      auto e = model->elements.find(f.element);
      // A finding without an element, or with a key the model does not contain, is attributed to
      // the project as a whole.
      std::string label = f.element.empty() || e == model->elements.end() ? "Projekt" : e->second.name;
      // The running number separates rows with identical text for the toolkit.
      std::string row = label + "    " + f.text + "##befund" + std::to_string(i);
      // The small 12-point hint face in grey.
      ImFont* small = plattform::gui::fonts().small;
      if (small) ImGui::PushFont(small);
      ImGui::PushStyleColor(ImGuiCol_Text, grey);
      bool clicked =
          look::selectable(row.c_str(), false, 0, ImVec2(ImGui::GetContentRegionAvail().x - 5, 38));
      ImGui::PopStyleColor();
      if (small) ImGui::PopFont();
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s   %s", f.element.c_str(), f.text.c_str());
      // Shows the element from the starting camera, about 37 degrees to the side and 39 degrees
      // from above. A project finding has no element to go to, so a click on it changes nothing.
      if (clicked && !f.element.empty()) {
        w.selected_key = f.element;
        w.yaw = -0.65, w.pitch = 0.68, w.zoom = 1.0, w.pan_x = w.pan_y = 0;
      }
    }
  ImGui::PopStyleVar();
  ImGui::EndChild();
}

// The buttons share the width less a gap of 9: a width of 609 gives 300 each.
void comparison_side_picker(ReferenceDialogState& w, float width) {
  float half = (width - 9) / 2;
  for (std::size_t side = 0; side < 2; ++side) {
    if (side) ImGui::SameLine();
    // A side is highlighted on the placement page alone, where the choice decides which alignment
    // is edited.
    bool active = w.side == side && w.step == 0;
    ImGui::PushStyleColor(ImGuiCol_Text, active ? teal : dark);
    ImGui::PushStyleColor(ImGuiCol_Button,
                          active ? look::vec4(look::pale_teal) : look::vec4(look::pale_grey_blue));
    ImGui::PushStyleColor(ImGuiCol_Border, look::vec4(look::border_grey));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
    std::string label = comparison_side_caption(w, side) + "##quelle" + std::to_string(side);
    // The caption in the semibold face at 12 points; the button keeps its 30 points.
    ImFont* semi = plattform::gui::fonts().semi;
    if (semi) ImGui::PushFont(semi);
    // The scale is worked out from the font just pushed, so it has to follow PushFont. It applies
    // to the whole window and is set back to 1 right after the button.
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    const bool clicked = look::button(label.c_str(), ImVec2(half, 30));
    ImGui::SetWindowFontScale(1);
    if (semi) ImGui::PopFont();
    if (clicked) {
      w.side = side;
      w.step = 0;
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
  }
}

namespace {

// A running load shows its progress with "Abbrechen"; otherwise the first message that applies.
void show_status_line(ReferenceDialogState& w, float width) {
  // Leaves 315 points on the right, where show_reference_window places the apply row.
  ImGui::BeginChild("##referenz-status", ImVec2(std::max(50.f, width - 315), 38));
  if (w.reference_job) {
    // The callback empties w.reference_job itself, so the next frame falls through to the messages
    // below.
    stuecke::local_check_progress_row([&w] {
      w.reference_job->job.cancel();
      w.reference_job.reset();
    });
  } else if (w.discard_pending) {
    stuecke::heading(reference_status_line(w), 13, look::warning_red);
  } else if (!w.texts.notice.empty()) {
    // One line in the bar; the whole text on hover.
    const std::string& notice = w.texts.notice;
    // Without a line break, find returns npos and substr yields the whole text.
    stuecke::heading(std::string_view(notice).substr(0, notice.find('\n')), 12, look::warning_red);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", notice.c_str());
  } else if (w.pending_adoption) {
    stuecke::heading(
        w.pending_adoption->keep_local ? "Lokale Ausnahme vorgemerkt" : "Wand mit Öffnungen vorgemerkt",
        13,
        look::teal);
    ImGui::SameLine();
    stuecke::coloured_text(
        "Die Übernahme ändert den Grundriss und ist als Gruppe rückgängig zu machen.", 12, look::muted);
  } else {
    // The references' amber of changes serves the bar's notices and findings.
    constexpr look::Rgb amber = look::reference_changed;
    const std::string line = reference_status_line(w);
    // The style is chosen by the opening words that reference_status_line returns. A change of
    // wording there has to be repeated here, or the line falls into the amber default.
    if (!w.texts.info.empty())
      stuecke::coloured_text(line, 12, amber);
    else if (line.starts_with("Zwei Ursprünge"))
      stuecke::heading(line, 12.5f, look::teal);
    else if (line.starts_with("Dateien bleiben lokal"))
      stuecke::coloured_text(line, 12, look::muted);
    else
      stuecke::heading(line, 13, amber);
  }
  ImGui::EndChild();
}

}  // namespace

// The step number selects the page. The spacing of 5 set here is part of the row height that the
// comparison list gives its clipper.
void show_reference_panel(ReferenceDialogState& w, const projekt::Book& model, const gebaeude::Items& items) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5, 5));
  switch (w.step) {
    case 0:
      show_placement_page(w, model, items);
      break;
    case 1:
      show_comparison_page(w);
      break;
    case 3:
      show_wall_page(w, model, items);
      break;
    case 4:
      show_review_topics_panel(w);
      break;
    case 5:
      show_ids_page(w);
      break;
    // Step 2 lands here, and so does a number without a page of its own.
    default:
      show_scope_page(w);
  }
  ImGui::PopStyleVar();
}

// The buttons are disabled while a job runs, because the state holds a single job and a second
// start would compete for it.
void show_source_row(ReferenceDialogState& w, const projekt::Book& model, const gebaeude::Items& items) {
  auto& source = w.references.sources[w.side];
  ImGui::BeginDisabled(w.reference_job.has_value());
  // This sets a request; the path arrives later from the file chooser.
  if (look::button("IFC wählen …")) w.file_request = ReferenceDialogState::FileRequest::open_ifc;
  ImGui::SameLine();
  if (w.side == 0 && look::button("Eigenes Modell"))
    start_own_model_reference(grundlage::job_runner(), w.reference_job, w.texts, model, items);
  if (source) {
    if (w.side == 0) ImGui::SameLine();
    if (look::button("Lösen")) {
      // Source and model go together, and refresh follows at once so that no row refers to the
      // detached model. Side A then falls back to the own project, which has to be evaluated
      // again.
      source.reset();
      w.models[w.side].reset();
      refresh(w);
      if (w.side == 0)
        start_own_model_reference(grundlage::job_runner(), w.reference_job, w.texts, model, items);
    }
  }
  ImGui::EndDisabled();
}

// Three equal fields after 18 points for the gaps: 318 points give 100 each.
void show_xyz_row(Point& p) {
  const float width = (ImGui::GetContentRegionAvail().x - 18) / 3;
  static constexpr const char* prefixes[] = {"X ", "Y ", "Z "};
  const double lo = -999999999, hi = 999999999;
  // The address of the point serves as the ID, so several rows on a page do not share their
  // fields. The point has to stay where it is while a drag goes on.
  ImGui::PushID(&p);
  for (std::size_t k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    ImGui::SetNextItemWidth(width);
    ImGui::PushID(static_cast<int>(k));
    plattform::gui::comma_drag_field("##xyz", p[k], lo, hi, 0.005, 5, prefixes[k]);
    ImGui::PopID();
  }
  ImGui::PopID();
}

// Without a point match there is a single grey hint; afterwards the colour of each line tells
// whether it lies within the tolerance.
void show_placement_residuals(const Alignment& alignment, double tolerance_mm) {
  for (const ResidualLine& line : placement_residual_lines(alignment, tolerance_mm)) {
    // An open point match is a hint: the 12-point grey face.
    if (!alignment.registered)
      stuecke::coloured_text(line.text, 12, look::muted);
    else
      ImGui::TextColored(line.beyond_tolerance ? orange : teal, "%s", line.text.c_str());
  }
}

void show_reading_unit_choice(Trial& trial) {
  teile::show_reading_unit(trial.unit);
}

// The lookup with at throws for a row outside the table instead of reading past it.
std::string specimen_known_text(std::size_t row) {
  return grundlage::text::measure_text(specimen_dimensions.at(row).known_mm, grundlage::text::Unit::mm);
}

// Draws one dimension and adds its outcome to counts, which the caller uses for the status of the
// whole trial.
void show_counter_check_row(std::size_t row, Trial& trial, double tolerance_mm, TrialState& counts) {
  const SpecimenDimension& dimension = specimen_dimensions.at(row);
  ImGui::PushID(static_cast<int>(row));
  // The label's cell is 124 points wide from where the row starts, indented or not.
  const ImVec2 cell = ImGui::GetCursorScreenPos();
  ImGui::TextUnformatted(dimension.label);
  ImGui::SameLine();
  ImGui::SetCursorScreenPos(ImVec2(cell.x + 124, cell.y));
  ImGui::TextUnformatted(specimen_known_text(row).c_str());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(57);
  text_field("##wert", "offen", trial.values[row], 16);
  // An entry without a readable value yields no deviation and is not counted as read.
  if (const auto deviation = trial_deviation_mm(trial, row)) {
    ++counts.read;
    const bool beyond = std::fabs(*deviation) > tolerance_mm;
    // Adds 1 when beyond the tolerance and 0 otherwise; a deviation equal to the tolerance is not
    // beyond it.
    counts.deviations += beyond;
    ImGui::SameLine();
    ImGui::TextColored(
        beyond ? red : teal,
        "%s",
        grundlage::text::decimal_comma(*deviation, 1, grundlage::text::Zeros::keep, true).c_str());
  }
  ImGui::PopID();
}

// The counts start at zero in each frame and are filled by the rows, so the status has to be
// computed after the loop.
void show_counter_check(Trial& trial, double tolerance_mm) {
  stuecke::coloured_text(
      "Prüfkörper 01-Raum-m.ifc aus Test/IFC-02. Werte aus der Gegenanwendung hier erfassen.",
      12,
      look::muted);
  text_field("##version", "Programmversion", trial.version, 64);
  show_reading_unit_choice(trial);
  TrialState counts;
  for (std::size_t i = 0; i < specimen_dimensions.size(); ++i)
    show_counter_check_row(i, trial, tolerance_mm, counts);
  text_field("##notizen", "Importeinstellungen und lokaler Nachweis", trial.notes, 1000, 3);
  const CounterCheckStatus status = counter_check_status(trial, counts);
  ImGui::TextColored(status.alarm ? red : teal, "%s", status.text.c_str());
}

void show_selected_trial(std::array<Trial, 2>& trials, std::size_t index, double tolerance_mm) {
  show_counter_check(trials.at(index), tolerance_mm);
}

// Ten values read, two of them beyond the tolerance, in a complete trial give "Manuell erfasst ·
// 10/10 · 2 Abweichungen" with the alarm on. An incomplete trial raises the alarm even without
// deviations.
CounterCheckStatus counter_check_status(const Trial& trial, const TrialState& counts) {
  const bool complete = trial_complete(trial, counts.read);
  // The total of 10 is written into the text and has to follow the number of specimen dimensions.
  return {std::string(complete ? "Manuell erfasst" : "Gegenprobe offen") + " · " +
              std::to_string(counts.read) + "/10 · " + std::to_string(counts.deviations) + " Abweichungen",
          counts.deviations > 0 || !complete};
}

// A preset replaces the whole rule list, including rules loaded from a file.
void show_ids_presets(std::vector<Rule>& rules) {
  if (look::button("Wandübergabe")) rules = preset_exchange_rules(true);
  ImGui::SameLine();
  if (look::button("Fensterliste")) rules = preset_exchange_rules(false);
}

void show_ids_file_buttons(ReferenceDialogState& w) {
  // The editor's file chooser answers in a later frame with the path for load_ids_rules or save_ids_rules_to.
  if (look::button("IDS laden …")) w.file_request = ReferenceDialogState::FileRequest::load_ids;
  ImGui::SameLine();
  // An empty rule list cannot be saved, so the button is disabled until there is a rule.
  ImGui::BeginDisabled(w.references.requirements.rules.empty());
  if (look::button("IDS sichern …")) w.file_request = ReferenceDialogState::FileRequest::save_ids;
  ImGui::EndDisabled();
}

// Joins the chosen names with those found in the loaded models. The set sorts them and removes
// duplicates. Chosen names stay in the list even when no model carries them, so they can still be
// unticked.
std::vector<std::string> property_candidates(const ReferenceDialogState& w) {
  std::set<std::string> names(w.references.properties.begin(), w.references.properties.end());
  for (const auto& m : w.models)
    if (m)
      for (const auto& [key, e] : m->elements)
        for (const auto& [name, v] : e.properties) names.insert(name);
  return {names.begin(), names.end()};
}

// The list holds up to 32 names: with 31 the new one is added, with 32 the call goes to erase. The
// caller switches on names that are not in the list, so nothing is removed in that case.
void toggle_property(std::vector<std::string>& names, const std::string& name, bool on) {
  if (on && names.size() <= 31)
    names.push_back(name);
  else
    std::erase(names, name);
}

// Keeps the selection when it is already a wall of this side's model. Otherwise the first wall in
// the map's order is taken, and a model without walls leaves the selection empty.
void force_wall_selection(ReferenceDialogState& w) {
  const auto& model = w.models[w.side];
  if (!model) return;
  auto it = model->elements.find(w.selected_key);
  if (it != model->elements.end() && is_wall_class(&it->second)) return;
  w.selected_key.clear();
  for (const auto& [key, e] : model->elements)
    if (is_wall_class(&e)) {
      w.selected_key = key;
      return;
    }
}

// An author of white space counts as missing, so topics and comments get a fixed name instead of
// an empty one.
std::string default_topic_author(const ReferenceDialogState& w) {
  auto trimmed = grundlage::text::trim_white_space(w.author);
  return trimmed.empty() ? std::string("ORTVAL CAD") : std::string(trimmed);
}

// Clears the filters first, because one left over could hide the object, and then isolates it.
// Without a camera in the topic the starting view remains.
void show_topic_object(ReferenceDialogState& w, const Issue& topic, const std::string& id) {
  w.selected_key = id;
  w.yaw = -0.65, w.pitch = 0.68, w.zoom = 1, w.pan_x = w.pan_y = 0;
  w.source_filter = 0;
  w.change_filter = 0;
  w.plan_view = false;
  w.isolate = true;
  if (topic.camera) {
    // Reverses the direction built in create_topic_from_view. Position and scale of the stored
    // camera are not used, so the object is fitted anew.
    const Point& d = topic.camera->direction;
    // A camera looking upwards gets pitch 0. The upper limit keeps the argument of asin within its
    // domain when a direction is slightly longer than 1.
    w.pitch = std::asin(std::min(std::max(-d[2], 0.0), 1.0));
    w.yaw = std::atan2(-d[0], d[1]);
    // Dragging stops at 1.56, so a steeper direction stands for the plan view: (0, 0, -1) gives
    // 1.5708.
    w.plan_view = w.pitch > 1.56;
  }
}

// The rules are replaced after a successful read; on failure the old ones remain and the notice
// carries the reason.
void load_ids_rules(ReferenceDialogState& w, const std::string& path) {
  auto rules = load_ids_file(path);
  if (!rules) {
    w.texts.notice = rules.error().text;
    return;
  }
  w.texts.notice.clear();
  w.references.requirements.rules = std::move(*rules);
}

// On success the notice is cleared, because it ranks before the info text in the status line and
// would cover the result.
void save_ids_rules_to(ReferenceDialogState& w, const std::string& path) {
  if (auto saved = save_ids_rules(path, w.references.requirements.rules); !saved) {
    w.texts.notice = saved.error().text;
  } else {
    w.texts.notice.clear();
    w.texts.info = *saved;
  }
}

// Reading, unpacking and merging run in sequence, and each failure returns with a notice before
// w.references is touched.
void import_bcf_file(ReferenceDialogState& w, const std::string& path) {
  if (path.size() > 1 && path.starts_with("\\\\")) {
    w.texts.notice = "Eine lokale BCF-Datei wählen.";
    return;
  }
  // The size limit is applied while reading, before the archive is unpacked.
  auto bytes = read_exchange_file(path, max_zip_bytes, zip_size_refusal);
  if (!bytes) {
    w.texts.notice = bytes.error().text;
    return;
  }
  auto read = read_bcf_zip(*bytes);
  if (!read) {
    w.texts.notice = read.error().text;
    return;
  }
  // Merging works on a copy, so a refusal halfway leaves the working list complete.
  std::vector<Issue> merged = w.references.issues;
  if (auto ok = merge_issues(merged, *read); !ok) {
    w.texts.notice = ok.error().text;
    return;
  }
  w.references.issues = std::move(merged);
  w.topic_index = 0;
  if (!read->empty()) {
    // Selects the imported topic with the smallest id and looks it up in the merged list, where
    // its position can differ from that in the file. An empty import leaves index 0.
    auto first = std::min_element(
        read->begin(), read->end(), [](const Issue& a, const Issue& b) { return a.id < b.id; });
    for (std::size_t i = 0; i < w.references.issues.size(); ++i)
      if (w.references.issues[i].id == first->id) w.topic_index = i;
  }
  // The cached picture is recognised by topic id alone, so after an import an equal id could
  // otherwise show an outdated picture.
  w.snapshot_cache.reset();
  w.texts.notice.clear();
  w.texts.info = "BCF-Themen zugeordnet. Änderungen zur Übernahme bereit.";
}

// The archive is built in memory first, so a topic that cannot be written is reported before the
// target file is touched.
void save_bcf_topics(ReferenceDialogState& w, const std::string& path) {
  if (path.size() > 1 && path.starts_with("\\\\")) {
    w.texts.notice = "Einen lokalen Zielordner wählen.";
    return;
  }
  auto bytes = write_bcf_zip(w.references.issues);
  if (!bytes) {
    w.texts.notice = bytes.error().text;
    return;
  }
  if (auto ok = save_bcf_file(path, *bytes, w.references.issues); !ok) {
    w.texts.notice = ok.error().text;
    return;
  }
  w.texts.notice.clear();
  w.texts.info = "BCF lokal gespeichert und zurückgelesen · " + path;
}

// Returns nothing for text that is not hex, not a PNG or too large, in which case the panel leaves
// the picture out.
std::optional<plattform::bild::Image> decode_topic_picture(std::string_view png_hex) {
  if (png_hex.size() % 2) return std::nullopt;
  // Topics made here use lower-case digits; upper case is accepted too. The value -1 marks a
  // character that is not a hex digit.
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes(png_hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = nibble(png_hex[2 * i]), lo = nibble(png_hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first character of a pair holds the upper four bits: '8' and '9' give 0x89.
    bytes[i] = std::uint8_t(hi << 4 | lo);
  }
  static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes hold the signature, the length and type of the first chunk, and width and height.
  // Fewer would let the reads at 16 and 20 run past the end.
  if (bytes.size() < 24 || !std::equal(std::begin(signature), std::end(signature), bytes.begin()))
    return std::nullopt;
  // PNG stores numbers with the highest byte first: 00 00 02 80 is 640.
  auto be32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  // Checked before decoding, so a forged header cannot make the codec allocate a huge picture.
  if (be32(16) > 2048 || be32(20) > 2048) return std::nullopt;
  auto image = plattform::bild::decode_png(bytes);
  if (!image) return std::nullopt;
  return std::move(*image);
}

namespace {

// The topic's picture fitted into 288 × 166 points; decoded once per topic.
void show_topic_picture(ReferenceDialogState& w, const Issue& topic) {
  if (topic.png.empty()) return;
  // The texture is kept for one topic at a time; a change of topic replaces it.
  if (!w.snapshot_cache || w.snapshot_cache->topic_id != topic.id) {
    if (auto image = decode_topic_picture(topic.png))
      w.snapshot_cache = TopicPicture{
          topic.id,
          plattform::gui::upload_rgba_texture(image->width, image->height, image->rgba, "BCF Bild"),
          image->width,
          image->height};
  }
  // Tested again because decoding can fail and leave the cache empty or holding the picture of
  // another topic, which must not appear here.
  if (!w.snapshot_cache || w.snapshot_cache->topic_id != topic.id) return;
  const TopicPicture& pic = *w.snapshot_cache;
  // The smaller ratio keeps the proportions: 640 by 400 gives 0.415 and so 265.6 by 166 points.
  // Small pictures are enlarged, and the lower bound of 1 avoids a division by zero.
  const float scale =
      std::min(288.0f / float(std::max(pic.width, 1)), 166.0f / float(std::max(pic.height, 1)));
  ImGui::Image(reinterpret_cast<ImTextureID>(pic.texture.id),
               ImVec2(float(pic.width) * scale, float(pic.height) * scale));
}

}  // namespace

namespace {

// The panel's small text: 12 points, grey unless told.
void small_text(std::string_view text, look::Rgb colour = look::muted) {
  stuecke::coloured_text(text, 12, colour);
}

}  // namespace

// Creating, choosing and editing share one panel. Changes to a topic go straight into
// w.references.issues and count as unsaved until the window is applied.
void show_review_topics_panel(ReferenceDialogState& w) {
  stuecke::heading("Prüfpunkte · BCF 2.1", 14, look::text_navy);
  // The editor's file chooser answers in a later frame with the path for import_bcf_file or save_bcf_topics.
  if (look::button("Rückmeldung …")) w.file_request = ReferenceDialogState::FileRequest::import_bcf;
  ImGui::SameLine();
  ImGui::BeginDisabled(w.references.issues.empty());
  if (look::button("BCF sichern …")) w.file_request = ReferenceDialogState::FileRequest::save_bcf;
  ImGui::EndDisabled();
  if (!w.selected_key.empty()) zeilen::show_isolate_row(w.selected_key, w.isolate);
  text_field("##titel", "Titel des Prüfpunkts", w.title_input, 180);
  text_field("##beschreibung", "Was soll geprüft werden?", w.description_input, 4096, 2);
  // The input strings are passed by reference and emptied on success; on failure the typed text
  // stays for another attempt.
  if (look::button("Mit aktueller Ansicht anlegen")) {
    if (auto made = create_topic_from_view(w, w.title_input, w.description_input, default_topic_author(w));
        !made)
      w.texts.notice = made.error().text;
  }
  // Offered as soon as one of the three inputs holds more than white space; it empties the three
  // together.
  if (!blank(w.title_input) || !blank(w.description_input) || !blank(w.comment_input)) {
    if (look::button("Texteingabe verwerfen"))
      w.title_input.clear(), w.description_input.clear(), w.comment_input.clear();
  }
  auto& topics = w.references.issues;
  if (topics.empty()) {
    small_text("Pro Thema ein orthogonaler Blickpunkt, IFC-Objektbezug und PNG-Bild.");
    return;
  }
  stuecke::spaced_separator(6);
  // The list can have become shorter since the index was set. It is not empty at this point, so
  // the subtraction does not wrap.
  w.topic_index = std::min(w.topic_index, topics.size() - 1);
  // Bound after the button above, because creating a topic replaces the contents of the list and
  // would leave an earlier reference dangling.
  Issue& topic = topics[w.topic_index];
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 4);
  if (look::begin_combo("##thema", topic.title.c_str())) {
    stuecke::bcf_topic_entries(topics, w.topic_index);
    ImGui::EndCombo();
  }
  small_text(topic.author + "   ·   " + topic.date);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", topic.id.c_str());
  // The English word is stored in the topic and the German one is displayed. An unfamiliar status
  // from an imported file is shown as text and kept until one of the three is clicked.
  const std::pair<const char*, const char*> states[] = {
      {"Open", "Offen"}, {"In Progress", "In Arbeit"}, {"Closed", "Erledigt"}};
  bool known = false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i) ImGui::SameLine();
    bool on = topic.status == states[i].first;
    known = known || on;
    if (look::selectable(states[i].second, on, 0, ImVec2(80, 0)) && !on) topic.status = states[i].first;
  }
  if (!known) small_text("Status  " + topic.status);
  if (topic.ids.empty()) small_text("Kein Objektbezug angegeben.", look::warning_red);
  for (const std::string& id : topic.ids) {
    // One loaded model containing the id is enough, whichever side it is on.
    bool present = std::any_of(
        w.models.begin(), w.models.end(), [&](const auto& m) { return m && m->elements.contains(id); });
    if (present) {
      std::string label = "Im Modell zeigen   " + id;
      if (look::button(label.c_str())) show_topic_object(w, topic, id);
    } else {
      small_text("Objekt fehlt   " + id, look::warning_red);
    }
  }
  show_topic_picture(w, topic);
  for (const Note& note : topic.notes) {
    small_text(note.author + "   ·   " + note.date);
    ImGui::TextWrapped("%s", note.text.c_str());
  }
  text_field("##rueckmeldung", "Rückmeldung", w.comment_input, 4096);
  // A comment of white space cannot be added; otherwise the text is stored as typed, without
  // trimming.
  ImGui::BeginDisabled(blank(w.comment_input));
  if (look::button("Kommentar hinzufügen")) {
    topic.notes.push_back(
        Note{new_bcf_guid(), utc_timestamp_text(), default_topic_author(w), w.comment_input});
    w.comment_input.clear();
  }
  ImGui::EndDisabled();
}

bool has_source(const ReferenceDialogState& w) {
  return std::any_of(
      w.references.sources.begin(), w.references.sources.end(), [](const auto& s) { return s.has_value(); });
}

// Compares the whole references, so topics, rules and wall links count as changes too, unlike in
// the snapshot that triggers a recomputation.
bool reference_placement_changed(const ReferenceDialogState& w) {
  return !(w.references == w.project_references);
}

// Working copy and baseline start equal, so the window opens without changes. The stored sources
// have no models yet; side A is evaluated from the own project when no file is stored for it.
ReferenceDialogState open_reference_window(const projekt::Book& model, const gebaeude::Items& items) {
  ReferenceDialogState w;
  w.references = w.project_references = model.references;
  refresh(w);
  // An empty active storey gives nothing to evaluate yet.
  if (!w.references.sources[0] && !items.empty())
    start_own_model_reference(grundlage::job_runner(), w.reference_job, w.texts, model, items);
  return w;
}

// An alignment without a point match yields one open line. Otherwise P2 and the control point are
// listed; P1 has no line.
std::vector<ResidualLine> placement_residual_lines(const Alignment& al, double tolerance_mm) {
  if (!al.registered) return {{"Punktabgleich offen", false}};
  std::vector<ResidualLine> out;
  const char* names[] = {"P2", "Kontrollpunkt"};
  for (std::size_t i = 1; i <= 2; ++i) {
    // The residual is in metres and the tolerance in millimetres: 0.0062 m against a tolerance of
    // 5 gives "P2   6,20 mm", marked as beyond it.
    const double r = placement_residual(al, i);
    out.push_back({std::string(names[i - 1]) + "   " + comma_mm(r), r * 1000 > tolerance_mm});
  }
  return out;
}

namespace {

// The body reader's refusals of a large file point to the product list, which this window does not show:
// the notice says where it is.
std::string with_place_of_product_list(std::string text) {
  // Matches the literal endings of those messages, so a change of their wording has to be repeated
  // here. Other texts pass unchanged.
  if (text.ends_with("Die Liste bleibt verfügbar.") || text.ends_with("bitte die Liste verwenden."))
    text += " Die Liste steht unter Ausgabe · IFC-Abgleich · ID-Vergleich.";
  return text;
}

}  // namespace

// Meant to be called repeatedly: true means the job is still running, false that there is nothing
// left to wait for, whether it succeeded, failed or was absent.
bool finish_reference_load(ReferenceDialogState& w) {
  if (!w.reference_job) return false;
  std::optional<ReferenceOutcome> result;
  if (w.reference_job->job.poll(result) == grundlage::JobPoll::running) return true;
  // A job that has ended without a result was interrupted; this is kept apart from one that ended
  // with an error of its own.
  if (!result) {
    w.reference_job.reset();
    w.texts.notice = "IFC-Auswertung unterbrochen.";
    return false;
  }
  // Side and path are needed below, so the job is moved out before its slot is cleared. From here
  // on a new load could be started.
  ReferenceJob job = std::move(*w.reference_job);
  w.reference_job.reset();
  if (!*result) {
    w.texts.notice = with_place_of_product_list(result->error().text);
    return false;
  }
  ReferenceModel model = std::move(**result);
  std::size_t side = job.side;
  auto& stored = w.references.sources[side];
  // The own project (no path) leaves source A empty.
  if (job.path) {
    Source next;
    next.path = *job.path;
    next.fingerprint = model.fingerprint;
    next.unit = model.length_unit;
    // Starts from the default alignment for this side, which applies when the file is not
    // recognised below.
    next.alignment = source_alignment(References{}, side);
    // The same path or the same content counts as the same source. A file moved to another folder
    // keeps its alignment silently; one rewritten under the same path keeps it too, with a notice
    // to check it again.
    if (stored && (stored->path == next.path || stored->fingerprint == next.fingerprint)) {
      next.alignment = stored->alignment;
      if (stored->fingerprint != next.fingerprint)
        w.texts.notice = "Dateistand geändert. Lage und Prüfpunkt erneut kontrollieren.";
    }
    stored = next;
  }
  // Moved last, because fingerprint and unit are read from the model above.
  w.models[side] = std::move(model);
  w.yaw = -0.65, w.pitch = 0.68, w.zoom = 1.0, w.pan_x = w.pan_y = 0;
  // Goes to A when A has an external source and was the side loaded, otherwise to B. After the own
  // project has been evaluated, B is therefore ready for a file.
  w.side = side == 1 || !w.references.sources[0] ? 1 : 0;
  refresh(w);
  // With both models present there is something to compare, so the window goes on to that page.
  if (w.models[0] && w.models[1]) w.step = 1;
  return false;
}

// Returns from the example to the project's references. The models belong to the example and are
// dropped; external files have to be loaded again, while the own project is evaluated at once.
void reset_reference_dialog(ReferenceDialogState& w, const projekt::Book& model,
                            const gebaeude::Items& items) {
  w.references = w.project_references;
  w.models = {};
  w.example_mode = false;
  w.texts = {};
  w.step = 0;
  refresh(w);
  if (!w.references.sources[0])
    start_own_model_reference(grundlage::job_runner(), w.reference_job, w.texts, model, items);
}

// Destroying the state with a load still running asks that job to stop, since nobody will collect
// its result.
ReferenceDialogState::~ReferenceDialogState() {
  if (reference_job) reference_job->job.cancel();
}

// The self check supplies the example's data and runs first, so its failure leaves the window as
// it was.
void load_reference_example(ReferenceDialogState& w) {
  auto check = run_ifc_geometry_self_check();
  if (!check) {
    w.texts.notice = check.error().text;
    return;
  }
  // A load still running would later write its result over the example, so it is cancelled.
  if (w.reference_job) {
    w.reference_job->job.cancel();
    w.reference_job.reset();
  }
  // The example compares with the default settings and is seen from the starting camera, whatever the
  // project's references had set.
  w.references.sources = check->references.sources;
  // The display names take the place of file paths. Topics, links and rules in w.references stay;
  // reset_reference_dialog later restores the project's state from the baseline.
  w.references.sources[0]->path = check->names[0];
  w.references.sources[1]->path = check->names[1];
  w.references.tolerance_mm = check->references.tolerance_mm;
  w.references.properties = check->references.properties;
  w.models = {std::move(check->models[0]), std::move(check->models[1])};
  w.example_mode = true;
  w.yaw = -0.65, w.pitch = 0.68, w.zoom = 1.0, w.pan_x = w.pan_y = 0;
  w.side = 1;
  w.step = 1;
  refresh(w);
  // Set after refresh, because refresh is handed the selection as well and works with it.
  w.selected_key = check->selected_key;
}

// The first text that applies wins: a pending question, then a problem, a marked adoption, the
// last success, hints from the models and finally general guidance. show_status_line styles some
// of these texts by their opening words.
std::string reference_status_line(const ReferenceDialogState& w) {
  if (w.discard_pending) return "Änderungen an den Referenzen verwerfen?";
  if (!w.texts.notice.empty()) return w.texts.notice;
  if (w.pending_adoption)
    return std::string(w.pending_adoption->keep_local ? "Lokale Ausnahme vorgemerkt"
                                                      : "Wand mit Öffnungen vorgemerkt") +
           " · Die Übernahme ändert den Grundriss und ist als Gruppe rückgängig zu machen.";
  if (!w.texts.info.empty()) return w.texts.info;
  // Adds up the hints of both sides; the scope page lists them per source.
  std::size_t n = 0;
  for (const auto& m : w.models)
    if (m) n += m->notes.size();
  if (n > 0) return std::to_string(n) + " Hinweise unter Prüfumfang";
  if (!has_source(w)) return "Dateien bleiben lokal. Das Projekt speichert Verweise und Prüfdaten.";
  return "Zwei Ursprünge · m und mm · unabhängiger Kontrollpunkt";
}

void show_reference_check_bar(bool& close, ReferenceDialogState& w, const projekt::Book& model,
                              const gebaeude::Items& items) {
  // Sets a request and is not the end of the window; the rest of the frame is still drawn with the
  // state intact.
  if (look::button("Schließen")) close = true;
  ImGui::SameLine();
  if (w.example_mode) {
    if (look::button("Zum Projekt")) reset_reference_dialog(w, model, items);
  } else {
    // The example would replace a placement not yet adopted. The toolkit still lets a keyboard activation
    // through a disabled button, so the press is checked again.
    const bool changed = reference_placement_changed(w);
    ImGui::BeginDisabled(changed);
    if (look::button("Beispiel") && !changed) load_reference_example(w);
    ImGui::EndDisabled();
  }
  ImGui::SameLine();
  ImGui::SetNextItemWidth(120);
  // The lower bound keeps the tolerance above zero. An edit is found by the snapshot comparison
  // and leads to new rows in the same frame.
  static constexpr double lowest = 0.01, highest = 500.0;
  plattform::gui::comma_drag_field(
      "##toleranz", w.references.tolerance_mm, lowest, highest, 0.05, 2, {}, " mm");
  ImGui::SameLine();
  look::show_rich_text({"Toleranz", "", 12, look::muted});
}

void show_reference_window(ReferenceDialogState& w, const projekt::Book& model, const gebaeude::Items& items,
                           float width, float height) {
  // Taken before the first widget, since the bar can change the tolerance or load the example and
  // the pages can change the alignments.
  Snapshot before = snapshot_of(w.references);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 5));
  ImGui::TextUnformatted("IFC-Referenzen");
  stuecke::coloured_text(
      w.example_mode ? "Synthetisches Beispiel" : "Abgleich und Übernahme", 12, look::muted);
  ImGui::SameLine(std::max(0.f, width - 330));
  show_reference_check_bar(w.close_requested, w, model, items);
  stuecke::spaced_separator(6);

  // The step column comes first and the rows are recomputed before the view is drawn, so an edit of this
  // frame already shows in it; the view still stands on the left.
  const ImVec2 top = ImGui::GetCursorPos();
  // 334 points for the step column and 16 for the gap: a width of 1100 leaves 750 for the picture.
  const float left = std::max(100.f, width - 334 - 16);
  ImGui::SetCursorPos(ImVec2(top.x + left + 16, top.y));
  ImGui::BeginChild("##referenz-schritte", ImVec2(334, std::max(50.f, height - 120)));
  teile::show_comparison_sections(w.step);
  // The ID contains the step, so the toolkit keeps a separate scroll position for each page.
  ImGui::BeginChild(static_cast<ImGuiID>(0x5245460 + w.step), ImVec2(0, std::max(20.f, height - 149)));
  show_reference_panel(w, model, items);
  ImGui::EndChild();
  ImGui::EndChild();

  // Covers edits made in the bar and the pages alike, so the single widgets need not call refresh
  // themselves.
  if (!(snapshot_of(w.references) == before)) refresh(w);

  ImGui::SetCursorPos(top);
  ImGui::BeginChild("##referenz-ansicht", ImVec2(left, std::max(50.f, height - 120)));
  comparison_side_picker(w, left);
  teile::show_view_switches(w.plan_view, w.source_filter, w.zoom, w.pan_x, w.pan_y);
  const ImVec2 room = ImGui::GetContentRegionAvail();
  // One row is left free below the picture for the legend that draw_comparison_view adds.
  draw_comparison_view(w, std::max(2.f, room.x), std::max(2.f, room.y - ImGui::GetFrameHeightWithSpacing()));
  ImGui::EndChild();

  // Placed after the picture, because a click in it can change the selection. A mark holds for the
  // wall and side it was made for and while the wall page is open.
  if (w.pending_adoption &&
      (w.pending_adoption->key != w.selected_key || w.pending_adoption->side != w.side || w.step != 3))
    w.pending_adoption.reset();

  show_status_line(w, width);
  ImGui::SameLine(std::max(0.f, width - 315));
  // A group waiting for confirmation is a change of its own: it may be confirmed before any placement moved.
  stuecke::ReferenceComparison row{
      .draft_changed = reference_placement_changed(w) || w.pending_adoption.has_value(),
      .import_pending = w.reference_job.has_value(),
      .fields = {w.title_input, w.description_input, w.comment_input},
      .group_pending = w.pending_adoption.has_value(),
      .confirm_discard = w.discard_pending,
  };
  stuecke::reference_apply_row(row, w.apply_requested, w.close_requested);
  // The row reports through its own copy whether discarding awaits confirmation; without writing
  // it back, the question would be lost after this frame.
  w.discard_pending = row.confirm_discard;
  ImGui::PopStyleVar();
}

// Works on copies until the commit has succeeded, so a refusal leaves the document and the working
// references unchanged and explains itself in the notice.
bool apply_reference_window(ReferenceDialogState& w, app::EditorState& state, std::uint32_t* adopted_wall) {
  // The request is used up first; otherwise a refused attempt would be repeated in the next frame.
  w.apply_requested = false;
  // The group was reviewed for the wall marked; another selected since would be adopted unseen.
  if (w.pending_adoption &&
      (w.pending_adoption->key != w.selected_key || w.pending_adoption->side != w.side)) {
    w.texts.notice = "Wand erneut auswählen und prüfen.";
    return false;
  }
  projekt::Book next = gebaeude::clone_model(state.document.model);
  gebaeude::Items items = state.document.items;
  References references = w.references;
  std::uint32_t wall_id{};
  // The adoption is computed again from the current document, since the wall page discards its
  // preview.
  if (w.pending_adoption) {
    AdoptionInput input;
    input.own_model = &state.document.model;
    input.items = state.document.items;
    input.references = w.references;
    input.models = {w.models[0] ? &*w.models[0] : nullptr, w.models[1] ? &*w.models[1] : nullptr};
    auto adopted = adopt_marked_wall(
        input, WallMark{w.pending_adoption->key, w.pending_adoption->side, w.pending_adoption->keep_local});
    if (!adopted) {
      w.texts.notice = adopted.error().text;
      return false;
    }
    items = std::move(adopted->items);
    // Adopting changes the links along with the items, so both are taken from the same result; the
    // other references come from the window.
    references.links = std::move(adopted->links);
    wall_id = adopted->wall_id;
  }
  // Comes after the links have been replaced, so the set that is checked is the one that is
  // stored.
  if (auto ok = validate_references(references); !ok) {
    w.texts.notice = ok.error().text;
    return false;
  }
  // Copied and not moved, because the same references become the new baseline below.
  next.references = references;
  // Tells the commit whether a wall adoption is part of the change.
  const bool wall = w.pending_adoption.has_value();
  if (auto ok = app::commit_model_change(state, std::move(items), std::move(next), wall); !ok) {
    w.texts.notice = ok.error().text;
    return false;
  }
  // Stays 0 when the references were applied without an adoption.
  if (adopted_wall) *adopted_wall = wall_id;
  // With working copy and baseline equal again, reference_placement_changed reports no open
  // change.
  w.references = w.project_references = references;
  w.pending_adoption.reset();
  w.texts.notice.clear();
  return true;
}

}  // namespace ortval::referenzen

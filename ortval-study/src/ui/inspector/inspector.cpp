/*
 * Draws the inspector beside the evaluation pages and applies its edits to the project.
 * show_inspector_panel sets up the area and calls show_inspector, which picks one section by page.
 * The sections defined here share a pattern: show the stored result for the selection, call
 * edit_b, then fetch the selected case and let the fields write into it, raising s.dirty on a
 * change. Because edit_b can switch from variant 0 to variant 1, the case must be fetched after
 * it. Picks from the library travel through optional slots that library_picker empties into the
 * case once the list is drawn.
 */
#include "ortval-study/src/ui/inspector/inspector.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/text/utf8.hpp"
#include "imgui.h"
#include "imgui_internal.h"
#include "ortval-study/src/catalog/library_choice.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"
#include "ortval-study/src/ui/inspector/acoustic_panel.hpp"
#include "ortval-study/src/ui/inspector/bridge_panels.hpp"
#include "ortval-study/src/ui/inspector/closing_sections.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/inspector/element_section.hpp"
#include "ortval-study/src/ui/inspector/hygro_panel.hpp"
#include "ortval-study/src/ui/inspector/library_editor.hpp"
#include "ortval-study/src/ui/inspector/panels.hpp"
#include "ortval-study/src/ui/inspector/site_sections.hpp"
#include "ortval-study/src/ui/inspector/zone_sections.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/pages/wall_bands.hpp"
#include "ortval-study/src/ui/plots/field_map.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::StudyPage;
using study::StudyState;

namespace {

// Handed over both when the chooser is opened and when its answer is taken, so the two must agree.
// The same chooser also goes to the library editor, and the tag tells the answers apart.
constexpr std::string_view library_chooser_tag = "lib-load";

// Takes the place of the building, room, energy, air, light and sound sections when the project is
// a single component, and links to the pages on its layers and heat.
void component_notice(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "Einzelbauteil · 1 m²", "Elemento singolo · 1 m²"));
  nav_link_row(s, StudyPage::materials, tr(it, "Aufbau bearbeiten", "Modifica stratigrafia"));
  nav_link_row(s, StudyPage::heat, tr(it, "Wärmeschutz", "Isolamento termico"));
  if (pill_row("new-project", tr(it, "Neues Projekt", "Nuovo progetto"), "Plus", false))
    study::open_dialog(s, study::DialogKind::new_project);
}

// The case's library wall while it still describes the layers, or the warning that the build-up left it.
void library_wall_notice(StudyState& s, const records::Case& c) {
  const bool it = study::italian(s);
  if (const records::Entry* e = catalog::representative_build_up(c)) {
    caption_label(e->wall.name + " · v" + std::to_string(e->wall.revision) + " · " +
                  catalog::wall_type_thickness_text(*e) + " mm");
    secondary_label(e->wall.source);
    // A library wall has four materials, so the index stops at 3 even if the selected layer lies
    // beyond it.
    const std::size_t at = std::min<std::uint64_t>(s.selected_layer, 3);
    // Shown when the material's source differs from the wall's, which already stands one line
    // above.
    const std::string& note = e->materials[at].source;
    if (note != e->wall.source) secondary_label(note);
    collapsible_section(tr(it, "Akustik des Aufbaus", "Acustica della parete"),
                        [&] { show_wall_band_table(*e, it); });
    return;
  }
  // Layers that name an origin still show that the build-up came from a library after the link to
  // the catalogue is gone. With neither one present the build-up is the user's own and gets no
  // warning.
  const bool any_origin = std::any_of(c.fabric.layers.begin(),
                                      c.fabric.layers.end(),
                                      [](const records::Layer& l) { return l.origin.has_value(); });
  if (!c.catalogue && !any_origin) return;
  note_card(
      tr(it, "Geänderter Aufbau · kein R für die Fassade", "Stratigrafia modificata · R di facciata assente"),
      true);
  if (!c.fabric.layers.empty()) {
    const auto& l = c.fabric.layers[std::min<std::uint64_t>(s.selected_layer, c.fabric.layers.size() - 1)];
    if (l.origin) secondary_label(*l.origin);
  }
}

// The distinct single materials of the listed walls, each once; a click puts its layer row into the slot.
void show_single_material_list(bool it, const std::vector<catalog::ListedWall>& walls, bool read_only,
                               std::optional<records::Layer>& picked) {
  secondary_label(
      tr(it,
         "Ersetzt die gewählte Schicht bei gleicher Dicke. Bauteilwerte entfallen.",
         "Sostituisce lo strato selezionato mantenendo lo spessore. I dati della parete decadono."));
  const auto materials = catalog::distinct_library_materials(walls);
  for (std::size_t m = 0; m < materials.size(); ++m) {
    // Buttons take their id from their text, and two materials may share a name; the index keeps
    // their clicks apart.
    ImGui::PushID(int(m));
    show_material_pick_button({materials[m].layer, &materials[m].material, read_only}, it, picked);
    ImGui::PopID();
  }
}

// What the library section reads and where it leaves a choice. The path and the last load's outcome live
// as long as the program, outside the project.
struct LibrarySection {
  bool italian{};
  bool read_only{};
  const std::map<std::uint32_t, records::Entry>& catalog;
  std::string& path;
  // Three states: no value before a file has been read, an error after a failed read, or the
  // entries of the file.
  std::optional<grundlage::Result<std::vector<records::Entry>>>& load;
  study::FileChooser& chooser;
  // The two slots are filled by a click in this frame and otherwise left as they came. They refer
  // to the caller's variables, so the struct must not outlive the call.
  std::optional<records::Entry>& picked_wall;
  std::optional<records::Layer>& picked_layer;
};

// Walls of the project's catalog, of an opened library file and of the built-in library, and the single
// materials of these walls; the section only offers them.
void show_component_library_section(const LibrarySection& in) {
  const bool it = in.italian;
  secondary_label(tr(it, "Bibliothek (.json)", "Libreria (.json)"));
  text_field("library-path", in.path);
  if (link_row("lib-load", "book", tr(it, "Bibliothek öffnen", "Apri libreria"))) {
    ChooserRequest request;
    request.title = tr(it, "Bibliothek öffnen", "Apri libreria");
    request.filter_name = "ORTVAL.library";
    request.extensions = {"json"};
    // The dialog opens in the folder of the path in the field: /data/lib/walls.json opens
    // /data/lib, and an empty field gives an empty folder.
    request.folder =
        std::filesystem::path(std::string(grundlage::text::trim_white_space(in.path))).parent_path().string();
    open_file_chooser(in.chooser, std::string(library_chooser_tag), std::move(request));
  }
  // Picked or cancelled, the path in the field is read, once, when the chooser has answered.
  if (auto answer = take_chooser_answer(in.chooser, library_chooser_tag)) {
    // The outer optional says that the chooser has answered, the inner one holds the picked path.
    // After a cancel the field keeps its text.
    if (*answer) in.path = **answer;
    const std::string trimmed = std::string(grundlage::text::trim_white_space(in.path));
    // A new read replaces the earlier outcome, so a failed one also drops the entries loaded
    // before. A blank path leaves the earlier outcome in place.
    if (!trimmed.empty()) in.load = bibliothek::read_library_file(trimmed);
  }
  // Points into in.load, so it is taken after the read above, which could replace the entries
  // under it.
  const std::vector<records::Entry>* file_entries = nullptr;
  if (in.load && *in.load) file_entries = &**in.load;
  // The outcome is kept between frames, and so the error stays on screen until another read
  // replaces it.
  if (in.load && !*in.load) note_card(in.load->error().text, true);
  const auto walls = catalog::library_wall_list(in.catalog, file_entries);
  secondary_label(tr(it,
                     "Ersetzt alle Schichten der Variante. Die Akustik gilt für die Fassade.",
                     "Sostituisce tutti gli strati della variante. R vale per la facciata."));
  collapsible_section(tr(it, "Einzelmaterial übernehmen", "Applica un materiale"),
                      [&] { show_single_material_list(it, walls, in.read_only, in.picked_layer); });
  for (std::size_t w = 0; w < walls.size(); ++w) {
    // Starts at 100000 to keep the walls' ids clear of the materials', which count from 0.
    ImGui::PushID(int(w) + 100000);
    show_wall_pick_button(walls[w].entry, walls[w].label, in.read_only, in.picked_wall);
    ImGui::PopID();
  }
}

// A picked material replaces the selected layer at its thickness, a picked wall the whole build-up.
void library_picker(StudyState& s, records::Case& c, bool editable) {
  // Fresh slots in each frame, so a pick is applied once and not again on the next frame.
  std::optional<records::Layer> picked_layer;
  std::optional<records::Entry> picked_wall;
  show_component_library_section({study::italian(s),
                                  !editable,
                                  s.study.project.catalog,
                                  s.library_path,
                                  s.library_load,
                                  s.chooser,
                                  picked_wall,
                                  picked_layer});
  // A pick is dropped when the case has no layers, as there is none to replace; this also keeps
  // size() - 1 below from wrapping.
  if (picked_layer && !c.fabric.layers.empty()) {
    const std::size_t at = std::min<std::uint64_t>(s.selected_layer, c.fabric.layers.size() - 1);
    take_layer_template(c.fabric.layers[at], *picked_layer);
    // With one layer exchanged the case no longer stands for the catalogue wall, so the link is
    // cut.
    c.catalogue.reset();
    s.dirty = true;
  }
  if (!picked_wall) return;
  // A refused wall type leaves the build-up as it was and says why.
  if (auto applied = catalog::apply_wall_type_to_case(c, *picked_wall); !applied)
    return study::show_error(s, applied.error().text);
  // Reached only after the wall was accepted: an old error text goes, and the selection returns to
  // the first layer because the index belonged to the replaced build-up.
  s.message.clear();
  s.selected_layer = 0;
  s.dirty = true;
}

bool build_up_section(StudyState& s) {
  const bool it = study::italian(s);
  const bool editable = edit_b(s);
  auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size()) return false;
  records::Case& c = cases[s.study.selected];
  if (catalog::has_different_exterior_walls(s.study.project))
    note_card(tr(it,
                 "Mehrere Außenwände · In B einen repräsentativen Aufbau wählen.",
                 "Pareti diverse · Scegli una parete rappresentativa in B."),
              true);
  // Drawn before the picker, so a wall picked in this frame shows its name here from the next
  // frame on.
  library_wall_notice(s, c);
  collapsible_section(tr(it, "ORTVAL · Bauteilbibliothek", "ORTVAL · Libreria elementi"),
                      [&] { library_picker(s, c, editable); });
  // The editor is offered for a draft with exactly four layers, the number a library wall has, and
  // without a strip.
  if (editable && c.fabric.layers.size() == 4 && !c.fabric.strip)
    show_library_editor_section(c, it, s.chooser);
  separator_block();
  if (c.fabric.layers.empty()) return false;
  // Clamped again after the picker, which may have changed the number of layers. The early return
  // before it makes size() - 1 valid, and the layer accesses below rely on the result.
  s.selected_layer = std::min<std::uint64_t>(s.selected_layer, c.fabric.layers.size() - 1);
  // The index counts from 0 and the label from 1: index 0 of four layers reads 01 / 04.
  caption_label(std::string(tr(it, "Schicht", "Strato")) + " " + two_digits(s.selected_layer + 1) + " / " +
                two_digits(c.fabric.layers.size()));
  section_title(pick_language(c.fabric.layers[s.selected_layer].name, it));
  bool changed = false;
  show_layer_editor(editable, s.selected_layer, c.fabric, it, changed, c.optics.wall, c.sound.absorption);
  // The link to the catalogue survives edits that still leave the library wall describing the
  // layers, and is dropped by the first edit that does not.
  if (changed && c.catalogue && !catalog::representative_build_up(c)) c.catalogue.reset();
  // `|=` keeps the mark from earlier edits; a frame without a change must not clear it.
  s.dirty |= changed;
  return changed;
}

bool thermal_section(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "Außenwand · stationär", "Parete esterna · stazionario"));
  section_title(tr(it, "Wärmedurchgang", "Trasmittanza"));
  // Without a record for the selection, or with one of another type, the result rows are left out
  // and the inputs below still appear.
  if (const auto* r = study::current_record_for_selection(s.study, records::CalculationKind::heat))
    if (const auto* h = std::get_if<records::Heat>(r)) {
      value_row("R", format_quantity(h->resistance, 3, "m²K/W"));
      value_row(tr(it, "Flächenmasse", "Massa superficiale"), format_quantity(h->mass, 1, "kg/m²"));
      value_row(tr(it, "Wärmekapazität", "Capacità"), format_quantity(h->capacity, 1, "kJ/(m²K)"));
      value_row(tr(it, "Restwandfläche", "Parete opaca"), format_quantity(h->opaque, 2, "m²"));
      value_row(tr(it, "Öffnungen", "Aperture"), format_quantity(h->openings, 2, "m²"));
    }
  nav_link_row(s, StudyPage::materials, tr(it, "Schichten bearbeiten", "Modifica strati"));
  const bool editable = edit_b(s);
  auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size()) return false;
  records::Case& c = cases[s.study.selected];
  bool changed = false;
  show_boundary_conditions(editable, it, changed, c.fabric, window_perimeter(c));
  s.dirty |= changed;
  return changed;
}

bool bridge_section(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "Anschlussdetail · FVM", "Nodo costruttivo · Volumi finiti"));
  section_title(tr(it, "Fuge und Anker", "Giunto e ancoraggio"));
  // Filled while the balance is drawn from the const result, and written into the case further
  // down, once that case has been fetched.
  std::optional<std::pair<double, double>> take;
  if (const auto* r = study::current_record_for_selection(s.study, records::CalculationKind::bridge))
    if (const auto* b = std::get_if<records::Bridge>(r)) {
      std::array<std::size_t, 3> cells{};
      // An axis lists the borders of its cells: 41 points make 40 cells. An axis with fewer than
      // two points counts as 0 cells, which switches off the readouts below.
      for (std::size_t a = 0; a < 3; ++a)
        cells[a] = b->field.axes[a].size() > 1 ? b->field.axes[a].size() - 1 : 0;
      // View 3 has no section plane of its own, so its readouts use plane 0.
      const int plane = s.view_plane <= 2 ? s.view_plane : 0;
      // Splits the axes into the two that span the plane and the one across it. Plane 1 takes x
      // and z and steps along y, so first, second and normal are 0, 2 and 1.
      const std::size_t first = plane == 2 ? 1 : 0, second = plane == 0 ? 1 : 2,
                        normal = plane == 0   ? 2
                                 : plane == 1 ? 1
                                              : 0;
      std::size_t field = std::min<std::size_t>(s.quantity_tab, 2);
      if (segmented_choice({tr(it, "Temperatur", "Temperatura"), "λ", "qₓ"}, field, "bridge-var"))
        s.quantity_tab = std::uint8_t(field);
      if (s.quantity_tab == 0 && s.view_plane != 3)
        check_box(tr(it, "Isothermen", "Isoterme"), s.show_isolines);
      // With a single layer of cells across the plane there is nothing to step through, so the
      // control is left out.
      if (cells[normal] >= 2) show_section_plane(it, s.slice, cells[normal], int(normal));
      value_row(
          tr(it, "Netz", "Griglia"),
          std::to_string(cells[0]) + " × " + std::to_string(cells[1]) + " × " + std::to_string(cells[2]));
      const std::size_t in_plane = cells[first] * cells[second];
      if (cells[first] > 0 && in_plane > 0) {
        // The stored cell may come from a larger grid. In a plane of 40 × 30 cells a stored 5000
        // reads cell 1199; the stored number itself is not changed.
        const std::size_t m = std::min<std::uint64_t>(s.selected_cell, in_plane - 1);
        const std::size_t slice = cells[normal] ? std::min<std::uint64_t>(s.slice, cells[normal] - 1) : 0;
        const std::size_t index = section_cell_index(cells[0], cells[1], cells[2], plane, slice, m);
        // Both arrays are checked, since their length is not tied to the axes here and the index
        // was computed from the axes alone.
        if (index < b->field.t.size() && index < b->field.conductivity.size()) {
          value_row(tr(it, "Messpunkt", "Punto"), format_quantity(b->field.t[index], 2, "°C"));
          value_row("λ", format_quantity(b->field.conductivity[index], 4, "W/(mK)"));
        }
        value_row("fRsi", format_quantity(b->factor, 4, ""));
      }
      if (b->change)
        collapsible_section(tr(it, "Netzvergleich", "Confronto delle griglie"),
                            [&] { show_grid_comparison(it, *b->change, b->field); });
      // Variant 0 is the reference, so its balance is shown without the offer to take over ψ and
      // χ.
      const bool allow = s.study.selected != 0;
      collapsible_section(tr(it, "Bilanz und Bezug", "Bilancio e riferimento"),
                          [&] { show_bridge_balance(it, *b, allow, take); });
    }
  const bool editable = edit_b(s);
  auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size()) return false;
  records::Case& c = cases[s.study.selected];
  bool changed = false;
  // Takes both numbers at once, as ψ and χ come from the same balance, and counts as an edit like
  // a change in a field.
  if (take && s.study.selected != 0) {
    c.fabric.psi = take->first;
    c.fabric.chi = take->second;
    changed = true;
  }
  // The whole wall's thickness for the geometry fields: layers of 15, 175, 160 and 15 mm give 365
  // mm.
  double wall_mm = 0;
  for (const auto& l : c.fabric.layers) wall_mm += l.mm;
  show_bridge_geometry(editable, it, changed, c.detail, wall_mm);
  note_card(tr(it,
               "Modellierter Wandanschluss mit mittiger Fuge. Netz verfeinern und ψ, χ und die niedrigste "
               "Oberflächentemperatur vergleichen.",
               "Nodo modellato con giunto centrale. Raffinare la griglia e confrontare ψ, χ e la temperatura "
               "minima superficiale."),
            false);
  nav_link_row(s, StudyPage::heat, tr(it, "Randbedingungen ändern", "Modifica condizioni"));
  s.dirty |= changed;
  return changed;
}

}  // namespace

// The reference A is read-only: the link switches to the draft B, whose panels the same frame draws
// enabled. Without a case 1 the click changes nothing.
bool edit_b(StudyState& s) {
  // A click can change s.study.selected, so callers fetch their case after this call; a reference
  // taken earlier would still point at variant 0.
  if (s.study.selected == 0) {
    if (link_row("edit-b",
                 "Pencil",
                 tr(study::italian(s), "In Entwurf B bearbeiten", "Modifica nella proposta B")) &&
        s.study.project.cases.size() > 1)
      study::select_variant(s, 1);
  }
  // Also false for an index past the last case, so a true result guarantees that the selected case
  // exists.
  return s.study.selected != 0 && s.study.selected < s.study.project.cases.size();
}

void nav_link_row(StudyState& s, StudyPage page, std::string_view text) {
  // The page title serves as the id, so the same page may carry different link texts, but two
  // links to one page in the same id scope would clash.
  const std::string id(study::page_title(page, s.study.lang));
  if (link_row(id, page_icon(page), text)) {
    study::go_to_page(s, page);
    // Drops the message of the page being left, which the panel would otherwise go on showing
    // under the new section.
    s.message.clear();
  }
}

double window_perimeter(const records::Case& c) {
  return model::window_perimeter(c.model);
}

// A material with λ 0.035 and ρ 30 reads "λ 0,035 W/(mK) · ρ 30 kg/m³" after its source.
std::string material_hover_text(const bibliothek::Material& m) {
  return m.source + " · λ " + shortest(m.lambda) + " W/(mK) · ρ " + shortest(m.rho) + " kg/m³";
}

// The name comes from the library material when there is one, otherwise from the layer. The slot
// receives the layer row in both cases, and it is set by a click alone.
void show_material_pick_button(const MaterialItem& item, bool it, std::optional<records::Layer>& picked) {
  const std::string name =
      item.material ? pick_language(item.material->name, it) : pick_language(item.layer.name, it);
  if (item.disabled) ImGui::BeginDisabled();
  const bool clicked = ImGui::Button(name.c_str());
  if (item.disabled) ImGui::EndDisabled();
  // The hover test refers to the item drawn last, so it has to follow the button. The flag lets
  // read-only variants show the values as well.
  if (item.material && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", material_hover_text(*item.material).c_str());
  if (clicked && !item.disabled) picked = item.layer;
}

std::string wall_hover_text(const records::Entry& e) {
  std::string hover;
  // Fixed at four, one line for each material of a library wall, from index 0 on.
  for (std::size_t k = 0; k < 4; ++k) {
    if (k) hover += "\n";
    // The thicknesses are 32-bit numbers: 10.2 mm shows as 10,2, as on the button.
    hover += e.materials[k].name + " · " + grundlage::text::shortest_comma(e.wall.mm[k]) + " mm";
  }
  return hover;
}

void show_wall_pick_button(const records::Entry& e, std::string_view key, bool disabled,
                           std::optional<records::Entry>& picked) {
  separator_block();
  secondary_label((key.empty() ? std::string() : std::string(key) + " ") + e.wall.name + " · " +
                  e.wall.source);
  const std::string text = catalog::wall_type_label(e);
  if (disabled) ImGui::BeginDisabled();
  const bool clicked = ImGui::Button(text.c_str());
  note_item_place(text);
  if (disabled) ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", wall_hover_text(e).c_str());
  // Stores a copy, which the caller needs: it applies the pick after the list that holds this
  // entry is gone.
  if (clicked && !disabled) picked = e;
}

// The field of the current hygrothermal run (or of an archive opened beside the project), its residuals and
// provenance, the solver checks and the run's inputs, edited in the draft.
bool hygro_section(StudyState& s) {
  const bool it = study::italian(s);
  const bool test_view = s.show_archived_result;
  // Stays null when there is no matching record or no opened archive; the result rows are then
  // skipped and the rest still draws.
  const records::Run* run = nullptr;
  if (test_view) {
    caption_label(tr(it, "Separates Archiv", "Archivio separato"));
    section_title(tr(it, "Ergebnisdatei", "File dei risultati"));
    if (s.archived_run) run = &*s.archived_run;
  } else {
    caption_label(tr(it, "Vapris · Entwicklung", "Vapris · Sviluppo"));
    section_title(tr(it, "Feuchtetransport", "Trasporto di umidità"));
    if (const auto* r = study::current_record_for_selection(s.study, records::CalculationKind::hygro))
      run = std::get_if<records::Run>(r);
  }
  if (run) {
    const records::Outcome& o = run->result;
    const auto cells = model::grid_cells_from_axes(o.project);
    std::size_t plane = s.view_plane <= 3 ? s.view_plane : 0;
    if (segmented_choice({"XY", "XZ", "YZ", "3D"}, plane, "hygro-sect")) {
      s.view_plane = std::uint8_t(plane);
      // Cell and slice are counted within one plane, so the old numbers would point at an
      // unrelated place in the new one.
      s.selected_cell = 0;
      s.slice = 0;
    }
    if (s.view_plane != 3) check_box(tr(it, "Isolinien", "Isolinee"), s.show_isolines);
    const int p = s.view_plane <= 2 ? s.view_plane : 0;
    const std::size_t first = p == 2 ? 1 : 0, second = p == 0 ? 1 : 2, normal = p == 0 ? 2 : p == 1 ? 1 : 0;
    if (cells[normal] >= 2) show_section_plane(it, s.slice, cells[normal], int(normal));
    const std::size_t in_plane = cells[first] * cells[second];
    if (!o.frames.empty() && cells[first] > 0 && in_plane > 0) {
      // The stored step may come from a longer run and is clamped to the last frame; the test for
      // empty frames above keeps size() - 1 from wrapping.
      const records::Frame& f = o.frames[std::min<std::uint64_t>(s.hygro_step, o.frames.size() - 1)];
      const std::size_t m = std::min<std::uint64_t>(s.selected_cell, in_plane - 1);
      const std::size_t slice = cells[normal] ? std::min<std::uint64_t>(s.slice, cells[normal] - 1) : 0;
      const std::size_t index = section_cell_index(cells[0], cells[1], cells[2], p, slice, m);
      // A cell can be without values, and then the three rows are left out instead of showing
      // zeros.
      if (index < f.fields.size() && f.fields[index]) {
        value_row(tr(it, "Temperatur", "Temperatura"), format_quantity(f.fields[index]->t, 2, "°C"));
        value_row(tr(it, "Relative Feuchte", "Umidità relativa"),
                  format_quantity(f.fields[index]->rh, 2, "%"));
        value_row(tr(it, "Wassergehalt", "Contenuto d’acqua"),
                  format_quantity(f.fields[index]->water, 3, "kg/m³"));
      }
    }
    value_row(tr(it, "Massensaldo", "Residuo di massa"), format_quantity(o.water_balance_kg, 3, "kg"));
    value_row(tr(it, "Wärmesaldo", "Residuo termico"), format_quantity(o.heat_balance_j, 3, "J"));
    // An overshoot of up to 0.00001 kg/m³ passes without a warning.
    if (o.curve_overshoot_kg_m3 > 0.00001)
      note_card(tr(it,
                   "Materialkurve überschritten. Ergebnis fachlich prüfen.",
                   "Curva del materiale superata. Verificare il risultato."),
                true);
    collapsible_section(tr(it, "Lauf und Herkunft", "Calcolo e provenienza"),
                        [&] { show_run_identity(*run, it); });
  }
  // An archive ends here: the solver checks and the inputs below concern the open project, and
  // nothing of the archive can be edited.
  if (test_view) {
    note_card(tr(it,
                 "Dieser Lauf ist keine Berechnung für das geöffnete Projekt und erscheint nicht im Bericht.",
                 "Questo calcolo è separato dal progetto e non compare nella relazione."),
              true);
    return false;
  }
  const engine::SolverSettings solver = engine::resolve_hygro_solver();
  // Compares the digest stored with the run to that of the solver found now; the stored result
  // stays on view either way.
  if (run && run->solver != solver.digest)
    note_card(tr(it,
                 "Gespeicherter Lauf mit anderem Solverstand. Der lokale Stand ist separat zu prüfen.",
                 "Calcolo salvato con un’altra versione del solutore. Verificare separatamente il programma "
                 "locale."),
              true);
  if (link_row("archive", "History", tr(it, "Ergebnisdatei öffnen", "Apri file di risultati")))
    open_dialog(s, study::DialogKind::open_vapris_result);
  if (s.archived_run && link_row("recent", "Eye", tr(it, "Archiv ansehen", "Mostra archivio"))) {
    s.show_archived_result = true;
    // Opens the archive at its last frame: 25 frames give step 24. An empty run gives 0 instead of
    // a wrapped number.
    s.hygro_step = s.archived_run->result.frames.empty() ? 0 : s.archived_run->result.frames.size() - 1;
  }
  if (auto ok = model::check_weather_assignment(s.study.project); !ok) note_card(ok.error().text, true);
  // With the error code the check does not throw; a path that cannot be examined counts as absent
  // and brings up the same note.
  std::error_code ec;
  if (!std::filesystem::exists(solver.path, ec))
    note_card(tr(it,
                 "Lokale Programmdatei fehlt. Siehe Hilfe für den Pfad zum Solver.",
                 "Solutore locale assente. Vedi aiuto per il percorso."),
              true);
  nav_link_row(s, StudyPage::weather, tr(it, "Wetter und Schlagregen", "Meteo e pioggia battente"));
  nav_link_row(s, StudyPage::materials, tr(it, "Materialien und Kurven", "Materiali e curve"));
  const bool editable = edit_b(s);
  auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size()) return false;
  records::Case& c = cases[s.study.selected];
  bool changed = false;
  // The inside temperature and the width and height are not the moisture run's own: they lie in
  // the case's fabric and detail, which the heat and bridge sections edit too.
  show_hygro_grid_panel(editable,
                        it,
                        changed,
                        c.moisture,
                        s.study.project.weather.hours.size(),
                        c.fabric.inside,
                        c.detail.width,
                        c.detail.height);
  s.dirty |= changed;
  secondary_label(tr(it,
                     "Jeder Start schreibt einen eigenen Lauf. Der Abbruch betrifft nur diesen Prozess.",
                     "Ogni avvio crea una cartella dedicata. L’interruzione riguarda solo questo processo."));
  return changed;
}

// Passes on whether the section's inputs changed. Pages about the building give way to
// component_notice in a component project, while the pages on layers, heat, bridge and moisture
// draw their sections for both kinds.
bool show_inspector(StudyState& s) {
  const bool component = s.study.project.component;
  switch (s.page) {
    case StudyPage::model:
    case StudyPage::parts:
      if (component) {
        component_notice(s);
        return false;
      }
      return building_element_section(s);
    case StudyPage::rooms:
    case StudyPage::energy:
    case StudyPage::air:
    case StudyPage::light:
      if (component) {
        component_notice(s);
        return false;
      }
      if (s.page == StudyPage::rooms) return zone_section(s);
      if (s.page == StudyPage::light) return daylight_section(s);
      // Rooms and light have been handled above, so energy and air arrive here and share one
      // section.
      return energy_section(s);
    case StudyPage::sound:
      if (component) {
        component_notice(s);
        return false;
      }
      return acoustics_section(s);
    case StudyPage::materials:
      return build_up_section(s);
    case StudyPage::heat:
      return thermal_section(s);
    case StudyPage::bridge:
      return bridge_section(s);
    case StudyPage::hygro:
      return hygro_section(s);
    case StudyPage::site:
      return site_section(s);
    case StudyPage::weather:
      return weather_section(s);
    case StudyPage::compare:
      return variants_section(s);
    case StudyPage::review:
      return review_section(s);
    case StudyPage::rules:
      return proofs_section(s);
    case StudyPage::report:
      return report_section(s);
    default:
      return false;
  }
}

void show_inspector_panel(StudyState& s) {
  // The result is thrown away on purpose: it empties the list of places noted before the panel, so
  // that the second call below returns just those of the panel.
  take_item_places();
  // The sections keep 8 px clear of the scroll bar's edge: their rows end short of the panel's inner width.
  ImGuiWindow* area = ImGui::GetCurrentWindow();
  // Both edges belong to the ImGui window, not to the panel, so they are saved here and put back
  // after the sections; later items would otherwise be cut short too.
  const float right = area->ContentRegionRect.Max.x, work_right = area->WorkRect.Max.x;
  // With the cursor at 100 and 300 px available the edge lies at 392. Below 48 px the width stays
  // at 40, so it cannot reach zero or turn negative.
  const float edge = ImGui::GetCursorScreenPos().x + std::max(ImGui::GetContentRegionAvail().x - 8, 40.f);
  area->ContentRegionRect.Max.x = edge;
  area->WorkRect.Max.x = edge;
  // The return value is not used here, because the sections that edit the case raise s.dirty
  // themselves.
  show_inspector(s);
  // Drawn after the section, so a refusal caused by a click in this frame appears at once.
  if (!s.message.empty()) note_card(s.message, true);
  area->ContentRegionRect.Max.x = right;
  area->WorkRect.Max.x = work_right;
  ImGui::Dummy(ImVec2(0, 12));
  s.inspector_items.clear();
  // Turns corner pairs into position and size: (10, 20) to (110, 44) is stored as 10, 20, 100, 24.
  // The list is rebuilt in each frame and holds nothing of the page shown before.
  for (auto& p : take_item_places())
    s.inspector_items.push_back({std::move(p.id), {p.min.x, p.min.y, p.max.x - p.min.x, p.max.y - p.min.y}});
}

}  // namespace studie::ui

/*
 * Draws the form that turns a case's layers into a library wall and writes it as a JSON file. The
 * section hashes the layers into an identity, the form looks up the state kept under it, and the
 * controls edit that state in place, frame by frame. A save checks the path and the build-up,
 * builds the materials and the wall, turns them into text, parses that text and then writes it.
 * Whatever stops the save ends up in the state's message, which the form shows in its last row.
 */
#include "ortval-study/src/ui/inspector/library_editor.hpp"

#include <array>
#include <charconv>
#include <filesystem>
#include <map>

#include "Bibliothek/src/library.hpp"
#include "imgui.h"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/catalog/library_choice.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/pages/wall_bands.hpp"
#include "ortval-study/src/ui/style/pickers.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

// The position in this array is the value of `state.structure`, so its order must match the
// `structures` labels in the form: 1 is "Stahlbeton" there and REINFORCED_CONCRETE here.
constexpr const char* structure_roles[] = {"MASONRY", "REINFORCED_CONCRETE", "CLT"};
constexpr const char* insulation_roles[] = {"MINERAL_WOOL", "WOOD_FIBRE"};
constexpr std::string_view saved_text = "Gespeichert · Bibliothek öffnen / Salvato · Apri libreria";

}  // namespace

// The third catalogue material decides the structure and the second the insulation. A core role of
// CLT gives 2, and a role that is neither CLT nor REINFORCED_CONCRETE falls back to 0. Without a
// catalogue entry both stay 0.
LibraryEditorState new_library_editor_state(const records::Case& c) {
  LibraryEditorState s;
  if (c.catalogue) {
    const std::string& core = c.catalogue->materials[2].role;
    s.structure = core == "REINFORCED_CONCRETE" ? 1 : core == "CLT" ? 2 : 0;
    s.insulation = c.catalogue->materials[1].role == "WOOD_FIBRE" ? 1 : 0;
  }
  return s;
}

std::array<std::pair<std::string, bibliothek::Material>, 4> library_materials_from_layers(
    const std::vector<records::Layer>& layers, const std::array<std::string, 4>& keys,
    const std::array<std::string, 4>& roles, const LibraryEditorState& state) {
  std::array<std::pair<std::string, bibliothek::Material>, 4> out;
  // Stops at the shorter of four and the layer count; with three layers the fourth pair stays
  // empty, with no key.
  for (std::size_t k = 0; k < 4 && k < layers.size(); ++k) {
    const records::Layer& l = layers[k];
    bibliothek::Material m;
    m.name = l.name;
    m.role = roles[k];
    m.lambda = l.conductivity;
    m.rho = l.density;
    m.cp = l.capacity;
    m.mu = l.mu;
    m.source = state.layers_source;
    // Index 3 is the innermost layer, the one whose surface faces the room, so the absorption
    // belongs there.
    if (k == 3) m.alpha = state.absorption;
    out[k] = {keys[k], std::move(m)};
  }
  return out;
}

void save_library_editor(const records::Case& c, LibraryEditorState& state) {
  const std::string& path = state.path;
  const bool network = path.starts_with("\\\\") || path.starts_with("//");
  // A file called only ".json" has no extension.
  if (path.empty() || path.front() != '/' || network || std::filesystem::path(path).extension() != ".json") {
    state.message = "Lokale .json / File locale";
    return;
  }
  // The library wall has four layer keys and four thicknesses, and a strip would have no place in
  // it, so another layer count or a strip ends the save here.
  if (c.fabric.layers.size() != 4 || c.fabric.strip) {
    state.message = "4";
    return;
  }
  std::array<std::string, 4> keys;
  // The suffix keeps the four keys distinct even when two layers hold the same material: the id
  // "W1" gives "W1-1" outside to "W1-4" inside.
  for (std::size_t k = 0; k < 4; ++k) keys[k] = state.id + "-" + std::to_string(k + 1);
  const std::array<std::string, 4> roles = {"EXTERIOR_RENDER",
                                            insulation_roles[std::min<std::size_t>(state.insulation, 1)],
                                            structure_roles[std::min<std::size_t>(state.structure, 2)],
                                            "INTERIOR_PLASTER"};
  bibliothek::Library library;
  library.schema = "ORTVAL.library/1";
  // The order of these bands is the order in which the absorption and reduction values are read.
  library.hz = {63, 125, 250, 500, 1000, 2000, 4000};
  for (auto& [key, material] : library_materials_from_layers(c.fabric.layers, keys, roles, state))
    library.materials[key] = std::move(material);
  bibliothek::Wall wall;
  wall.id = state.id;
  wall.name = state.name;
  wall.revision = state.revision;
  wall.source = state.layers_source;
  wall.layers = keys;
  for (std::size_t k = 0; k < 4; ++k) wall.mm[k] = float(c.fabric.layers[k].mm);
  // The report text is written together with the values. If the box is cleared after a report was
  // typed, the text stays in the state but does not reach the file.
  if (state.reduction) {
    wall.r_db = *state.reduction;
    wall.r_source = state.r_report;
  }
  library.walls.push_back(std::move(wall));
  auto text = catalog::write_library(library);
  if (!text) {
    state.message = text.error().text;
    return;
  }
  // What the library reader refuses is never written.
  if (auto back = bibliothek::parse_library(*text); !back) {
    state.message = back.error().text;
    return;
  }
  if (auto written = store::write_new_file_through_temp(path, *text); !written) {
    state.message = written.error().text;
    return;
  }
  // The form compares the message with this exact text to recognise a success, so both places must
  // use the same constant.
  state.message = saved_text;
}

void show_library_editor(const std::string& identity, const records::Case& c, bool it,
                         study::FileChooser& chooser) {
  // One editor state per layer list: a changed build-up starts afresh.
  static std::map<std::string, LibraryEditorState> states;
  // The map lives as long as the program, so going back to an earlier build-up brings back the
  // texts typed for it. The case's catalogue is read only when an entry is first made. References
  // into a std::map stay valid when other entries are added.
  auto found = states.find(identity);
  if (found == states.end()) found = states.emplace(identity, new_library_editor_state(c)).first;
  LibraryEditorState& s = found->second;
  {
    secondary_label(
        tr(it,
           "Aktuelle vier Schichten von außen nach innen. Prüfwerte nur für genau diesen Aufbau eingeben.",
           "Quattro strati attuali dall’esterno. Inserire solo dati riferiti a questa parete."));
    for (std::size_t k = 0; k < c.fabric.layers.size(); ++k) {
      const auto& l = c.fabric.layers[k];
      plain_label(two_digits(k + 1) + " · " + pick_language(l.name, it) + " · " + shortest(l.mm) + " mm");
    }
    labelled_text_field("ID", s.id);
    // The field edits a 64-bit copy, which is narrowed back to 32 bits only when the field reports
    // an edit.
    std::uint64_t revision = s.revision;
    if (show_version_field(it, revision)) s.revision = std::uint32_t(revision);
    labelled_text_field(tr(it, "Name", "Nome"), s.name);
    labelled_text_field(tr(it, "Quelle der Schichten", "Fonte degli strati"), s.layers_source);
    const std::array<std::string, 3> structures{
        tr(it, "Mauerwerk", "Muratura"), tr(it, "Stahlbeton", "Calcestruzzo armato"), "X-Lam"};
    choice_field(
        "structure", "", {structures.begin(), structures.end()}, s.structure, [&](std::size_t& picked) {
          structure_picker_entries(picked, structures);
        });
    // ImGui's radio buttons write their own number through an int pointer, hence the copy in and
    // out. 0 and 1 are the positions in `insulation_roles`.
    int insulation = int(s.insulation);
    ImGui::RadioButton(tr(it, "Mineralwolle", "Lana minerale"), &insulation, 0);
    ImGui::SameLine();
    ImGui::RadioButton(tr(it, "Holzfaser", "Fibra di legno"), &insulation, 1);
    s.insulation = std::size_t(insulation);
    // Ticking starts a new set of bands and clearing drops the set, so values typed before do not
    // come back on a second tick.
    bool alpha = s.absorption.has_value();
    if (check_box("α · 63–4000 Hz", alpha))
      s.absorption = alpha ? std::optional<records::Bands>(records::Bands{}) : std::nullopt;
    if (s.absorption) {
      // Both band editors draw the same kind of fields; the pushed id keeps ImGui from mixing up
      // the two sets.
      ImGui::PushID("α · 63–4000 Hz");
      show_band_values(*s.absorption, 1);
      ImGui::PopID();
    }
    bool reduction = s.reduction.has_value();
    if (check_box("R · 63–4000 Hz", reduction))
      s.reduction = reduction ? std::optional<records::Bands>(records::Bands{}) : std::nullopt;
    if (s.reduction) {
      ImGui::PushID("R · 63–4000 Hz");
      show_band_values(*s.reduction, 150);
      ImGui::PopID();
      labelled_text_field(tr(it, "Prüfbericht R", "Rapporto R"), s.r_report);
    }
    labelled_text_field(tr(it, "Neue Datei (.json)", "Nuovo file (.json)"), s.path);
    // The identity in the tag ties the chooser's answer to the build-up that asked for it. If the
    // layers change while the chooser is open, the new form looks for a different tag.
    const std::string tag = "save-lib" + identity;
    if (link_row("save-lib", "book", tr(it, "Als Bibliothek speichern", "Salva come libreria"))) {
      if (!s.path.empty()) {
        save_library_editor(c, s);
      } else {
        ChooserRequest request;
        request.mode = study::FileChooser::Mode::save_file;
        request.title = tr(it, "Als Bibliothek speichern", "Salva come libreria");
        request.filter_name = "ORTVAL.library";
        request.extensions = {"json"};
        request.name = "Wand.json";
        open_file_chooser(chooser, tag, std::move(request));
      }
    }
    // A cancelled chooser ends the save without a message.
    if (auto answer = take_chooser_answer(chooser, tag); answer && *answer) {
      // The outer optional tells that an answer has come, the inner one that it holds a path. The
      // path stays in the field, so the next click saves there without opening the chooser.
      s.path = **answer;
      save_library_editor(c, s);
    }
    // Only the success is told in the chosen language; refusals and system texts are shown whole.
    if (!s.message.empty())
      secondary_label(s.message == saved_text ? pick_language(s.message, it) : s.message);
  }
}

void show_library_editor_section(const records::Case& c, bool it, study::FileChooser& chooser) {
  // The hash covers the layers alone: changing a thickness from 30 to 35 mm leads to another
  // editor state, while changing a temperature or the strip keeps the current one.
  const std::string identity = "library-editor" + store::hash_canonical_json(c.fabric.layers);
  collapsible_section(tr(it, "Eigenen Aufbau speichern", "Salva parete personalizzata"),
                      [&] { show_library_editor(identity, c, it, chooser); });
}

}  // namespace studie::ui

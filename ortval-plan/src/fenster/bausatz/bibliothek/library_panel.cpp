/*
 * Draws and applies the shared wall build-up of the component-type dialog. library_panel runs once
 * per frame: the switch creates or drops the build-up, the widgets then edit it in place, and at
 * the end the link to its library wall and the dialog's total thickness are brought into line with
 * the edits. Loaded libraries live outside the dialog, in a map per GUI context, and the built-in
 * library serves when none is found there. Opening a file is left to the caller, who learns of the
 * request from the return value.
 */
#include "ortval-plan/src/fenster/bausatz/bibliothek/library_panel.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <map>
#include <utility>

#include "Bibliothek/src/library.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/aufbauzeilen/zeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"

namespace ortval::bibliothek {

namespace {

using typen::aufbau::CoreSystem;

constexpr ImU32 muted = look::col32(look::muted), accent = look::col32(look::teal),
                band_text = look::col32(look::text_navy);

// Temporary memory per GUI context and window, dropped when the context shuts down.
struct Memory {
  std::map<ImGuiID, std::vector<::bibliothek::Entry>> libraries;
};
std::map<ImGuiContext*, Memory>& memories() {
  static std::map<ImGuiContext*, Memory> all;
  return all;
}
// The first use in a context also registers a shutdown hook that erases the entry, so a later
// context at the same address does not inherit old libraries. The returned reference stays valid
// while other contexts are added, because map nodes do not move.
Memory& memory_of_context() {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  auto [it, fresh] = memories().try_emplace(ctx);
  if (fresh) {
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = [](ImGuiContext* c, ImGuiContextHook*) { memories().erase(c); };
    ImGui::AddContextHook(ctx, &hook);
  }
  return it->second;
}
// ImGui hashes the name with the current window's id stack, so a library is found again only under
// the same window and id scope in which it was stored. A current window is required.
ImGuiID library_key() {
  return ImGui::GetID("geladene-bibliothek");
}

// Without the small font the text keeps the current face at scale 1 and `size` has no effect. The
// scale is worked out from the pushed font, 12 / 10 = 1.2 for a 10-point face, and is reset before
// that font is popped.
void note(const std::string& text, float size, ImU32 colour) {
  ImFont* font = plattform::gui::fonts().small;
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::SetWindowFontScale(font ? size / font->FontSize : 1.0f);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopStyleColor();
  if (font) ImGui::PopFont();
}

double layer_sum(const ::bibliothek::Entry& e) {
  double sum = 0;
  for (float mm : e.wall.mm) sum += mm;
  return sum;
}

// A role that matches none of the five core systems returns `otherwise`, which lets a caller keep
// its present core.
CoreSystem core_from_role(const std::string& role, CoreSystem otherwise) {
  for (CoreSystem c : {CoreSystem::masonry,
                       CoreSystem::reinforced,
                       CoreSystem::clt,
                       CoreSystem::steel_frame,
                       CoreSystem::timber_composite})
    if (detail::core_role(c) == role) return c;
  return otherwise;
}

// Axis points are in metres: from (0, 0) to (3, 4) the result is 5000 mm. The stored length counts
// only when there is no axis.
double row_length_mm(const TypeDialogRow& row) {
  if (row.axis) {
    const auto& [p, q] = *row.axis;
    return std::hypot(q.x - p.x, q.y - p.y) * 1000.0;
  }
  return row.stored_length_m * 1000.0;
}

// Compares exactly, without tolerance, and includes the library wall: two build-ups with equal
// layers but different catalogue entries count as different.
bool same_build_up(const Assembly& x, const Assembly& y) {
  return x.wood == y.wood && x.outside == y.outside && x.insulation == y.insulation && x.core == y.core &&
         x.inside == y.inside && x.recess == y.recess && x.gap == y.gap && x.overlap == y.overlap &&
         x.material == y.material && x.catalogue == y.catalogue;
}

// The row whose build-up a newly switched-on section starts from.
const TypeDialogRow* source_row(const ComponentTypeDialog& d) {
  // A focused element that has no row here does not end the search; the first selected row is
  // tried next.
  if (d.focused)
    for (const TypeDialogRow& r : d.rows)
      if (r.element == *d.focused) return &r;
  for (const TypeDialogRow& r : d.rows)
    if (r.selected) return &r;
  return nullptr;
}

}  // namespace

// Both arrays follow the order outside, insulation, core, inside, so materials[1] is the
// insulation and materials[2] the core. An unknown core role leaves the present core as it is,
// whereas any insulation role other than "WOOD_FIBRE" clears `wood`.
void choose_library_wall(Assembly& a, const ::bibliothek::Entry& e) {
  a.outside = e.wall.mm[0];
  a.insulation = e.wall.mm[1];
  a.core = e.wall.mm[2];
  a.inside = e.wall.mm[3];
  a.wood = e.materials[1].role == "WOOD_FIBRE";
  a.material = core_from_role(e.materials[2].role, a.material);
  a.catalogue = e;
}

bool show_library_wall_list(const std::vector<::bibliothek::Entry>& library, Assembly& a) {
  bool chosen = false;
  for (std::size_t i = 0; i < library.size(); ++i) {
    // The index keeps rows apart even if two library walls give the same text.
    ImGui::PushID(static_cast<int>(i));
    const std::string line = library_wall_text(library[i]) + " · " + library[i].wall.name;
    if (look::selectable(line.c_str(), a.catalogue && *a.catalogue == library[i])) {
      choose_library_wall(a, library[i]);
      chosen = true;
    }
    if (!library[i].wall.source.empty() && ImGui::IsItemHovered())
      ImGui::SetTooltip("%s", library[i].wall.source.c_str());
    ImGui::PopID();
  }
  return chosen;
}

void switch_shared_build_up(ComponentTypeDialog& d, bool on) {
  if (!on) {
    d.build_up.reset();
    return;
  }
  // Without a source row, or with one that has no record in `specs`, the start is the template for
  // the dialog's current thickness.
  const TypeDialogRow* source = source_row(d);
  auto own = source ? d.specs.find(source->element) : d.specs.end();
  adopt_assembly_from_spec(d,
                           own != d.specs.end()
                               ? own->second
                               : detail::template_spec_for_thickness(static_cast<float>(d.total_mm)));
}

void remember_loaded_library(std::vector<::bibliothek::Entry> library) {
  memory_of_context().libraries[library_key()] = std::move(library);
}

// Looks up with find, so asking creates neither a memory entry nor a shutdown hook. The caller
// gets its own copy, which a later load does not touch.
std::optional<std::vector<::bibliothek::Entry>> recall_loaded_library() {
  auto it = memories().find(ImGui::GetCurrentContext());
  if (it == memories().end()) return std::nullopt;
  auto lib = it->second.libraries.find(library_key());
  if (lib == it->second.libraries.end()) return std::nullopt;
  return lib->second;
}

std::string library_wall_text(const ::bibliothek::Entry& e) {
  return e.wall.id + " · v" + std::to_string(e.wall.revision) + " · " +
         detail::format_millimetres(layer_sum(e)) + " mm";
}

void load_library_file(ComponentTypeDialog& d, const std::filesystem::path& path) {
  // The result is checked before anything is stored, so a file that cannot be read leaves the
  // earlier library in use.
  auto library = ::bibliothek::read_library_file(path);
  if (!library) {
    d.library_error = library.error().text;
    return;
  }
  remember_loaded_library(std::move(*library));
  d.library_error.clear();
}

void adopt_assembly_from_spec(ComponentTypeDialog& d, const detail::Spec& spec) {
  Assembly shared = detail::assembly_from_spec(spec);
  for (TypeDialogRow& row : d.rows) {
    // A row already marked is not compared again and stays marked; only its length is refreshed.
    // This function sets the mark but never clears it.
    if (row.flags & 1) {
      row.length_mm = row_length_mm(row);
      continue;
    }
    auto own = d.specs.find(row.element);
    // A wall without its own record has nothing to compare and stays unmarked.
    if (own == d.specs.end()) continue;
    if (same_build_up(detail::assembly_from_spec(own->second), shared)) continue;
    row.flags |= 1;
    row.length_mm = row_length_mm(row);
  }
  // The thickness is read before `shared` is moved into the dialog; after the move its contents
  // could no longer be relied on.
  d.total_mm = detail::assembly_thickness(shared);
  d.build_up = std::move(shared);
}

void draw_layer_bar(const detail::Spec& s) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Reserves the bar's 34 points before the sum is checked, so the content below does not jump
  // when there is nothing to draw.
  ImGui::Dummy(ImVec2(width, 34));
  ImU32 core = look::col32(look::core_masonry);
  switch (detail::core_system(s)) {
    case CoreSystem::masonry:
      break;
    case CoreSystem::reinforced:
      core = look::col32(look::core_reinforced);
      break;
    case CoreSystem::clt:
      core = look::col32(look::core_clt);
      break;
    case CoreSystem::steel_frame:
      core = look::col32(look::core_steel_frame);
      break;
    case CoreSystem::timber_composite:
      core = look::col32(look::core_timber_composite);
      break;
  }
  const struct {
    float mm;
    ImU32 fill;
  } bands[4] = {{s.outside, look::col32(look::layer_outside)},
                {s.insulation, look::col32(look::layer_insulation)},
                {s.core, core},
                {s.inside, look::col32(look::layer_inside)}};
  const double sum = static_cast<double>(s.outside) + s.insulation + s.core + s.inside;
  // Written as a negation so that a NaN sum is caught along with zero and negative ones; the
  // widths below divide by it.
  if (!(sum > 0) || !std::isfinite(sum)) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImFont* semi = plattform::gui::fonts().semi;
  float x = at.x;
  for (const auto& b : bands) {
    // Each band takes its share of the width: layers of 20, 160, 200 and 20 mm across 300 points
    // become 15, 120, 150 and 15. Only bands wider than 40 points carry their number, here the two
    // in the middle.
    const float w = static_cast<float>(b.mm * width / sum);
    const ImVec2 lo(x, at.y), hi(x + w, at.y + 34);
    dl->AddRectFilled(lo, hi, b.fill);
    dl->AddRect(lo, hi, look::col32(look::layer_outline), 0.0f, 0, 0.7f);
    if (w > 40) {
      const std::string text = detail::format_millimetres(b.mm);
      ImFont* font = semi ? semi : ImGui::GetFont();
      const ImVec2 ts = font->CalcTextSizeA(12, FLT_MAX, 0, text.c_str());
      dl->AddText(
          font, 12, ImVec2(x + (w - ts.x) * 0.5f, at.y + (34 - ts.y) * 0.5f), band_text, text.c_str());
    }
    x += w;
  }
}

// Each way out pops the id pushed first. With the switch hidden, the section shows only if the
// dialog already has a build-up.
bool library_panel(ComponentTypeDialog& d) {
  ImGui::PushID("gemeinsamer-wandaufbau");
  if (!d.hide_switch) {
    bool on = d.build_up.has_value();
    if (look::checkbox("Gemeinsamer Wandaufbau", &on)) {
      // Switching on fills `build_up` at once, so the rest of the section is drawn in the same
      // frame; switching off ends it here.
      switch_shared_build_up(d, on);
      if (!on) {
        ImGui::PopID();
        return false;
      }
    }
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip(
          "Schichten, Dämmstoff und Standardlage der Fenster mit dem Typ ändern. Bestehende abweichende "
          "Details "
          "bleiben lokal.");
  }
  if (!d.build_up) {
    ImGui::PopID();
    return false;
  }
  Assembly& a = *d.build_up;

  // The press is only remembered and returned at the end, so the section is still drawn completely
  // in that frame.
  const bool open_library = look::button("Bibliothek öffnen …");
  if (!d.library_error.empty()) note(d.library_error, 12, look::col32(look::warning_red));

  const std::vector<::bibliothek::Entry> library =
      recall_loaded_library().value_or(::bibliothek::builtin_library());
  // Taken before the list is drawn, so a wall chosen in this frame appears in the closed text from
  // the next one.
  const std::string closed = a.catalogue ? library_wall_text(*a.catalogue) : "Aufbau wählen";
  if (look::begin_combo("##library-wall", closed.c_str())) {
    show_library_wall_list(library, a);
    ImGui::EndCombo();
  }
  if (a.catalogue) {
    note(a.catalogue->wall.name, 12, muted);
    if (a.catalogue->wall.r_db)
      note("R bei 500 Hz · " + detail::format_millimetres((*a.catalogue->wall.r_db)[3]) + " dB", 12, muted);
    note("Schichtänderungen lösen die Zuordnung.", 12, muted);
  }

  ImGui::TextUnformatted("Außen");
  // The cursor already stands on the next line, so the available width is that of the full row:
  // with 300 points and a 30-point "Innen", the word starts at 270 and ends at the right edge.
  ImGui::SameLine(std::max(ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize("Innen").x, 0.0f));
  ImGui::TextUnformatted("Innen");
  draw_layer_bar(detail::spec_from_assembly(a));
  ImGui::TextUnformatted("Gesamtdicke   ");
  ImGui::SameLine(0, 0);
  note(detail::format_millimetres(detail::assembly_thickness(a)) + " mm", 14, accent);

  ImGui::TextUnformatted("Tragschicht");
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.9f);
  const std::string core_text(typen::aufbau::core_label(a.material));
  if (look::begin_combo("##aufbau-material", core_text.c_str())) {
    for (CoreSystem c : {CoreSystem::masonry,
                         CoreSystem::reinforced,
                         CoreSystem::clt,
                         CoreSystem::steel_frame,
                         CoreSystem::timber_composite}) {
      const std::string label(typen::aufbau::core_label(c));
      if (look::selectable(label.c_str(), a.material == c)) a.material = c;
    }
    ImGui::EndCombo();
  }
  for (const bool wood : {false, true}) {
    if (wood) ImGui::SameLine();
    const std::string name(typen::aufbau::insulation_label(wood));
    // The two entries act as a pair of which one is selected. Each is sized to its text, because a
    // selectable of default size would fill the row and leave no room for the second.
    if (look::selectable(name.c_str(), a.wood == wood, 0, ImGui::CalcTextSize(name.c_str()))) a.wood = wood;
  }
  if (a.material == CoreSystem::steel_frame || a.material == CoreSystem::timber_composite)
    note("Das Systemvolumen enthält auch Zwischenräume. Materialanteile sind offen.", 12, muted);

  // EndTable may be called only when BeginTable returned true, hence the call inside the branch.
  if (ImGui::BeginTable("schichten", 2)) {
    aufbauzeilen::show_layer_rows(a);
    ImGui::EndTable();
  }
  ImGui::TextUnformatted("Fensteranschluss in mm");
  if (ImGui::BeginTable("anschluss-mehrere", 2)) {
    aufbauzeilen::show_window_position_rows(a);
    ImGui::EndTable();
  }
  note("Gespeicherte Einzellösungen am Fenster bleiben erhalten.", 12, muted);

  // A build-up that no longer fits its library wall lets it go; the dialog's thickness follows.
  if (!detail::match_library_entry(detail::spec_from_assembly(a))) a.catalogue.reset();
  // Set after all widgets that edit the build-up, so the dialog sees this frame's layers. While
  // the section is off the last thickness stays, and switching on without a source wall starts
  // from it.
  d.total_mm = detail::assembly_thickness(a);
  ImGui::PopID();
  return open_library;
}

}  // namespace ortval::bibliothek

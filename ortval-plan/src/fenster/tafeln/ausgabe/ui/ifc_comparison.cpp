/*
 * Compares an IFC4 export of the current model with a reference, or shows that reference in 3D. A
 * reference enters through show_reference_in_3d, which stores name and inventory, switches to 3D
 * mode and starts the load that the view polls on each frame. The ID comparison reads only the
 * stored inventory and the cached export, so it also works when the 3D reading failed. All state
 * lives in the caller's IfcReference; the view decides anew on each frame which of the two sides
 * it draws.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_comparison.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/tafel/tafel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ausgabe::ui {
namespace {

// The view's captions and messages: 12 points, grey or red.
void caption(std::string_view text) {
  stuecke::coloured_text(text, 12, look::muted);
}
void red_note(std::string_view text) {
  stuecke::coloured_text(text, 12, look::warning_red);
}

}  // namespace

bool refresh_comparison_cache(std::optional<ComparisonCache>& cache, const gebaeude::Items& items,
                              const projekt::Book& model, const ausgabe::Meta& shown) {
  // The view calls this on each frame of the ID comparison, so the export must not run when
  // nothing changed. `shown` is compared too, since a changed draft gives another file from the
  // same model.
  if (cache && gebaeude::same_items(cache->items, items) && gebaeude::models_equal(cache->model, model) &&
      cache->meta == shown)
    return false;
  // A failed export is stored like a good one. Its error is then shown from the cache, and the
  // export is not tried again until an input changes.
  cache = ComparisonCache{
      items, gebaeude::clone_model(model), shown, ausgabe_export::export_checked_ifc4(items, model, shown)};
  return true;
}

mengen::ScheduleTable class_table(const ifc::IfcInventory& model, const ifc::IfcInventory* reference) {
  mengen::ScheduleTable table;
  table.columns = reference ? std::vector<std::string>{"IFC-Klasse", "Modell", "Referenz", "Differenz"}
                            : std::vector<std::string>{"IFC-Klasse", "Modell"};
  // The set merges the classes of both sides and sorts them by name, so a class found on one side
  // only still gets its row, with 0 on the other.
  std::set<std::string> classes;
  for (const auto& [cls, n] : model.class_counts) classes.insert(cls);
  if (reference)
    for (const auto& [cls, n] : reference->class_counts) classes.insert(cls);
  const auto count = [](const ifc::IfcInventory& inv, const std::string& cls) -> long long {
    const auto it = inv.class_counts.find(cls);
    return it == inv.class_counts.end() ? 0 : static_cast<long long>(it->second);
  };
  for (const std::string& cls : classes) {
    std::vector<std::string> row{cls, std::to_string(count(model, cls))};
    if (reference) {
      // Signed numbers are needed here, as the reference may hold more. 3 in the model and 5 in
      // the reference give "-2", 5 and 3 give "+2", and equal counts give "+0".
      const long long d = count(model, cls) - count(*reference, cls);
      row.push_back(std::to_string(count(*reference, cls)));
      row.push_back((d >= 0 ? "+" : "") + std::to_string(d));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

grundlage::Result<void> take_model_snapshot(IfcReference& reference, const gebaeude::Items& items,
                                            const projekt::Book& model) {
  // Exports with the model's own output data, not with the `shown` data the comparison side uses,
  // so the two sides can differ while a draft is shown.
  auto exported = ausgabe_export::export_checked_ifc4(items, model, model.meta);
  // Leaves before anything is written to `reference`, so a failed export keeps the earlier
  // reference.
  if (!exported) return std::unexpected(exported.error());
  show_reference_in_3d(reference,
                       "Aktuelles Modell · Momentaufnahme",
                       std::move(exported->inventory),
                       std::move(exported->text));
  return {};
}

void start_reference_load(IfcReference& reference, std::string ifc_text) {
  ausgabe::start_ifc_preview_load(grundlage::job_runner(), reference.view, std::move(ifc_text));
}

// Sets everything the ID comparison needs before the load starts, so name and inventory are in
// place while the 3D side is still being read.
void show_reference_in_3d(IfcReference& reference, std::string name, ifc::IfcInventory inventory,
                          std::string ifc_text) {
  reference.reference_name = std::move(name);
  reference.inventory = std::move(inventory);
  reference.reference_3d_mode = true;
  start_reference_load(reference, std::move(ifc_text));
}

std::vector<std::size_t> listed_components(const ifc::IfcModel& model, unsigned filter) {
  std::vector<std::size_t> out;
  for (const auto& entry : ausgabe::listed_ifc_elements(model, filter)) out.push_back(entry.first);
  return out;
}

void reference_component_picker(ausgabe::ReferenceViewState& view, float height, const ComponentRow& row) {
  look::show_rich_text(look::semibold_ink_text("Bauteil auswählen", 15));
  stuecke::add_hint_text("Im Modell anklicken oder aus der Liste wählen. Alle Maße in Metern.", 12);
  ImGui::Dummy(ImVec2(0, 4));
  if (!view.model) return;
  // Holds positions in model->bodies, not list rows. The filter leaves gaps, so list row k must be
  // translated through `listed` before a body is read.
  const std::vector<std::size_t> listed = listed_components(*view.model, view.camera.filter);
  // Each filter keeps its own scroll position.
  const std::string id = "bauteile." + std::to_string(view.camera.filter);
  // 62 points are taken off for the heading and hint above, but at least 40 remain for the list.
  if (ImGui::BeginChild(id.c_str(), ImVec2(0, std::max(40.0f, height - 62)))) {
    ImGuiListClipper clipper;
    // The clipper works out the visible rows from one fixed height. Each row therefore has to take
    // exactly this height, which the cursor jump after the row enforces whatever `row` drew.
    clipper.Begin(static_cast<int>(listed.size()), ImGui::GetFrameHeight() + 22);
    while (clipper.Step())
      for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
        const std::size_t index = listed[static_cast<std::size_t>(k)];
        ImGui::PushID(k);
        const float top = ImGui::GetCursorPosY();
        if (row) row(view.model->bodies[index], index);
        ImGui::SetCursorPosY(top + ImGui::GetFrameHeight() + 22);
        ImGui::PopID();
      }
  }
  ImGui::EndChild();
}

void reference_component_area(float width, ausgabe::ReferenceViewState& view, float height,
                              const ComponentRow& row, const ComponentDetail& detail) {
  // A copy, so the index used for the child's name and for the detail stays the same even if
  // drawing changes the selection.
  const std::optional<std::size_t> chosen = view.camera.selected;
  // The range check covers a selection left over from a model with more bodies; the picker then
  // appears instead of an access past the end.
  if (!chosen || !view.model || *chosen >= view.model->bodies.size()) {
    if (ImGui::BeginChild("bauteilwahl", ImVec2(width, height)))
      reference_component_picker(view, height, row);
    ImGui::EndChild();
    return;
  }
  // With the GlobalId in its name, each component's detail has a scroll position of its own.
  const std::string id = "bauteil." + view.model->bodies[*chosen].global_id;
  if (ImGui::BeginChild(id.c_str(), ImVec2(std::max(width, 64.0f), std::max(height, 64.0f))))
    if (detail) detail(view, *chosen);
  ImGui::EndChild();
}

namespace {

// "3D-Referenz" or "ID-Vergleich", then the reference's name.
void reference_mode_row(bool& show_3d, const std::string& name) {
  // The flag changes at once, so the second button already draws its new state in this frame.
  if (look::tool_button(122, 30, "", "3D-Referenz", show_3d, false).clicked) show_3d = true;
  ImGui::SameLine();
  if (look::tool_button(118, 30, "", "ID-Vergleich", !show_3d, false).clicked) show_3d = false;
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  caption(name);
}

void ifc_comparison_header(const std::function<void()>& commands) {
  look::show_rich_text(look::semibold_ink_text("IFC-Abgleich", 19));
  if (!commands) return;
  ImGui::SameLine();
  commands();
}

void reference_loading_row() {
  stuecke::spinner(7);
  ImGui::SameLine();
  caption("IFC-Geometrie und Öffnungen werden berechnet …");
}

}  // namespace

void show_ifc_comparison_view(app::EditorState& state, IfcReference& reference, const ausgabe::Meta& shown,
                              const std::function<void()>& commands) {
  // Polled before the mode is looked at, so a load also finishes while the ID comparison is
  // showing. The repaint request keeps frames coming without user input; otherwise the result
  // would wait for the next event.
  if (!ausgabe::poll_ifc_preview_load(reference.view))
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(75));
  ifc_comparison_header(commands);
  // Drawn before the mode is read below, so a click on a mode button takes effect in the same
  // frame.
  if (reference.reference_name) reference_mode_row(reference.reference_3d_mode, *reference.reference_name);
  // A failed 3D reading still leaves the file's product list, which its message may promise: it follows
  // below the message.
  const bool failed_3d = reference.reference_name && reference.reference_3d_mode && !reference.view.load &&
                         !reference.view.error.empty();
  if (failed_3d) {
    red_note(reference.view.error);
    ImGui::Dummy(ImVec2(0, 4));
  }
  if (reference.reference_name && reference.reference_3d_mode && !failed_3d) {
    ausgabe::ReferenceViewState& view = reference.view;
    // Checked ahead of the model: while a load runs only the spinner row is shown.
    if (view.load) {
      reference_loading_row();
      return;
    }
    if (!view.model) {
      caption("Eine lokale IFC-Datei als Referenz öffnen.");
      return;
    }
    draw_ifc_preview(view);
    ImGui::Dummy(ImVec2(0, 4));
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The side area takes 28.5 % of the width within 209 … 266: 800 points give 228, 600 would
    // give 171 and are raised to 209, 1000 would give 285 and are cut to 266.
    const float side = std::clamp(0.285f * avail.x, 209.0f, 266.0f);
    const float height = std::max(avail.y - 2, 130.0f);
    // Draws a single row per call, as a list of one entry with the range 0 to 1, because the
    // picker's clipper already chooses which rows are needed. `index` keeps the body's place in
    // the model for the selection.
    const ComponentRow row = [&view](const ifc::IfcBody& body, std::size_t index) {
      ausgabe::draw_ifc_element_rows(0, 1, {{index, &body}}, view);
    };
    const ComponentDetail detail = [&state, side](ausgabe::ReferenceViewState& shown_view, std::size_t) {
      ausgabe::show_ifc_element_detail(state, shown_view, side);
    };
    ausgabe::lay_out_reference_view_row(
        avail.x, side, height, view, [&] { reference_component_area(side, view, height, row, detail); });
    return;
  }
  // Offered only while no reference is loaded. After a successful click the rest of this frame
  // already compares against the snapshot; the 3D view appears from the next frame, as its branch
  // above has been passed.
  if (!reference.reference_name &&
      look::semi_choice_button(280, "Aktuelles Modell als IFC-Referenz laden", false).clicked)
    if (auto ok = take_model_snapshot(reference, state.document.items, state.document.model); !ok)
      app::show_status_notice(state, ok.error().text, 1);
  caption(
      "Verglichen werden Objektkennungen und Stückzahlen. Geometrie und Eigenschaften können trotz gleicher "
      "ID abweichen.");
  ImGui::Dummy(ImVec2(0, 12));
  refresh_comparison_cache(reference.comparison_cache, state.document.items, state.document.model, shown);
  const auto& exported = reference.comparison_cache->exported;
  if (!exported) {
    red_note(exported.error().text);
    return;
  }
  const ifc::IfcInventory& model = exported->inventory;
  if (!reference.reference_name) {
    summary_tiles({{"Schema", model.schema},
                   {"Produkte mit GlobalId", std::to_string(model.products.size())},
                   {"STEP-Einträge", std::to_string(model.entity_count)}});
    caption("Eine lokale IFC-Datei bis 64 MiB als Referenz wählen. Das Modell bleibt unverändert.");
  } else {
    const ifc::ProductComparison counts = ifc::compare_ifc_products(model, reference.inventory);
    summary_tiles({{"Gleiche ID und Klasse", std::to_string(counts.same)},
                   {"Nur im Modell", std::to_string(counts.new_rest)},
                   {"Nur in Referenz", std::to_string(counts.old_rest)}});
    // A product with the same GlobalId but another class is neither plainly new nor plainly
    // missing, so it gets a line of its own beside the three totals.
    if (const std::size_t k = count_class_changes(model, reference.inventory); k > 0) {
      look::RichText changed =
          look::semibold_ink_text(std::to_string(k) +
                                      " Kennungen mit anderer IFC-Klasse. Diese Produkte sind auf beiden "
                                      "Seiten als abweichend gezählt.",
                                  13);
      changed.colour = look::warning_red;
      look::show_rich_text(changed);
    }
    look::show_rich_text(look::semibold_ink_text(
        *reference.reference_name + "   ·   " + reference.inventory.schema + "   ·   " +
            std::to_string(reference.inventory.entity_count) + " STEP-Einträge",
        13));
    for (const std::string& w : reference.inventory.warnings) red_note(w);
  }
  ImGui::Dummy(ImVec2(0, 10));
  // The empty filter lets all classes through, and 5 gives the table an ImGui ID apart from the
  // lists. Without a reference the null pointer reduces it to two columns.
  filtered_table(5, class_table(model, reference.reference_name ? &reference.inventory : nullptr), "");
}

}  // namespace ortval::ausgabe::ui

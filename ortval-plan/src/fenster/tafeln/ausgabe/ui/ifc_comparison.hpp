#pragma once
// The IFC comparison view of the output workspace: the current model's IFC4 export, kept in a cache while
// drawing, model and output data stay the same, compared with a reference file by product identity and by
// counts per class; with a snapshot of the current model as reference.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/ansicht/view.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_preview.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_checks.hpp"
#include "ortval-plan/src/modell/ifc/export/job.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::ausgabe::ui {

struct ComparisonCache {
  gebaeude::Items items;
  projekt::Book model;
  ausgabe::Meta meta;
  grundlage::Result<ausgabe_export::CheckedIfc> exported = grundlage::fail("");
};

struct IfcReference {
  std::optional<std::string> reference_name;  // present while a reference is loaded
  ifc::IfcInventory inventory;
  bool reference_3d_mode = false;    // the 3D reference instead of the ID comparison
  ausgabe::ReferenceViewState view;  // the 3D reference: its load, the read bodies, camera and picture
  std::optional<ComparisonCache> comparison_cache;
  // "IFC4 speichern": the export's job, then its checked text until the chosen file takes it.
  ifc::IfcExportHandle export_job;
  std::optional<std::string> exported;
};

// A new reference file: the 3D view starts afresh and the read-back of `ifc_text` begins.
void start_reference_load(IfcReference& reference, std::string ifc_text);
// A checked IFC file as the reference shown in 3D: its name and inventory kept, its read-back begun.
void show_reference_in_3d(IfcReference& reference, std::string name, ifc::IfcInventory inventory,
                          std::string ifc_text);

// One row of the component list and the detail of a chosen component, both drawn by their host.
using ComponentRow = std::function<void(const ifc::IfcBody& body, std::size_t index)>;
using ComponentDetail = std::function<void(ausgabe::ReferenceViewState& view, std::size_t index)>;

// The positions of the bodies the category filter lists: 0 all but spaces, 1 also without slabs, roofs and
// coverings, 2 walls only, 3 spaces only.
std::vector<std::size_t> listed_components(const ifc::IfcModel& model, unsigned filter);
// "Bauteil auswählen", its hint and, with a model, the listed components in a scroll area of their own per
// filter, only the rows in view drawn.
void reference_component_picker(ausgabe::ReferenceViewState& view, float height, const ComponentRow& row);
// The side area beside the 3D view: the picker, or the chosen component's detail.
void reference_component_area(float width, ausgabe::ReferenceViewState& view, float height,
                              const ComponentRow& row, const ComponentDetail& detail);

// Runs the export again only when items, model or output data differ from the cache's copies; returns
// whether it ran.
bool refresh_comparison_cache(std::optional<ComparisonCache>& cache, const gebaeude::Items& items,
                              const projekt::Book& model, const ausgabe::Meta& shown);

// "IFC-Klasse", "Modell"[, "Referenz", "Differenz" with its sign], the classes of both sides in order.
mengen::ScheduleTable class_table(const ifc::IfcInventory& model, const ifc::IfcInventory* reference);

// "Aktuelles Modell als IFC-Referenz laden": the export becomes the reference, its 3D load starts.
grundlage::Result<void> take_model_snapshot(IfcReference& reference, const gebaeude::Items& items,
                                            const projekt::Book& model);

// View 5 of the output checks panel. Polls the reference load every frame and asks for the next frame while
// it runs; in 3D mode the tool bar, then the 3D view with the side area of the element list and detail.
// `commands` draws the view's file commands at the right of its title.
void show_ifc_comparison_view(app::EditorState& state, IfcReference& reference, const ausgabe::Meta& shown,
                              const std::function<void()>& commands = {});

}  // namespace ortval::ausgabe::ui
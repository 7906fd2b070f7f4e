#pragma once
// The IFC comparison view of the output workspace: the current model's IFC4 export, kept in a cache while
// drawing, model and output data stay the same, compared with a reference file by product identity and by
// counts per class; with a snapshot of the current model as reference.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/ausgabe_ui/ifc_preview.hpp"
#include "ortval-plan/src/ausgabe_ui/output_checks.hpp"
#include "ortval-plan/src/export/package.hpp"

namespace ortval::ausgabe_ui {

struct ComparisonCache {
  gebaeude::Items items;
  gebaeude::Model model;
  ausgabe::Meta meta;
  grundlage::Result<ausgabe_export::CheckedIfc> exported = grundlage::fail("");
};

struct IfcReference {
  std::optional<std::string> name;  // present while a reference is loaded
  ifc::IfcInventory inventory;
  bool show_3d = false;
  IfcPreviewState preview;
  std::optional<ComparisonCache> cache;
};

// Runs the export again only when items, model or output data differ from the cache's copies; returns
// whether it ran.
bool refresh_comparison_cache(std::optional<ComparisonCache>& cache, const gebaeude::Items& items,
                              const gebaeude::Model& model, const ausgabe::Meta& shown);

// GlobalIds in both product maps with the same class.
std::size_t count_class_matches(const ifc::IfcInventory& a, const ifc::IfcInventory& b);

// "IFC-Klasse", "Modell"[, "Referenz", "Differenz" with its sign], the classes of both sides in order.
mengen::ScheduleTable class_table(const ifc::IfcInventory& model, const ifc::IfcInventory* reference);

// "Aktuelles Modell als IFC-Referenz laden": the export becomes the reference, its 3D load starts.
grundlage::Result<void> take_model_snapshot(IfcReference& reference, const gebaeude::Items& items,
                                            const gebaeude::Model& model);

// View 5 of the output checks panel (the 3D reference view itself is drawn by its host).
void show_ifc_comparison_view(app::EditorState& state, IfcReference& reference, const ausgabe::Meta& shown);

}  // namespace ortval::ausgabe_ui

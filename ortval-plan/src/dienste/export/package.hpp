#pragma once
// The output package: floor-plan PDF, IFC4 model, schedule lists, services files, survey reference, structure
// list, target check report and manifest, assembled in memory as named files. Nothing is written to disk
// here.
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/dienste/mengen/schedule.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::ausgabe_export {

using OutputFile = planbuch::PackageFile;

// A list as a CSV file: byte-order mark, title, the localized project rows, the note, the header and the
// rows; "," between cells in English, ";" otherwise.
std::string write_list_csv(const mengen::ScheduleTable& list, const ausgabe::Meta& meta);

// The services table of the project's circuits and air systems (every light and air outlet of every
// storey) as such a CSV file.
std::string services_table_csv(const gebaeude::Items& working, const projekt::Book& model);

// Every door narrower and every window lower than the project's targets, by storey, then item id; none
// when both targets are off.
std::vector<ausgabe::Deviation> output_check_labels(const gebaeude::Items& working,
                                                    const projekt::Book& model, const ausgabe::Meta& meta);

struct CheckedIfc {
  std::string text;
  ifc::IfcInventory inventory;
};
// The IFC4 text, read back by the project's own IFC check; problems or no product with a unique GlobalId
// refuse it.
grundlage::Result<CheckedIfc> export_checked_ifc4(const gebaeude::Items& working, const projekt::Book& model,
                                                  const ausgabe::Meta& meta);
// The read-back's part of that refusal, for an export made elsewhere (on a worker).
grundlage::Result<void> check_exported_inventory(const ifc::IfcInventory& inventory);

// One file of the output workspace's file commands, named "{base}-{part}.{ext}": 0 the active sheet
// (part: the storey label), 1–3 the rooms, quantities and openings lists, 4 the check report, 5 the IFC4
// model, 6 all storeys' sheets, 7 the layer list. Refused while the project's output data is invalid.
grundlage::Result<OutputFile> output_file_content(int kind, const gebaeude::Items& working,
                                                  const projekt::Book& model);

// The package of the project's output data, in publishing order, the manifest last.
grundlage::Result<std::vector<OutputFile>> write_output_package(const gebaeude::Items& working,
                                                                const projekt::Book& model);

}  // namespace ortval::ausgabe_export

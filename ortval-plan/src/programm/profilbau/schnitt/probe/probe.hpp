#pragma once
// The end-to-end check of the Boolean links on the sample house: an inclined shaft taken out of two slabs,
// ordered, corrected, adopted, undone, redone, its sketch widened, an outside tool refused, released, read
// back and checked in the 3D view; a numbered run folder with the step record or the failure sentence.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/profil/profil.hpp"
#include "Geometriekern/src/verschneiden/solid.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::profilbau::schacht {

// The run for `--schacht-test`, or `--schacht-ki-test` when one argument is exactly that flag: the next
// free "0.9.9-Schacht-NN" ("Lokal") below `test_folder`, then "Schritte.json" or "Fehler.txt" in it.
grundlage::Result<void> run_shaft_check(const std::filesystem::path& test_folder,
                                        const std::vector<std::string>& arguments);
grundlage::Result<grundlage::json::Object> run_shaft_steps(const std::filesystem::path& run_folder,
                                                           bool model_flag);

// The link's exports for `label` and its step record: every target's result cut at its middle height.
grundlage::Result<grundlage::json::Object> write_link_step_outputs(const app::Document& editor,
                                                                   const std::filesystem::path& run_folder,
                                                                   const std::string& label,
                                                                   const std::string& link_key);

// The sample house with its wall type and the own details at wall 121 and window 125.
grundlage::Result<wohnhaus::SampleHouse> prepare_sample_house_with_details();

// The crease of the first target's top face with the tool's first side face of its outside ring.
grundlage::Result<geometriekern::EdgeKey> find_upper_cut_edge(const LinkResult& result);
// Mean of the lowest and the highest vertex height; none for a solid without vertices.
std::optional<double> result_mid_height(const geometriekern::Solid& solid);
// x' = (x − 21) · 1.25 + 21.1: the example shaft (21.0 to 22.2 m) becomes 1.5 m wide.
geometriekern::Profile widen_profile(geometriekern::Profile profile);
// Every point 20 m further in x.
geometriekern::Profile shift_profile(geometriekern::Profile profile);

}  // namespace ortval::profilbau::schacht

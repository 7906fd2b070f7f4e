#pragma once
// One calculation of one case, the way the headless steps and the window's workers run it: the checks every
// kind passes, the engine of the kind, and the record with its provenance; and keeping that record in the
// study only while its inputs are still the present ones.
#include <cstdint>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::entry {

inline constexpr const char* text_needs_room = "Raum erforderlich / Locale necessario";
// A kind without an engine.
inline constexpr const char* text_no_engine = "Verfahren nicht verfügbar / Metodo non disponibile";

// The record of one calculation or the first failure. `run_folder` is for the external hygrothermal run.
grundlage::Result<records::Record> run_calculation(const records::Project& p, std::uint64_t case_index,
                                                   std::uint64_t zone, records::CalculationKind kind,
                                                   const std::string& run_folder,
                                                   const grundlage::CancelFlag& cancel);

// Keeps the record when its stamp equals the stamp of the study's present inputs, replacing the records of
// the same kind, case and zone; otherwise drops it and answers false.
bool store_calculation_result(records::Study& s, records::Record r);

// Every case with the methods 0 to 4 (the room methods only outside a component project), one cancel flag
// for the whole call, each record stored; the plan check first, and the first failure ends the call with
// the records stored before it kept.
grundlage::Result<void> calculate_all_cases(records::Study& s);

}  // namespace studie::entry

#pragma once
// The analysis model file "ORTVAL-Analyse.json": everything the analysis knows, pretty-printed for people
// and tools, members sorted by name at every depth; never read back.
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"

namespace ortval::analyse {

inline constexpr const char* analysis_model_file_name = "ORTVAL-Analyse.json";

// The results are written only while they are current for the model and the inputs, else null.
grundlage::Result<std::string> build_analysis_model_json(const EnvelopeModel& model, const Settings& settings,
                                                         const AnalysisResults* results);

// Creates `path` as a new file with the document; the notice for the information line, or the failure for
// the error line. An existing file is never replaced; a failed write leaves no file.
grundlage::Result<std::string> write_analysis_model_file(const std::string& path, const EnvelopeModel& model,
                                                         const Settings& settings,
                                                         const AnalysisResults* results);

}  // namespace ortval::analyse

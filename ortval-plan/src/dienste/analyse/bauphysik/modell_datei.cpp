#include "ortval-plan/src/dienste/analyse/bauphysik/modell_datei.hpp"

#include "Grundlage/json/json.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/dienste/analyse/bauphysik/snapshot.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"
#include "ortval-plan/src/modell/analyse/folgen/vergleich/vergleich.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"

namespace ortval::analyse {

namespace json = grundlage::json;

grundlage::Result<std::string> build_analysis_model_json(const EnvelopeModel& model, const Settings& settings,
                                                         const AnalysisResults* results) {
  if (auto problem = validate_analysis_inputs(settings)) return grundlage::fail(*problem);
  const bool current = analysis_results_current(settings, model);
  auto changes = diff_analysis_models(model, settings);
  if (!changes) return std::unexpected(changes.error());
  json::Object doc;
  doc["changes"] = json::to_value(*changes);
  doc["face_azimuth_deg"] = json::to_value(face_azimuths(model, settings));
  doc["inputs"] = json::to_value(settings);
  doc["method"] = snapshot_method_text;
  doc["model"] = json::to_value(model);
  doc["open_inputs"] = json::to_value(open_inputs(settings));
  doc["results"] = results && current ? analysis_results_value(*results) : json::Value(nullptr);
  doc["review_status"] = "Prüfvorschlag ohne Fachfreigabe";
  doc["schema"] = "ORTVAL.plan Studie 1";
  doc["stale"] = !settings.model_hash.empty() && !current;
  return json::write_pretty(json::Value(std::move(doc)));
}

grundlage::Result<std::string> write_analysis_model_file(const std::string& path, const EnvelopeModel& model,
                                                         const Settings& settings,
                                                         const AnalysisResults* results) {
  auto text = build_analysis_model_json(model, settings, results);
  if (!text) return std::unexpected(text.error());
  if (auto ok = plattform::write_new_file(path, *text, "Datei existiert. Bitte neuen Namen wählen."); !ok)
    return grundlage::fail(ok.error());
  return "Analysemodell lokal gespeichert · " + path;
}

}  // namespace ortval::analyse

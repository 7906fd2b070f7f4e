#include "ortval-plan/src/dienste/analyse/bauphysik/snapshot.hpp"

#include <cmath>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"

namespace ortval::analyse {

namespace json = grundlage::json;

const char* const snapshot_method_text =
    "Entwurf ohne Nachweis. Alle Maße in m, m², m³. X rechts, Y unten, Z oben. from und to sind nullbasierte "
    "Zonenindizes. null bedeutet außen oder Wandanschluss bei junction=true. Wandflächen auf Achsen, "
    "horizontale Flächen zwischen Innenkanten. Gleiche Solltemperatur für alle Zonen. Außenmittel auch an "
    "Boden und Dach. Ohne Gewinne, Lüftung, Wärmebrücken, Speicher oder Dachneigung. Direkte Sonne am "
    "Fenster "
    "über 3 × 3 Punkte. Keine Beleuchtungsstärke. Netz mit festen Flüssen und Darcy-Weisbach ohne Abgleich.";

std::vector<std::optional<double>> face_azimuths(const EnvelopeModel& model, const Settings& settings) {
  const auto& sun = settings.groups[3].values;
  if (sun.size() < 3 || !sun[2].number) return std::vector<std::optional<double>>(model.faces.size());
  const double north = *sun[2].number;
  std::vector<std::optional<double>> out;
  out.reserve(model.faces.size());
  for (const auto& f : model.faces) {
    double a = std::fmod(f.plan_angle_deg - north, 360.0);
    out.push_back(a < 0 ? a + 360.0 : a);
  }
  return out;
}

std::vector<std::string> open_inputs(const Settings& settings) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < settings.groups.size(); ++i)
    if (auto m = check_input_group(settings, i, true)) out.push_back(std::move(*m));
  if (settings.date.empty()) out.push_back("Sonnendatum fehlt.");
  return out;
}

grundlage::Result<std::string> build_bp_plan_snapshot(const std::string& plan) {
  auto loaded = modellkern::speicher::load_project_file(plan);
  if (!loaded) return std::unexpected(loaded.error());
  const auto& project = loaded->model;
  EnvelopeModel model = analyse_building_envelope(loaded->items, project);
  Settings inputs = project.analysis;
  if (auto m = validate_analysis_inputs(inputs)) return grundlage::fail(*m);
  inputs.history.clear();
  inputs.model_hash = model.fingerprint;
  inputs.inputs_hash = compute_inputs_hash(inputs);

  json::Object doc;
  doc["approved"] = false;
  // The walls built from the material library that still match their entry, by id as decimal text.
  json::Object catalog;
  for (const auto& [id, spec] : project.walls)
    if (const bibliothek::Entry* entry = detail::match_library_entry(spec))
      catalog.emplace(std::to_string(id), json::to_value(*entry));
  if (!catalog.empty()) doc["catalog"] = std::move(catalog);
  doc["commit"] = json::to_value(loaded->revision);
  doc["face_azimuth_deg"] = json::to_value(face_azimuths(model, inputs));
  doc["inputs"] = json::to_value(inputs);
  doc["meta"] =
      json::Object{{"code", project.meta.code}, {"project", project.meta.project}, {"uid", project.meta.uid}};
  doc["method"] = snapshot_method_text;
  doc["model"] = json::to_value(model);
  doc["open_inputs"] = json::to_value(open_inputs(inputs));
  doc["schema"] = "ORTVAL.plan Studie 1";
  doc["stale"] = false;
  return json::write(json::Value(std::move(doc)));
}

}  // namespace ortval::analyse

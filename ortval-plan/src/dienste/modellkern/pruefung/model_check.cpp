/*
 * Runs a fixed table of section checks over a model and stops at the first that fails. Small
 * adapters bring checks with differing parameters and failure forms to the one signature the table
 * holds; the template does this for checks that need a single section. Only the room and
 * constraint steps read the working items, the others judge the model alone. Where a step compares
 * two sections, the sections' own checks mostly stand in earlier rows, so moving a row can change
 * which message a faulty model gets. The steps share no state and take the model as const.
 */
#include "ortval-plan/src/dienste/modellkern/pruefung/model_check.hpp"

#include <array>
#include <map>
#include <vector>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/analyse/folgen/state.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/receipt.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"
#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/daten/serie/vorlagen.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/daten/vermessung/fit.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/belege.hpp"
#include "ortval-plan/src/dienste/referenzen/uebernahme/pruefung.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"

namespace ortval::modellkern::pruefung {
namespace {

using gebaeude::Items;
using grundlage::Result;

// Takes the whole model besides the room records, so its verdict can change with an edit to an
// item or to another section, not just with an edit to a room.
Result<void> rooms(const Items& working, const projekt::Book& model) {
  return raeume::validate_room_book(model.rooms.records, working, model);
}
Result<void> constraints(const Items& working, const projekt::Book& model) {
  return bindungen::verify_bindings(working, model);
}
Result<void> sketches(const Items&, const projekt::Book& model) {
  return raeume::check_profile_sketches(model.sketches, model);
}
Result<void> solids(const Items&, const projekt::Book& model) {
  // Bodies are checked against the sketches, which step 12 has already checked by the time this
  // runs as step 13.
  return profilbau::check_profile_bodies(model.solids, model.sketches);
}
Result<void> cuts(const Items&, const projekt::Book& model) {
  return profilbau::check_link_face_budget(model);
}

// A step that runs one section's own check on that section.
template <auto check, auto section>
Result<void> of(const Items&, const projekt::Book& model) {
  // Both the check and the section are template arguments, so each use in the table becomes a
  // plain function that fits SectionCheck. For example, the row "field" calls
  // baustelle::check_register(model.field). A check that needs a second section or the items
  // cannot go through here and gets an adapter of its own.
  return check(model.*section);
}

Result<void> coordinates(const Items&, const projekt::Book& model) {
  // The survey system is optional, and a model without one passes. Only the verdict of the
  // normalisation counts here: the model is const and keeps its values as they were.
  if (!model.coordinates) return {};
  return vermessung::normalize_survey_system(*model.coordinates);
}
Result<void> scans(const Items&, const projekt::Book& model) {
  // Runs as step 25, after step 23 has checked the media section that the links are compared with.
  // The stock and image series steps follow it for the same reason.
  return laserscan::validate_scan_links(model.scans, model.media);
}
Result<void> series(const Items&, const projekt::Book& model) {
  return bildserie::check_project_series(model.images, model.media);
}
Result<void> image_measures(const Items&, const projekt::Book& model) {
  // Needs both sections, so it stands at step 29, after the survey check at 17 and the series
  // check at 27.
  return aufmass::check_image_measures(model.images, model.survey.observations);
}
// Observations taken over from a capture must still match the capture projects the media section holds.
Result<void> mobile_evidence(const Items&, const projekt::Book& model) {
  // The survey has passed its own check at step 17 and the media at step 23, so what fails here is
  // the link between them.
  return aufmass::check_mobile_links(model.survey, model.media);
}

Result<void> stock(const Items&, const projekt::Book& model) {
  return laserscan::modell::check_scan_receipts(model.stock, model.media);
}

Result<void> volumes(const Items&, const projekt::Book& model) {
  return baukoerper::check_volumes(model.volumes);
}
Result<void> bodies(const Items&, const projekt::Book& model) {
  // Second step on the volumes: step 10 checks them by themselves, then this one resolves the
  // bodies with the rest of the model at hand. Both rows carry the section name "volumes", so the
  // name alone does not identify a step.
  return baukoerper::resolve_building_bodies(model.volumes, model);
}
// The items a stored run recorded, one list per storey in ascending order and each in the order of the
// run's parts, pass the storey item check: a run names only walls and openings the model could hold.
Result<void> run_storeys(const analyse::Trace& trace) {
  // The map is ordered by storey number, which fixes the storey whose failure is reported first.
  // Parts on storeys 2, 0, 2 give two lists: one item for storey 0, checked first, then two items
  // for storey 2. Storey 1 gets no list and is not checked, and a run without parts passes.
  std::map<std::uint64_t, Items> storeys;
  for (const auto& [key, part] : trace.parts) storeys[part.floor].push_back(part.item);
  for (const auto& [floor, items] : storeys)
    if (auto ok = kern::check_storey_items(items); !ok) return ok;
  return {};
}

Result<void> analysis(const Items&, const projekt::Book& model) {
  // The inputs' check returns an optional message, not a Result, so a value here means failure and
  // has to be wrapped. It comes before the stored runs, which are then walked in the order of the
  // history; an empty history passes.
  if (auto m = analyse::validate_analysis_inputs(model.analysis)) return grundlage::fail(*m);
  for (const analyse::Record& run : model.analysis.history)
    if (auto ok = run_storeys(run.trace); !ok) return ok;
  return {};
}

Result<void> details(const Items&, const projekt::Book& model) {
  // Walls come before windows, so with a bad entry in both the wall's message is returned. Looping
  // over the two addresses works only while both sections have the same type.
  for (const auto* specs : {&model.walls, &model.windows})
    for (const auto& [key, spec] : *specs)
      if (auto r = detail::check_detail_dimensions(spec); !r) return r;
  return {};
}
Result<void> history(const Items&, const projekt::Book& model) {
  // Exactly 300 revisions pass and 301 fail. The message spells the number out, so it has to
  // change together with max_detail_revisions. Only the count is looked at, not the revisions
  // themselves.
  if (model.history.size() > max_detail_revisions)
    return grundlage::fail("Mehr als 300 Detailrevisionen in dieser Datei.");
  return {};
}

Result<void> profiles(const Items&, const projekt::Book& model) {
  // check_model_parts runs the same validator, so for a model that came through check_loaded_model
  // this step repeats a test already passed; it counts for callers that reach check_model
  // directly.
  if (auto m = serie::validate_opening_templates(model.profiles)) return grundlage::fail(*m);
  return {};
}

// One row per step; a subsystem that builds its section's check fills in its row.
constexpr std::array<CheckStep, 33> steps{{
    {1, "rooms", rooms},
    {2, "constraints", constraints},
    {3, "field", of<baustelle::check_register, &projekt::Book::field>},
    {4, "analysis", analysis},
    {5, "office", of<buero::check_office_template, &projekt::Book::office>},
    {6, "costs", of<raeume::kosten::check_costs, &projekt::Book::costs>},
    {7, "site", of<gelaende::validate_site, &projekt::Book::site>},
    {8, "sheets", of<planbuch::check_plan_book, &projekt::Book::sheets>},
    {9, "network", of<netze::check_network_integrity, &projekt::Book::network>},
    {10, "volumes", volumes},
    {11, "volumes", bodies},
    {12, "sketches", sketches},
    {13, "solids", solids},
    {14, "cuts", cuts},
    {15, "phases", of<phasen::check_phase_section, &projekt::Book::phases>},
    {16, "structure", of<gliederung::validate_project_structure, &projekt::Book::structure>},
    {17, "survey", of<aufmass::check_field_book, &projekt::Book::survey>},
    {18, "sources", of<aufmass::belege::check_evidence_report, &projekt::Book::sources>},
    {19, "results", of<analyse::folgen::verify_confirmed_wall_states, &projekt::Book::results>},
    {20, "inspections", of<aufmass::kontrollstand::check_control_receipts, &projekt::Book::inspections>},
    {21, "cameras", of<kamera::validate_camera_catalog, &projekt::Book::cameras>},
    {22, "coordinates", coordinates},
    {23, "media", of<aufnahme::check_capture_projects, &projekt::Book::media>},
    {24, "survey+media", mobile_evidence},
    {25, "scans+media", scans},
    {26, "stock+media", stock},
    {27, "images+media", series},
    {28, "bridges", of<uebergaenge::check_transition_sources, &projekt::Book::bridges>},
    {29, "images+survey", image_measures},
    {30, "references", of<referenzen::validate_references, &projekt::Book::references>},
    {31, "walls+windows", details},
    {32, "history", history},
    {33, "profiles", profiles},
}};

}  // namespace

Result<void> check_model(const Items& working, const projekt::Book& model) {
  // The order comes from the rows' position in the array; the step number in a row is not read
  // here, so a moved row needs its number changed by hand. A row whose check is null is skipped
  // and counts as passed.
  for (const CheckStep& s : steps)
    if (s.check)
      if (auto r = s.check(working, model); !r) return r;
  return {};
}

}  // namespace ortval::modellkern::pruefung

/*
 * Evaluates the project's field book against the model and carries out what is requested from that
 * evaluation. The item lookup and the observations give the control rows; rows of mobile
 * measurements are then downgraded unless the media check vouches for their photo. The resulting
 * view feeds apply_control_request, which either publishes a report or adds a receipt to the
 * inspections. Rows and observations belong together by index throughout.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"

#include <algorithm>
#include <map>

#include "ortval-plan/src/daten/aufmass/kontrollstand/report.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/modell/detail/belege/adoption.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {

// Computes the model values once and returns a lookup over them. The map is held by a shared
// pointer, so copies of the lookup share it and it outlives this call. It is a snapshot: later
// changes to the document do not show, and an unknown number gives nothing.
aufmass::ItemLookup project_item_lookup(const app::Document& editor) {
  auto found = std::make_shared<std::map<std::uint32_t, aufmass::FoundItem>>();
  for (auto& [id, at] :
       gebaeude::measurement_model_values(editor.model.survey.observations, editor.items, editor.model).items)
    found->emplace(id, aufmass::FoundItem{std::move(at.first), at.second});
  return [found](std::uint32_t number) -> std::optional<aufmass::FoundItem> {
    if (auto it = found->find(number); it != found->end()) return it->second;
    return std::nullopt;
  };
}

std::vector<aufmass::ControlRow> analyse_control(const app::Document& editor) {
  const auto& observations = editor.model.survey.observations;
  return build_control_rows(observations,
                            compute_scale_factors(observations),
                            aufnahme::project_item_lookup(editor),
                            aufmass::build_evidence_decisions(editor.model.sources),
                            editor.model.identities);
}

// Sets mobile measurements to check_evidence when their photo is not confirmed as intact. Without
// a media check, that applies to each one whose photo is found.
std::vector<aufmass::ControlRow> analyse_control_with_media(const app::Document& editor,
                                                            const aufnahme::DepotReport* media_check) {
  std::vector<aufmass::ControlRow> rows = analyse_control(editor);
  const auto& observations = editor.model.survey.observations;
  std::vector<aufnahme::Study> projects;
  // The studies are copied only if there is a mobile measurement to look up.
  if (std::any_of(observations.begin(), observations.end(), [](const aufmass::SurveyObservation& o) {
        return o.mobile;
      })) {
    projects.reserve(editor.model.media.size());
    for (const auto& p : editor.model.media) projects.push_back(*p);
  }
  for (std::size_t i = 0; i < observations.size() && i < rows.size(); ++i) {
    if (!observations[i].mobile) continue;
    auto digest = find_mobile_photo(*observations[i].mobile, projects);
    // When no photo is found for the link, the row keeps the status from analyse_control.
    if (!digest) continue;
    bool intact = false;
    if (media_check) {
      auto it = media_check->results.find(*digest);
      // Intact needs both an entry for the digest and nothing set in it; a photo the check did not
      // cover counts as not intact.
      intact = it != media_check->results.end() && !it->second;
    }
    if (intact) continue;
    aufmass::ControlRow& row = rows[i];
    row.status = aufmass::ControlStatus::check_evidence;
    // Flags and numbers are cleared together, so the row no longer offers a model value or a
    // difference as a result.
    row.has_model = row.has_difference = false;
    row.model_mm = row.difference_mm = 0;
  }
  return rows;
}

std::string project_state_text(const app::Document& editor) {
  return editor.model.meta.uid;
}

// The mobile links are checked through a callback that refers to the document by reference, so the
// document must still exist when it is called.
grundlage::Result<aufmass::kontrollstand::ControlView> build_project_control_view(
    const app::Document& editor, const std::optional<std::string>& group,
    const aufnahme::DepotReport* media_check) {
  return aufmass::kontrollstand::build_control_view(
      editor.model.survey,
      analyse_control_with_media(editor, media_check),
      aufnahme::project_item_lookup(editor),
      editor.model.identities,
      editor.model.inspections,
      project_state_text(editor),
      group,
      [&] { return check_mobile_links(editor.model.survey, editor.model.media); });
}

// Publishes only after all report files have been written; a failure in writing returns before
// anything reaches the target folder.
grundlage::Result<std::string> publish_control_report(const aufmass::kontrollstand::ControlState& state,
                                                      const std::string& parent, const std::string& package) {
  auto files = aufmass::kontrollstand::write_control_report(state);
  if (!files) return std::unexpected(files.error());
  std::vector<studio::paket::PackageFile> out;
  for (auto& f : *files) out.push_back({std::move(f.name), std::move(f.text)});
  return studio::paket::publish_file_package(parent, package, out);
}

grundlage::Result<std::string> apply_control_request(const aufmass::kontrollstand::ControlRequest& request,
                                                     app::EditorState& editor,
                                                     const aufnahme::DepotReport* media_check) {
  // The view is built anew from the current document and the request is checked against it, so a
  // request made from an older state can be refused before it has any effect.
  auto view = build_project_control_view(editor.document, request.part.group, media_check);
  if (!view) return std::unexpected(view.error());
  if (auto ok = aufmass::kontrollstand::check_request_current(request, *view); !ok)
    return std::unexpected(ok.error());
  // Relies on the order of the states in the view: building, detail, then one for any other role.
  // The reference points into the view, which therefore has to live until the end.
  const aufmass::kontrollstand::ControlState& state =
      view->states[request.part.role == aufmass::ObservationRole::building ? 0
                   : request.part.role == aufmass::ObservationRole::detail ? 1
                                                                           : 2];
  // A report leaves the project unchanged and ends here; only a request without a report path adds
  // a receipt.
  if (request.report_path) {
    auto folder = publish_control_report(state, *request.report_path, "Masskontrolle");
    if (!folder) return std::unexpected(folder.error());
    return "Kontrollbericht in " + *folder;
  }
  auto receipts =
      aufmass::kontrollstand::append_control_receipt(editor.document.model.inspections, state, request);
  if (!receipts) return std::unexpected(receipts.error());
  // The receipts go into a clone, so if the commit fails, the error is returned and no
  // confirmation text is given.
  projekt::Book changed = gebaeude::clone_model(editor.document.model);
  changed.inspections = std::move(*receipts);
  if (auto ok = app::commit_model_change(editor, editor.document.items, std::move(changed), false); !ok)
    return std::unexpected(ok.error());
  return aufmass::kontrollstand::confirmation_note(request.part);
}

}  // namespace ortval::aufnahme

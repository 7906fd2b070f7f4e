/*
 * Publishes a prepared plan-book issue as a numbered folder and then records it in the project.
 * The order carries the guarantee: compare fingerprints, publish, check the folder, commit, each
 * step only after the one before has succeeded. As the folder exists before the commit, a failed
 * commit is reported with the folder's path and the folder is kept.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/release.hpp"

#include <cstdio>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ausgabe::ui {

std::string issue_folder_name(const ausgabe::Meta& meta, std::uint64_t number) {
  char suffix[40];
  // Two digits are the least, not the most: 7 gives "-Ausgabe-07" and 123 gives "-Ausgabe-123".
  // The longest 64-bit number has 20 digits, so 9 + 20 + 1 characters fit into the 40.
  std::snprintf(suffix, sizeof suffix, "-Ausgabe-%02llu", static_cast<unsigned long long>(number));
  return ausgabe::plan_base_name(meta) + suffix;
}

std::string issue_log_pending_message(const std::string& folder, const std::string& error) {
  return "Paket in " + folder + " gespeichert. Protokoll im Projekt noch offen. " + error;
}

grundlage::Result<std::string> release_prepared_issue(planbuch::IssuePackage prepared,
                                                      app::EditorState& state, const planbuch::Sheets& edited,
                                                      const std::string& target_folder) {
  // A state without a fingerprint matches none, not even another one without.
  const auto now =
      planbuch::plan_book_state_digest(gebaeude::Doc{state.document.items}, state.document.model, edited);
  if (!now || !prepared.state_fingerprint || *now != *prepared.state_fingerprint)
    return grundlage::fail("Modell seit der Vorschau geändert. Erneut prüfen.");
  if (prepared.sheets.log.empty()) return grundlage::fail("Ausgabestand fehlt.");
  // The issue being released is the last one in the prepared log; its number names the folder, and
  // the folder is checked against it.
  const planbuch::Entry entry = prepared.sheets.log.back();

  std::vector<studio::paket::PackageFile> files;
  files.reserve(prepared.files.size());
  for (planbuch::PackageFile& f : prepared.files) files.push_back({std::move(f.name), std::move(f.bytes)});
  auto folder = studio::paket::publish_file_package(
      target_folder, issue_folder_name(state.document.model.meta, entry.number), files);
  if (!folder) return std::unexpected(folder.error());
  if (auto ok = planbuch::check_issue_folder(*folder, entry); !ok) return std::unexpected(ok.error());

  // Only the sheets are exchanged, in a copy of the model. The items are handed back as they
  // stand, so the commit records the plan book alone.
  projekt::Book model = gebaeude::clone_model(state.document.model);
  model.sheets = std::move(prepared.sheets);
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok)
    return grundlage::fail(issue_log_pending_message(*folder, ok.error().text));
  return "Gespeichert und geprüft · " + *folder;
}

}  // namespace ortval::ausgabe::ui

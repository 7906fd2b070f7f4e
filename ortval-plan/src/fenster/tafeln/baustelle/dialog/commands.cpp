/*
 * Carries a plan-book issue to the building site and the site's replies back into the project. A
 * checked issue folder becomes a package held in the dialog; saving registers that package on a
 * copy of the model, writes and rereads the files, and then commits the copy. A reply takes the
 * same two steps: it is read and checked into the dialog first, then recorded on a copy and
 * committed. The dialog's package and incoming reply are the state passed between the steps, so
 * preparing comes before saving and reading before recording.
 */
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/commands.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::baustelle {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;

constexpr std::uint64_t max_reply_bytes = 65536;
constexpr std::uint64_t max_registered_project_bytes = 67108864;  // 64 MiB

}  // namespace

std::string site_folder_name(const ausgabe::Meta& meta, std::uint64_t number) {
  char suffix[32];
  // The number is padded to two digits and not cut: 7 gives "-07" and 123 gives "-123". The 32
  // bytes hold even the longest 64-bit number.
  std::snprintf(suffix, sizeof suffix, "-%02llu", static_cast<unsigned long long>(number));
  return "Baustelle-" + ausgabe::plan_base_name(meta) + suffix;
}

grundlage::Result<std::vector<baustelle::PackageFile>> read_issue_folder(const std::string& folder,
                                                                         const planbuch::Entry& entry) {
  // Only the manifest and the four files it lists are read, each within its own limit, so whatever else
  // lies in the folder costs nothing.
  auto issued = planbuch::check_issue_folder(folder, entry);
  // The folder is compared with the log entry before the manifest is read for the package, so a
  // folder of another issue ends here.
  if (!issued) return std::unexpected(issued.error());
  auto manifest =
      dateien::read_file_limited((fs::path(folder) / "Manifest.json").string(), planbuch::max_manifest_bytes);
  if (!manifest) return std::unexpected(manifest.error());
  std::vector<baustelle::PackageFile> files;
  files.reserve(planbuch::issue_file_names.size() + 1);
  // The checked contents come in the order of issue_file_names, so index k pairs a name with its
  // bytes. They are moved out, and `issued` is not used after this loop.
  for (std::size_t i = 0; i < planbuch::issue_file_names.size(); ++i)
    files.push_back(
        baustelle::PackageFile{std::string(planbuch::issue_file_names[i]), std::move((*issued)[i])});
  files.push_back(baustelle::PackageFile{"Manifest.json", std::move(*manifest)});
  return files;
}

grundlage::Result<std::vector<baustelle::PackageFile>> check_latest_issue_folder(const projekt::Book& model,
                                                                                 const std::string& folder) {
  // An empty log has no back(), so this check must stay ahead of the next line.
  if (model.sheets.log.empty()) return fail("Bitte zuerst im Planbuch eine Ausgabe sichern.");
  return read_issue_folder(folder, model.sheets.log.back());
}

grundlage::Result<void> prepare_site_handover(SiteDialogState& dialog, const std::string& folder,
                                              const gebaeude::Items& working, const projekt::Book& model) {
  auto files = check_latest_issue_folder(model, folder);
  if (!files) return std::unexpected(files.error());
  auto package = baustelle::write_site_package(*files, working, model);
  if (!package) return std::unexpected(package.error());
  // The dialog is changed after both steps have succeeded; a failure leaves an earlier package in
  // place. The chosen point goes back to 0 because the new package has its own list of points.
  dialog.package = std::move(*package);
  dialog.point = 0;
  dialog.tab = tab_package;
  return {};
}

grundlage::Result<std::string> save_site_package(app::EditorState& state, SiteDialogState& dialog,
                                                 const std::string& parent) {
  if (!dialog.package) return fail("Zuerst die Planbuchausgabe prüfen.");
  // A reference into the dialog, used until the end of the command, so dialog.package must not be
  // replaced or reset in between.
  const baustelle::SitePackage& package = *dialog.package;
  // The planning may have moved on since the package was made.
  if (auto status = baustelle::site_issue_status(package.index, state.document.items, state.document.model))
    return fail(*status + ". Entwurf neu prüfen.");
  // The delivery is registered on a copy. Every early return below drops the copy and leaves the
  // document without the entry.
  projekt::Book model = gebaeude::clone_model(state.document.model);
  if (auto ok = baustelle::register_site_handover(model.field, package.index); !ok)
    return std::unexpected(ok.error());
  if (auto ok = baustelle::check_register(model.field); !ok) return std::unexpected(ok.error());
  // The register travels with the project file; a project the store cannot take back is not handed over.
  auto encoded = dateien::encode_project_file(state.document.items, model);
  if (!encoded) return std::unexpected(encoded.error());
  // The encoded bytes serve as a trial and are not written here. Exactly 67108864 bytes still
  // pass, one more is refused, and this happens before any package file is on disk.
  if (encoded->size() > max_registered_project_bytes)
    return fail("Projekt mit Übergaberegister größer als 64 MiB.");

  std::vector<studio::paket::PackageFile> files;
  files.reserve(package.files.size());
  // The bytes are copied, not moved, because the rereading below compares the disk with the
  // package still held in the dialog.
  for (const baustelle::PackageFile& f : package.files) files.push_back({f.name, f.bytes});
  auto folder = studio::paket::publish_file_package(
      parent, site_folder_name(state.document.model.meta, package.index.number), files);
  if (!folder) return std::unexpected(folder.error());
  for (const baustelle::PackageFile& f : package.files) {
    // Each file is reread with its own expected size as the limit and compared byte for byte. On a
    // difference the command stops before the commit, so the register does not list a damaged
    // delivery.
    auto back = dateien::read_file_limited((fs::path(*folder) / f.name).string(), f.bytes.size());
    if (!back || *back != f.bytes)
      return fail("Datei " + f.name + " nach dem Schreiben verändert. Übergabe anhalten.");
  }
  // The commit comes last, so a registered delivery has been written and compared. If it fails,
  // the folder already exists, which is why the message names its path.
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok)
    return fail("Paket unter " + *folder + " geschrieben, Eintrag noch offen. " + ok.error().text);
  return *folder;
}

grundlage::Result<void> read_site_reply(SiteDialogState& dialog, const std::string& path,
                                        const projekt::Book& model) {
  // One byte over the limit is read so that the reply's own check names the limit; anything larger is
  // refused by the reader without being read.
  auto bytes = dateien::read_local_file_limited(path, max_reply_bytes + 1);
  // With the limit at 65536, up to 65537 bytes get through to read_reply_file.
  if (!bytes) return std::unexpected(bytes.error());
  // A reply waiting on the shown intake tab is finished first; elsewhere a new one replaces it.
  if (dialog.incoming && dialog.tab == tab_incoming) return fail("Eingang zuerst abschließen.");
  auto reply = baustelle::read_reply_file(*bytes);
  if (!reply) return std::unexpected(reply.error());
  if (auto ok = baustelle::check_site_reply(model.field, *reply, model.meta.uid); !ok)
    return std::unexpected(ok.error());
  // The dialog is set after the reply has been read and matched to the project. The request to
  // assign an earlier drawing is cleared, since it belonged to the reply shown before.
  dialog.incoming = std::move(*reply);
  dialog.assign_earlier_requested = false;
  dialog.tab = tab_incoming;
  dialog.status = "Kennungen geprüft. Inhalt vor der Übernahme fachlich prüfen.";
  return {};
}

grundlage::Result<void> record_site_reply(app::EditorState& state, SiteDialogState& dialog,
                                          bool earlier_drawing) {
  if (!dialog.incoming) return fail("Keine Rückmeldung gewählt.");
  // The check from reading is repeated against the present document, because the model may have
  // changed while the reply waited in the dialog.
  auto delivery = baustelle::check_site_reply(
      state.document.model.field, *dialog.incoming, state.document.model.meta.uid);
  if (!delivery) return std::unexpected(delivery.error());
  // Any status text means that the planning no longer matches the delivery. record_reply gets this
  // together with the user's choice and decides whether the reply may be recorded.
  const bool moved_on =
      baustelle::site_issue_status(**delivery, state.document.items, state.document.model).has_value();
  // As in saving, the entry is made on a copy, so a refusal leaves both the document and the
  // waiting reply as they were.
  projekt::Book model = gebaeude::clone_model(state.document.model);
  if (auto ok = baustelle::record_reply(
          model.field, *dialog.incoming, state.document.model.meta.uid, moved_on, earlier_drawing);
      !ok)
    return ok;
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok)
    return ok;
  dialog.incoming.reset();
  dialog.assign_earlier_requested = false;
  // Counted after the commit from the document's own list, so the journal opens on its last entry:
  // with four replies the index is 3.
  dialog.journal = state.document.model.field.replies.size() - 1;
  dialog.tab = tab_journal;
  dialog.status = "Eintrag im Journal übernommen. Plan und BCF-Status unverändert. Projekt speichern.";
  return {};
}

}  // namespace ortval::baustelle

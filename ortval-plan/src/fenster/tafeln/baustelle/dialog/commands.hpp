#pragma once
// The handover commands of the site workspace: read the last plan-book issue folder into a package, write
// that package as a new folder "Baustelle-{stem}-{:02}" and register it, read a site reply file back and
// record it. Each either succeeds whole or leaves the editor and the dialog as they were.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/dialog.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::baustelle {

// "Baustelle-{file stem}-{issue number with two digits}".
std::string site_folder_name(const ausgabe::Meta& meta, std::uint64_t number);

// The issue in `folder` checked against a log entry and read: the four issued files in manifest order, then
// "Manifest.json". Other files of the folder are neither read nor passed on; a link, a folder or a file over
// its limit in place of one of the five is refused.
grundlage::Result<std::vector<baustelle::PackageFile>> read_issue_folder(const std::string& folder,
                                                                         const planbuch::Entry& entry);
// The same for the plan book's last issue; refused while the log is empty.
grundlage::Result<std::vector<baustelle::PackageFile>> check_latest_issue_folder(const projekt::Book& model,
                                                                                 const std::string& folder);

// Builds the package of the issue in `folder` and holds it in the dialog on tab "Übergabepaket".
grundlage::Result<void> prepare_site_handover(SiteDialogState& dialog, const std::string& folder,
                                              const gebaeude::Items& working, const projekt::Book& model);

// Writes the held package below `parent`, reads every file back and then installs the document with the
// delivery registered, as one undo step. Returns the folder written.
grundlage::Result<std::string> save_site_package(app::EditorState& state, SiteDialogState& dialog,
                                                 const std::string& parent);

// A reply file of at most 64 KiB, matched to the delivery it names and checked; it then waits in the
// dialog on tab "Eingang".
grundlage::Result<void> read_site_reply(SiteDialogState& dialog, const std::string& path,
                                        const projekt::Book& model);

// Records the waiting reply in the journal as one undo step. A reply to a delivery the planning has moved
// past needs `earlier_drawing` ("Nur der früheren Zeichnung zuordnen").
grundlage::Result<void> record_site_reply(app::EditorState& state, SiteDialogState& dialog,
                                          bool earlier_drawing);

}  // namespace ortval::baustelle
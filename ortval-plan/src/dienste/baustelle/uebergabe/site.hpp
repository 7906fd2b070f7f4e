#pragma once
// The site handover package of the last plan-book issue: the issue folder checked against the register,
// the plan index derived from the issued project copy, the start page, and a manifest over every file.
// Built in memory; the caller writes the folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::baustelle {

using planbuch::PackageFile;

// The handover's names for the record checks of the site register.
inline grundlage::Result<std::string> package_key(const Index& index) {
  return package_fingerprint(index);
}
inline grundlage::Result<void> validate_site_index(const Index& index) {
  return check_index(index);
}

// The bytes of the issue's "Inter-Lizenz.txt", the first file of that name.
grundlage::Result<std::string> find_licence_text(const std::vector<PackageFile>& issue_files);

struct SitePackage {
  Index index;
  std::vector<PackageFile> files;  // Start.html, Planbuch.pdf, Planindex.json, Inter-Lizenz.txt,
                                   // [Pruefpunkte.bcfzip,] Manifest.json
};

// Over the sheets and the plan book's four languages; the issue register is not part of it.
std::string plan_book_digest(const planbuch::Sheets& sheets);

// The planning an issue fixes: output data, plan book, storeys with their plans (the working list for the
// active one), roof and stairs, section line, build-ups, bodies, rooms, site, services, types, identities.
std::string plan_state_digest(const gebaeude::Items& working, const projekt::Book& model);

// none while the package matches the planning, else "Anderes Projekt", "Veraltete Ausgabe" or
// "Planung seit Ausgabe geändert".
std::optional<std::string> site_issue_status(const Index& index, const gebaeude::Items& working,
                                             const projekt::Book& model);

grundlage::Result<std::string> planindex_json(const Index& index);

// The project's review topics as the site receives them: closed ones (status "closed" in any letter case,
// blanks trimmed) are left out. Empty bytes when no topic passes; nothing is written then.
grundlage::Result<std::string> export_topics_for_site(const referenzen::References& references);

struct SiteCheckPoints {
  std::vector<Point> points;       // "BCF/{topic}" in topic order, then "Ziel/{token}"
  std::optional<std::string> bcf;  // "Pruefpunkte.bcfzip" of the open topics; none without one
};

// The open check points of a project: its open review topics, each tied to the first wall, door or window
// its components name, then its doors and windows short of a project target.
grundlage::Result<SiteCheckPoints> collect_site_check_points(const gebaeude::Items& working,
                                                             const projekt::Book& model);

// The offline start page with the index and its package key written into the page's script.
grundlage::Result<std::string> build_site_start_html(const Index& index);

// The fixed reply of the built-in check runs, for an index with a sheet and a check point.
Reply sample_site_reply(const Index& index);

grundlage::Result<SitePackage> write_site_package(const std::vector<PackageFile>& issue_files,
                                                  const gebaeude::Items& working, const projekt::Book& model);

}  // namespace ortval::baustelle

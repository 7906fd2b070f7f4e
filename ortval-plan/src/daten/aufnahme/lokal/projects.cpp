/*
 * Applies the rules of one project, then those that hold across the list. Adding a project works
 * on a copy that is checked as a whole before it is returned, so a refused project leaves the
 * caller's list as it was.
 */
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"

#include <map>
#include <set>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"

namespace ortval::aufnahme {
namespace {

using grundlage::fail;

}  // namespace

grundlage::Result<void> check_local_capture(const Study& study) {
  if (auto r = check_capture_manifest(study.data); !r) return r;
  // Equal counts and a hit for each capture together mean that the map holds no entry for an
  // unknown capture. This relies on unique capture ids, which the manifest check above has
  // established.
  bool ok = study.hashes.size() == study.data.captures.size();
  for (const Capture& c : study.data.captures) {
    auto it = study.hashes.find(c.id);
    ok = ok && it != study.hashes.end() && is_depot_digest(it->second);
  }
  if (!ok) return fail("Mindestens eine Aufnahme hat keinen gültigen Depotverweis.");
  return {};
}

grundlage::Result<void> check_capture_projects(const Media& list) {
  if (list.size() > max_capture_projects) return fail("Zu viele Aufnahmestände in diesem Projekt.");
  std::set<std::pair<std::string_view, std::uint64_t>> revisions;
  std::map<std::string_view, std::pair<std::string_view, std::uint64_t>>
      originals;  // digest → checksum, bytes
  for (const auto& project : list) {
    if (!project) return fail("Mindestens eine Aufnahme hat keinen gültigen Depotverweis.");
    if (auto r = check_local_capture(*project); !r) return r;
    if (!revisions.emplace(project->data.id, project->data.revision).second)
      return fail("Doppelte Aufnahmerevision.");
    for (const Capture& c : project->data.captures) {
      // emplace keeps the first entry, so a digest met again, in this or another project, is
      // compared with it. at() finds its key because check_local_capture has required a hash for
      // each capture.
      auto [it, first] =
          originals.emplace(project->hashes.at(c.id), std::pair{std::string_view(c.checksum), c.bytes});
      if (!first && it->second != std::pair{std::string_view(c.checksum), c.bytes})
        return fail("Widersprüchliche Beleggrößen oder Prüfsummen.");
    }
  }
  return {};
}

grundlage::Result<std::pair<Media, std::size_t>> add_capture_project(const Media& list,
                                                                     std::shared_ptr<const Study> project) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& old = list[i];
    if (!old || old->data.id != project->data.id || old->data.revision != project->data.revision) continue;
    if (*old == *project) return std::pair{list, i};
    return fail("Ein anderer Belegsatz hat bereits dieselbe Projektrevision.");
  }
  Media next = list;
  next.push_back(std::move(project));
  if (auto r = check_capture_projects(next); !r) return std::unexpected(r.error());
  // std::move is only a cast here: size() is read before the pair's constructor takes the contents
  // of next.
  return std::pair{std::move(next), next.size() - 1};
}

std::string short_capture_id(std::string_view text) {
  return grundlage::hashing::sha256_hex(text).substr(0, 32);
}

}  // namespace ortval::aufnahme

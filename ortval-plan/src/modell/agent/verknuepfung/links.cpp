/*
 * Looks up profile bodies by key and checks the whole set of links in passes, each relying on the
 * ones before it.
 */
#include "ortval-plan/src/modell/agent/verknuepfung/links.hpp"

#include <map>

#include <algorithm>

#include "ortval-plan/src/daten/grund/key.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::agent {

// On success the pointer is not null and points into `model.solids`, so it must not outlive that
// entry.
grundlage::Result<const profil::Body*> find_profile_body(const projekt::Book& model, const std::string& key) {
  const auto body = model.solids.find(key);
  if (body == model.solids.end())
    return grundlage::fail("Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen.");
  return &body->second;
}

grundlage::Result<void> validate_links(const projekt::Book& model) {
  if (model.cuts.size() > max_body_links) return grundlage::fail("Mehr als 128 Verschneidungen im Modell.");
  for (const auto& [key, link] : model.cuts)
    if (!grund::is_record_key(key) || model.solids.contains(key) || model.sketches.contains(key))
      return grundlage::fail("Ungültige Kennung einer Verschneidung.");
  // This pass must come before the counting: the last loop reads a body's name with `at`, which
  // throws for a missing key.
  for (const auto& [key, link] : model.cuts) {
    if (auto tool = find_profile_body(model, link.tool); !tool) return std::unexpected(tool.error());
    for (const std::string& target : link.targets)
      if (auto body = find_profile_body(model, target); !body) return std::unexpected(body.error());
  }
  // Which links use each body, as tool or as target.
  std::map<std::string, std::size_t> uses;
  for (const auto& [key, link] : model.cuts) {
    // Collecting the bodies by key first makes a body named twice in one link count once.
    std::map<std::string, bool> bodies{{link.tool, true}};
    for (const std::string& t : link.targets) bodies.emplace(t, true);
    for (const auto& [body, _] : bodies) ++uses[body];
  }
  // Tools may be shared, targets may not. W cutting A and W cutting B in two links passes; W
  // cutting A while A cuts B fails, because A is a target and has two uses.
  for (const auto& [key, link] : model.cuts)
    for (const std::string& target : link.targets)
      if (uses[target] > 1)  // named as the user knows the body, not by its key
        return grundlage::fail(model.solids.at(target).name +
                               " wird schon verwendet. Einem Werkzeug alle seine Ziele zusammen zuordnen.");
  return {};
}

}  // namespace ortval::agent

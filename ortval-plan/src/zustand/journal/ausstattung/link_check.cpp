/*
 * Checks a change to the link stored under a name and gathers all it depends on into one
 * comparable result. The change is played through on a clone of the model: new forms are inserted,
 * the link is set or erased, then the links are validated and the proposed one is evaluated. The
 * first failure ends the check with its message. On success the result holds both links with their
 * evaluations, the source bodies with their sketches, and the document state they were taken from.
 */
#include "ortval-plan/src/zustand/journal/ausstattung/link_check.hpp"

#include <algorithm>
#include <array>

#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/modell/agent/verknuepfung/links.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::journal {

grundlage::Result<void> require_idle_editor(const app::EditorState& s) {
  static const char* busy = "Die aktuelle Änderung zuerst beenden.";
  // The review slots, the pending two-point step, and the further edits the editor keeps under way. A running
  // assistant order is none of them: a window that cannot start beside it refuses with a text of its own.
  if (s.project_view.open_proposal || s.session.canvas_edit_running || s.project_view.pending_storey_inputs ||
      s.project_view.storeys_edit_open || s.project_view.services_preview_open)
    return grundlage::fail(busy);
  // The selection keeps a copy of the picked item. If the item is gone from the list or differs
  // from that copy, an edit counts as unfinished.
  if (s.project_view.selection.item && s.project_view.selection.copy) {
    auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const gebaeude::Item& i) {
      return i.id == *s.project_view.selection.item;
    });
    if (it == s.document.items.end() || !(*it == *s.project_view.selection.copy))
      return grundlage::fail(busy);
  }
  return {};
}

grundlage::Result<void> insert_link_forms(const LinkForms& forms, projekt::Book& model) {
  // emplace leaves an existing entry as it is and reports false, so a taken key is refused and not
  // overwritten. Sketches go in before the bodies that name them.
  for (const auto& [key, sketch] : forms.sketches)
    if (!model.sketches.emplace(key, sketch).second)
      return grundlage::fail("Kennung des Profils schon vergeben.");
  for (const auto& [key, body] : forms.bodies)
    if (!model.solids.emplace(key, body).second)
      return grundlage::fail("Kennung des Körpers schon vergeben.");
  return {};
}

grundlage::Result<LinkChangeCheck> check_body_link_change(const app::EditorState& s, const std::string& name,
                                                          const std::optional<profil::Link>& proposed,
                                                          const LinkForms& forms) {
  if (auto idle = require_idle_editor(s); !idle) return std::unexpected(idle.error());
  std::optional<profil::Link> current;
  if (auto f = s.document.model.cuts.find(name); f != s.document.model.cuts.end()) current = f->second;
  // Unchanged means no link before and none proposed, or two equal ones. Releasing a name that
  // holds no link is therefore refused here.
  if (current.has_value() == proposed.has_value() && (!current || *current == *proposed))
    return grundlage::fail("Die Verknüpfung ist unverändert.");

  projekt::Book copy = gebaeude::clone_model(s.document.model);
  if (auto ok = insert_link_forms(forms, copy); !ok) return std::unexpected(ok.error());
  if (!forms.bodies.empty()) {
    // The checks cover all sketches and bodies of the copy, not only the new ones; sketches come
    // first because the bodies are checked against them.
    if (auto ok = raeume::check_profile_sketches(copy.sketches, copy); !ok)
      return std::unexpected(ok.error());
    if (auto ok = profilbau::check_profile_bodies(copy.solids, copy.sketches); !ok)
      return std::unexpected(ok.error());
  }
  std::optional<profilbau::LinkResult> current_result;
  if (current) {
    // The present link is evaluated on the editor's own model, the proposed one further down on
    // the changed copy. A present link that cannot be evaluated stops the check, even for a
    // release.
    auto r = profilbau::evaluate_link_checked(*current, s.document.model);
    if (!r) return std::unexpected(r.error());
    current_result = std::move(*r);
  }
  if (!proposed) {
    if (!forms.bodies.empty()) return grundlage::fail("Keine Verknüpfung zum Lösen.");
    copy.cuts.erase(name);
  } else {
    // Each new body must be the tool or one of the targets of the proposed link, so adopting it
    // leaves no unused body behind.
    for (const auto& [key, body] : forms.bodies) {
      bool used =
          key == proposed->tool ||
          std::find(proposed->targets.begin(), proposed->targets.end(), key) != proposed->targets.end();
      if (!used)
        return grundlage::fail(
            "Der Entwurf enthält eine nicht benötigte Ausgangsform. Bitte die Auswahl prüfen.");
    }
    copy.cuts.insert_or_assign(name, *proposed);
  }
  if (auto ok = agent::validate_links(copy); !ok) return std::unexpected(ok.error());
  std::optional<profilbau::LinkResult> proposed_result;
  if (proposed) {
    auto r = profilbau::evaluate_link_checked(*proposed, copy);
    if (!r) return std::unexpected(r.error());
    proposed_result = std::move(*r);
  }

  // Collects the bodies of both links, so a release also lists the sources of the link it removes.
  // Tool A with targets B and C now, and tool A with targets B and D proposed, give A, B, C, D:
  // sorting brings equal names together for unique and fixes the order in which two checks are
  // compared.
  std::vector<std::string> names;
  for (const std::optional<profil::Link>* link :
       std::array<const std::optional<profil::Link>*, 2>{&current, &proposed}) {
    if (!*link) continue;
    names.push_back((*link)->tool);
    names.insert(names.end(), (*link)->targets.begin(), (*link)->targets.end());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  LinkChangeCheck out;
  for (const std::string& body_name : names) {
    // Looked up in the copy, since the new forms exist only there.
    auto body = copy.solids.find(body_name);
    if (body == copy.solids.end())
      return grundlage::fail("Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen.");
    auto sketch = copy.sketches.find(body->second.sketch);
    if (sketch == copy.sketches.end()) return grundlage::fail("Das Quellprofil fehlt.");
    out.sources.push_back({body_name, body->second, sketch->second});
  }
  // Moved only now, because the name collection above still reads `current`.
  out.current = std::move(current);
  out.proposed = proposed;
  out.current_result = std::move(current_result);
  out.proposed_result = std::move(proposed_result);
  out.uid = s.document.model.meta.uid;
  out.storey = identitaet::identity_token_u64(
      s.document.model.identities, "storey", projekt::active_storey(s.document.model));
  out.name = name;
  out.forms = forms;
  // With the state stamp in the result, two checks taken at different document states do not
  // compare equal, even if their links and sources do.
  out.state = s.document.stamp.state;
  return out;
}

}  // namespace ortval::journal

/*
 * Turns the wish for a new, changed or removed body into a held change and later writes that
 * change into the model. The check only reads: it tries the result on copies and records what it
 * relied on, namely stamp, revision, storey, stored body, used drawings and link results. The
 * apply step compares these records with the current state, computes geometry and links again on a
 * fresh copy and commits only if they agree. So the check has to run first, and a difference found
 * in between ends in a refusal, not in an overwrite.
 */
#include "ortval-plan/src/zustand/profilbau/aenderung/aenderung.hpp"

#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"

namespace ortval::profilbau {
namespace {

using grundlage::fail;
using profil::bearbeitung::model_revision;
using profil::bearbeitung::storey_token;

std::string current_storey(const app::Document& s) {
  return storey_token(s.model, projekt::active_storey(s.model));
}

}  // namespace

grundlage::Result<ProfileBodyChange> check_profile_body_change(const app::EditorState& state,
                                                               const std::optional<std::string>& key,
                                                               const std::optional<profil::Body>& after,
                                                               const ExampleDrawings& examples) {
  ProfileBodyChange c;
  c.storey = current_storey(state.document);
  c.key = key ? *key : baukoerper::new_body_id();
  // A key that was passed in must hit a stored body. A freshly drawn one is expected to miss,
  // which leaves `before` empty and marks the change as a new body.
  if (const auto found = state.document.model.solids.find(c.key);
      found != state.document.model.solids.end()) {
    c.before = found->second;
    if (after && *after == *c.before) return fail("Die Maße sind unverändert.");
  } else if (key) {
    return fail("Der Körper ist nicht mehr im Projekt.");
  }
  if (!c.before && !after) return fail("Die Maße sind unverändert.");

  // Model drawings plus the examples. The new body is measured against this copy, so it can use
  // drawings the model does not hold yet.
  Sketches working = state.document.model.sketches;
  for (const auto& [k, drawing] : examples) {
    // An example has to lie on the active storey, bring a free key and serve `after` as section or
    // guide. For a removal `after` is empty, so a single example is enough to refuse. A key listed
    // twice fails on its second turn, because the first is already in `working`.
    const bool fits = drawing.floor == c.storey && !working.contains(k) && after &&
                      (after->sketch == k || (after->guide && *after->guide == k));
    if (!fits) return fail("Beispielprofile und Kennungen neu prüfen.");
    working.emplace(k, drawing);
  }
  if (!examples.empty()) {
    if (auto ok = raeume::check_profile_sketches(working, state.document.model); !ok)
      return std::unexpected(ok.error());
    for (const auto& [k, drawing] : examples)
      if (auto check = profil::skizze::validate_drawing(drawing); !check)
        return std::unexpected(check.error());
  }
  // Old and new body pass the same test; a null pointer stands for the side that does not exist.
  // Testing both keeps a body from being changed while another storey is active.
  for (const profil::Body* body : std::initializer_list<const profil::Body*>{c.before ? &*c.before : nullptr,
                                                                             after ? &*after : nullptr}) {
    if (!body) continue;
    const auto section = find_body_sketch(*body, working);
    if (!section) return std::unexpected(section.error());
    if ((*section)->floor != c.storey) return fail("Das Geschoss des Körpers öffnen.");
    // Records the drawings found in the model only. Examples miss here and travel in `c.examples`
    // instead.
    for (const std::string* k :
         std::initializer_list<const std::string*>{&body->sketch, body->guide ? &*body->guide : nullptr})
      if (k)
        if (const auto in_model = state.document.model.sketches.find(*k);
            in_model != state.document.model.sketches.end())
          c.sources.emplace(*k, in_model->second);
  }
  if (c.before) {
    auto q = body_quantities(*c.before, state.document.model.sketches);
    if (!q) return std::unexpected(q.error());
    c.before_quantities = *q;
  }
  if (after) {
    // The mesh itself is dropped. What stays are its quantities, which the apply step compares
    // with a second run.
    auto meshed = mesh_profile_body(*after, working, kBodyPieceBudget);
    if (!meshed) return std::unexpected(meshed.error());
    c.after_quantities = meshed->quantities;
  }
  if (!state.document.model.cuts.empty()) {
    // The links are evaluated on a copy that already contains the change, so the results describe
    // the model after the step.
    projekt::Book copy = gebaeude::clone_model(state.document.model);
    copy.sketches = working;
    if (after)
      copy.solids[c.key] = *after;
    else
      copy.solids.erase(c.key);
    auto lines = evaluate_linked_results(copy);
    if (!lines) return std::unexpected(lines.error());
    c.linked_results = std::move(*lines);
  }
  c.after = after;
  c.model_stamp = state.document.stamp;
  c.examples = examples;
  c.revision = model_revision(state.document);
  return c;
}

grundlage::Result<void> apply_profile_body_change(const ProfileBodyChange& c, app::EditorState& state) {
  const auto stored = state.document.model.solids.find(c.key);
  // Empty when the key is not stored. One comparison with `c.before` thus covers a new key that
  // must still be free as well as a changed or removed body that must still be the same.
  const std::optional<profil::Body> now = stored == state.document.model.solids.end()
                                              ? std::nullopt
                                              : std::optional<profil::Body>(stored->second);
  bool moved = !(state.document.stamp == c.model_stamp) || model_revision(state.document) != c.revision ||
               current_storey(state.document) != c.storey || now != c.before ||
               !umformen::no_edit_in_progress(state);
  for (const auto& [k, drawing] : c.sources) {
    const auto it = state.document.model.sketches.find(k);
    moved = moved || it == state.document.model.sketches.end() || !(it->second == drawing);
  }
  if (moved) return fail("Der Modellstand hat sich geändert. Den Körper neu prüfen.");
  projekt::Book copy = gebaeude::clone_model(state.document.model);
  // `emplace` does not replace an existing entry; its false return shows that the key was taken
  // since the check.
  for (const auto& [k, drawing] : c.examples)
    if (!copy.sketches.emplace(k, drawing).second)
      return fail("Die Kennung einer Zeichnung ist inzwischen vergeben.");
  if (!c.after) {
    copy.solids.erase(c.key);
  } else {
    auto meshed = mesh_profile_body(*c.after, copy.sketches, kBodyPieceBudget);
    if (!meshed) return std::unexpected(meshed.error());
    // Compared exactly, without tolerance: the change goes in with the quantities that were shown
    // for it.
    if (!c.after_quantities || !(*c.after_quantities == meshed->quantities))
      return fail("Die Geometrie hat sich seit der Prüfung verändert.");
    copy.solids[c.key] = *c.after;
  }
  auto linked = evaluate_linked_results(copy);
  if (!linked) return std::unexpected(linked.error());
  if (*linked != c.linked_results) return fail("Die verknüpften Körper haben sich geändert. Erneut prüfen.");
  // The dependent sections' checks, the sketches' and bodies' among them, before the install.
  auto checked = raeume::check_model_change(
      state.document.items, state.document.model, state.document.items, std::move(copy));
  if (!checked) return std::unexpected(checked.error());
  // Up to this call all work happened on `copy`, so each earlier return leaves the state as it
  // was.
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(*checked), false); !ok)
    return ok;
  // Emptied after the commit, as a selection could still name the body that a removal has just
  // taken out.
  state.project_view.selection = {};
  state.project_view.plan_interaction.selected.clear();
  return {};
}

Receipt change_receipt(const ProfileBodyChange& change, std::string uid) {
  // Filled by position, so the order must follow the fields of `Receipt`; `storey` lands in
  // `floor`.
  return {std::move(uid),
          change.revision,
          change.storey,
          change.key,
          change.before,
          change.after,
          change.after_quantities,
          change.linked_results};
}

}  // namespace ortval::profilbau

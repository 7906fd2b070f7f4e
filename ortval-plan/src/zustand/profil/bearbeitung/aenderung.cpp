/*
 * Takes a profile drawing out of the building model into an editor and brings the edited draft
 * back. On the way back the draft becomes a `Drawing`, the drawing is checked against the storeys,
 * bodies and cuts and held as a `ProfileChange`, and that change is installed in a separate later
 * step. Since the model can move between check and install, the change carries the stamp,
 * revision, storey and earlier drawing it was computed from, and the install compares them again.
 * The check only reads the model; the install edits a clone and commits it last.
 */
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/auftrag/ursprung.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/dienste/stapel/verweise.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"

namespace ortval::profil::bearbeitung {
namespace {

using grundlage::fail;

// Same sentence as in `check_edit_allowed`, so a moved model reads alike whether it is found here
// or was flagged earlier.
constexpr const char* kModelChanged = "Modell inzwischen geändert. Werkzeug schließen und erneut öffnen.";

}  // namespace

grundlage::Result<ProfileEditor> open_profile_dialog(app::EditorState& state, const std::string& order_text) {
  auto refuse = [&](std::string text) -> grundlage::Result<ProfileEditor> {
    app::show_status_notice(state, text, 1);
    return fail(std::move(text));
  };
  if (!umformen::no_edit_in_progress(state)) return refuse("Die laufende Bearbeitung zuerst abschließen.");
  const std::string token = storey_token(state.document.model, projekt::active_storey(state.document.model));
  std::optional<std::string> key;
  // Walking backwards, the first hit on this storey has the greatest key: of a, b and c with a and
  // b on the storey, b is opened. With an order text the search is skipped and `key` stays empty,
  // which opens a new profile.
  if (order_text.empty())
    for (auto it = state.document.model.sketches.rbegin(); it != state.document.model.sketches.rend(); ++it)
      if (it->second.floor == token) {
        key = it->first;
        break;
      }
  auto editor = open_profile_editor(state, key);
  if (!editor) return refuse(editor.error().text);
  if (!order_text.empty()) {
    editor->order_text = order_text;
    editor->order_mode = true;
    editor->side_panel_shown = true;
    auto origin = read_command_order(order_text);
    // A command that reads well but fails the origin check becomes an error too, so both refusals
    // end in the status text and only a checked origin becomes the proposal.
    if (origin)
      if (auto checked = check_order_origin(*origin); !checked) origin = std::unexpected(checked.error());
    if (origin) {
      editor->proposal = std::move(*origin);
    } else {
      editor->status_text = origin.error().text;
    }
  }
  return editor;
}

grundlage::Result<Drawing> drawing_of_editing_state(const ProfileEditor& e) {
  // Relies on `refresh_derived` having run after the last draft change, since the summary and not
  // the draft is asked for faults.
  if (const auto* failed = std::get_if<skizze::FailedSummary>(&e.summary))
    return fail(skizze::describe_profile_error(failed->error));
  if (!e.draft.outside) return fail("Erst die Kontur zeichnen.");
  Drawing d;
  d.title = std::string(grundlage::text::trim_white_space(e.draft.title));
  d.floor = e.draft.floor;
  d.z = e.draft.z;
  d.shape = {*e.draft.outside, e.draft.holes};
  d.source = e.draft.origin;
  return d;
}

grundlage::Result<ProfileChange> check_profile_change(const app::EditorState& state,
                                                      const std::optional<std::string>& key,
                                                      const std::optional<Drawing>& after) {
  const auto& sketches = state.document.model.sketches;
  const std::string token = storey_token(state.document.model, projekt::active_storey(state.document.model));
  ProfileChange change;
  if (key) {
    const auto found = sketches.find(*key);
    if (found == sketches.end()) return fail("Das gewählte Profil fehlt.");
    change.before = found->second;
  }
  // Refuses a removal without a key and a drawing equal to the stored one. A removal with a key
  // passes, as `after` is empty then.
  if ((!key && !after) || (after && change.before && *after == *change.before))
    return fail("Keine Änderung am Profil.");
  if (change.before && change.before->floor != token) return fail("Zum Geschoss des Profils wechseln.");
  if (after) {
    if (!find_drawing_storey(*after, state.document.model)) return fail("Zielgeschoss fehlt.");
    change.check = skizze::validate_drawing(*after, check_order_origin);
    if (!*change.check) return fail(change.check->error().text);
  }
  // The key of a new profile is drawn here and kept in the change, so the consequences and the
  // later install speak of the same drawing.
  change.key = key ? *key : baukoerper::new_body_id();
  auto lines = profilbau::check_profile_change_against_bodies(
      state.document.model.solids, sketches, change.key, after);
  if (!lines) return std::unexpected(lines.error());
  change.consequences = std::move(*lines);
  // A changed tool or target also changes the link results built from it and can move the remembered edge.
  if (!state.document.model.cuts.empty() && after) {
    // The clone differs from the model in this one drawing only, so each difference in the link
    // results comes from it.
    projekt::Book copy = gebaeude::clone_model(state.document.model);
    copy.sketches[change.key] = *after;
    auto linked = stapel::compare_link_results(state.document.model.cuts, state.document.model, copy);
    if (!linked) return std::unexpected(linked.error());
    change.consequences.insert(change.consequences.end(), linked->begin(), linked->end());
  }
  change.after = after;
  change.model_stamp = state.document.stamp;
  change.storey = token;
  change.revision = model_revision(state.document);
  return change;
}

grundlage::Result<void> prepare_profile_change(ProfileEditor& e, const app::EditorState& state,
                                               bool removal) {
  if (e.edge_edit.open) return fail("Zuerst die Kantenbearbeitung anwenden oder schließen.");
  if (auto allowed = check_edit_allowed(e); !allowed) return allowed;
  if (e.running_order || e.dictation_running || e.proposal)
    return fail("Zuerst den offenen Auftrag abschließen.");
  // Setting `model_changed` makes the refusal last: `check_edit_allowed` and
  // `apply_coordinate_rows` refuse from then on, and `poll_profile_order` drops an answer still
  // under way.
  if (!(state.document.stamp == e.model_stamp) || model_revision(state.document) != e.model_revision ||
      projekt::active_storey(state.document.model) != e.storey_index) {
    e.model_changed = true;
    return fail(kModelChanged);
  }
  std::optional<Drawing> after;
  if (!removal) {
    auto d = drawing_of_editing_state(e);
    if (!d) return std::unexpected(d.error());
    after = std::move(*d);
  }
  auto change = check_profile_change(state, e.profile_key, after);
  if (!change) return std::unexpected(change.error());
  // The stored drawing must still be the one the editor opened, otherwise the draft would
  // overwrite somebody else's state. For a new profile both sides are empty and compare equal.
  if (change->before != e.opened_drawing)
    return fail("Das Ergebnis kann nicht mehr sicher zugeordnet werden.");
  e.pending_change = std::move(*change);
  e.side_panel_shown = e.narrow_layout;
  e.status_text.clear();
  e.notice_text.clear();
  e.order_mode = false;
  e.fit_view_requested = true;
  return {};
}

grundlage::Result<void> apply_profile_change(const ProfileChange& c, app::EditorState& state) {
  const auto stored = state.document.model.sketches.find(c.key);
  const std::optional<Drawing> now =
      stored == state.document.model.sketches.end() ? std::nullopt : std::optional<Drawing>(stored->second);
  // For a new profile `c.before` is empty, so a drawing that has meanwhile appeared under the same
  // key also counts as moved. An open proposal or assistant order in the project view refuses as
  // well.
  const bool moved =
      !(state.document.stamp == c.model_stamp) || model_revision(state.document) != c.revision ||
      storey_token(state.document.model, projekt::active_storey(state.document.model)) != c.storey ||
      now != c.before || state.project_view.open_proposal || state.project_view.assistant_order;
  if (moved) return fail("Die Zeichnung hat sich geändert. Den Stand erneut prüfen.");
  // From here on the edits go to a clone, so a refusal by either check below leaves the document
  // as it was.
  projekt::Book copy = gebaeude::clone_model(state.document.model);
  if (!c.after) {
    copy.sketches.erase(c.key);
  } else {
    if (auto check = skizze::validate_drawing(*c.after, check_order_origin); !check)
      return std::unexpected(check.error());
    copy.sketches[c.key] = *c.after;
  }
  // The dependent sections' checks, the sketches' and bodies' among them, before the install.
  auto checked = raeume::check_model_change(
      state.document.items, state.document.model, state.document.items, std::move(copy));
  if (!checked) return std::unexpected(checked.error());
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(*checked), false); !ok)
    return ok;
  // Only after a successful commit: the selection may point at what the change removed or
  // reshaped, while a refused change keeps it.
  state.project_view.selection = {};
  state.project_view.plan_interaction.selected.clear();
  return {};
}

}  // namespace ortval::profil::bearbeitung

/*
 * Holds the state behind the sources window and the steps that change it, apart from the drawing.
 * open_sources_window collects a part's value rows and its surroundings into a fresh
 * SourcesWindow, and show_sources_for_selection puts that into the editor's slot. From there a row
 * is selected, a form opened, checked into a preview and committed; commit_sources_step refuses to
 * run without both form and preview. After a commit the window is built again from the changed
 * plan instead of being patched. The remaining functions choose the actions and wording for a row,
 * a form or a changed item.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/window.hpp"

#include "ortval-plan/src/fenster/bausatz/zeilen/table_pieces.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

// Limits neighbouring walls only. Hosted openings are added regardless, but they count towards the
// size that is compared.
constexpr std::size_t max_context = 180;
constexpr double adjacent_m = 0.7;

double distance(const gebaeude::Pt& p, const gebaeude::Pt& q) {
  return std::hypot(p.x - q.x, p.y - q.y);
}

// Only end points are compared, each end of the wall with both ends of the main part. A wall
// ending 0.5 m from the main part's end B counts, while one meeting the middle of a long wall does
// not.
bool adjacent(const Item& wall, const Item& main) {
  if (std::min(distance(wall.a, main.a), distance(wall.a, main.b)) < adjacent_m) return true;
  return std::min(distance(wall.b, main.a), distance(wall.b, main.b)) < adjacent_m;
}

}  // namespace

std::string part_label(const Item& item) {
  return std::string(gebaeude::kind_word(item.kind)) + " #" + std::to_string(item.id);
}

grundlage::Result<SourcesWindow> open_sources_window(const app::EditorState& editor, std::uint32_t part_id) {
  auto rows = aufmass::belege::plan_bases_of_part(editor.document, part_id);
  if (!rows) return std::unexpected(rows.error());
  const auto place = aufmass::belege::find_part(editor.document.model, editor.document.items, part_id);
  // The part may stand on another storey, so its own storey's list is preferred over the
  // document's current items.
  const gebaeude::Items& list = place ? *place->list : editor.document.items;
  auto it = std::find_if(list.begin(), list.end(), [&](const Item& i) { return i.id == part_id; });
  if (it == list.end())
    return grundlage::fail("Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.");
  const Item* main = &*it;
  // For a door or window the host wall becomes the main part, so the sketch and the part choice
  // show the whole wall. Without a host in the list the opening itself stays the main part.
  if (main->kind == Kind::door || main->kind == Kind::window) {
    auto host = std::find_if(
        list.begin(), list.end(), [&](const Item& i) { return i.id == it->host && i.kind == Kind::wall; });
    if (host != list.end()) main = &*host;
  }

  SourcesWindow w;
  w.rows = std::move(*rows);
  // The main part has to go in first, since the sketch takes the first context item as the one to
  // fit its view to.
  w.parts.push_back({main->id, part_label(*main)});
  w.items.push_back(*main);
  for (const Item& i : list) {
    if (i.id == main->id) continue;
    if ((i.kind == Kind::door || i.kind == Kind::window) && i.host == main->id) {
      w.parts.push_back({i.id, part_label(i)});
      w.items.push_back(i);
    } else if (i.kind == Kind::wall && w.items.size() < max_context && adjacent(i, *main)) {
      // Neighbouring walls join the sketch's items but not `parts`, which holds just the main part
      // and its openings.
      w.items.push_back(i);
    }
  }
  // Stays the part that was asked for, even where its host wall is the main part.
  w.part_id = part_id;
  w.open = true;
  return w;
}

void set_sources_error(SourcesWindow& window, std::string message) {
  window.status = std::move(message);
  window.status_is_error = true;
}

namespace {

bool edit_pending(const app::EditorState& e) {
  return e.project_view.open_proposal || e.project_view.assistant_order || e.project_view.step_start ||
         e.project_view.placement || e.session.canvas_edit_running || e.project_view.storeys_edit_open ||
         e.project_view.stair_design;
}

}  // namespace

void show_sources_for_selection(app::EditorState& editor, const app::WindowCalls& calls,
                                std::optional<SourcesWindow>& slot, std::optional<Item>& last_part,
                                bool given, std::uint32_t part_id) {
  // A running edit blocks the window before anything is touched, so neither the slot nor the
  // active storey changes.
  if (edit_pending(editor)) {
    app::show_status_notice(editor, "Die laufende Bearbeitung zuerst abschließen.", 1);
    return;
  }
  if (!given) {
    auto wall = std::find_if(editor.document.items.begin(), editor.document.items.end(), [](const Item& i) {
      return i.kind == Kind::wall;
    });
    if (wall == editor.document.items.end()) {
      app::show_status_notice(editor, "Zuerst eine Wand, eine Öffnung oder eine Strecke wählen.", 1);
      return;
    }
    part_id = wall->id;
  }
  // Built before the storey is switched, so a part without usable rows leaves the user on the
  // storey they were on.
  auto window = open_sources_window(editor, part_id);
  if (!window) {
    app::show_status_notice(editor, window.error().text, 1);
    return;
  }
  const auto place = aufmass::belege::find_part(editor.document.model, editor.document.items, part_id);
  // A house shows one storey at a time, so the part's storey is made active first. If that is
  // refused, the slot keeps what it had.
  if (place && editor.document.model.house &&
      place->storey != static_cast<std::size_t>(editor.document.model.house->active) &&
      !app::set_active_storey(editor, calls, place->storey))
    return;
  editor.project_view.step_start.reset();
  editor.project_view.chain_start.reset();
  // Looked up again because the storey switch may have altered the document since the first
  // lookup. A copy is stored, not a pointer into the plan.
  if (auto now = aufmass::belege::find_part(editor.document.model, editor.document.items, part_id))
    last_part = *now->item;
  slot = std::move(*window);
}

void select_value_row(SourcesWindow& w, std::size_t row) {
  // An open form belongs to the selected row, so the selection is frozen until the form is
  // committed or discarded. A row number past the end is ignored too.
  if (w.form || row >= w.rows.size()) return;
  w.selected = row;
  w.detail_focus = true;
  w.history = false;
  w.status.clear();
  w.status_is_error = false;
}

std::vector<aufmass::belege::FormAction> offered_actions(const aufmass::belege::Basis& row,
                                                         const std::optional<std::string>& prior) {
  std::vector<aufmass::belege::FormAction> out;
  const aufmass::belege::Property f = row.field;
  // Net, core and fibre are never offered for measuring. A core row without a prior entry or
  // observation gets confirm and assume, while a length row gets measure, adapt, confirm and
  // assume.
  const bool measurable = f != aufmass::belege::Property::net && f != aufmass::belege::Property::core &&
                          f != aufmass::belege::Property::fibre;
  if (measurable) out.push_back(aufmass::belege::FormAction::measure);
  if (offers_adoption(f)) out.push_back(aufmass::belege::FormAction::adapt);
  out.push_back(aufmass::belege::FormAction::confirm);
  out.push_back(aufmass::belege::FormAction::assume);
  // Rejecting needs a statement to reject, either an earlier entry or an observation.
  if (prior || row.observation) out.push_back(aufmass::belege::FormAction::reject);
  return out;
}

aufmass::belege::FormAction preselected_action(aufmass::belege::Property f) {
  // The same three properties as in offered_actions. Keep the two lists in step, or a form could
  // start with an action that is not offered.
  return f == aufmass::belege::Property::net || f == aufmass::belege::Property::core ||
                 f == aufmass::belege::Property::fibre
             ? aufmass::belege::FormAction::assume
             : aufmass::belege::FormAction::measure;
}

bool offers_adoption(aufmass::belege::Property f) {
  return f == aufmass::belege::Property::length || f == aufmass::belege::Property::height ||
         f == aufmass::belege::Property::sill;
}

std::string_view action_explanation(const aufmass::belege::ActionForm& form) {
  switch (form.action) {
    case aufmass::belege::FormAction::measure:
      return "Zusätzlicher Messbeleg. Der Plan und das ursprüngliche Feldbuch bleiben erhalten.";
    case aufmass::belege::FormAction::adapt:
      return form.basis.field == aufmass::belege::Property::length
                 ? "A bleibt fest. B bewegt sich entlang der Achse. Verbundene Anschlüsse in der Vorschau "
                   "prüfen."
                 : "Nur das gewählte Bauteilmaß und abhängige Geometrie werden geändert.";
    case aufmass::belege::FormAction::confirm:
      return "Bestätigt den heutigen Planwert mit diesem Beleg. Eine Freigabe zur Fertigung braucht die "
             "Kontrolle "
             "vor Ort.";
    case aufmass::belege::FormAction::reject:
      return "Zurückgewiesen wird nur die Aussage zu dieser Eigenschaft. Ursprüngliches Feldbuch, Geometrie "
             "und "
             "frühere Belege bleiben erhalten.";
    // Leaves the switch for the shared text at the end, which also serves as the return the
    // function needs after it.
    case aufmass::belege::FormAction::assume:
      break;
  }
  return "Planwert bleibt ungeklärt. Keine Messung oder Bestätigung.";
}

std::string_view note_label(aufmass::belege::FormAction action) {
  if (action == aufmass::belege::FormAction::assume) return "Was ist noch ungeklärt?";
  if (action == aufmass::belege::FormAction::reject) return "Grund für die Zurückweisung";
  return "Quelle oder Protokoll";
}

void open_action_form(SourcesWindow& w, const app::Document& editor, aufmass::belege::FormAction action) {
  // Needs a valid selected row, as the index is not checked here. A preview from an earlier form
  // is dropped next, because it would not match the new one.
  w.form = aufmass::belege::new_action_form(w.rows[w.selected], editor.model.sources, action);
  w.preview.reset();
  w.status.clear();
  w.status_is_error = false;
  w.confirm_discard = false;
  w.detail_focus = true;
  w.history = false;
}

void set_form_action(aufmass::belege::ActionForm& form, aufmass::belege::FormAction action) {
  // Choosing the current action again keeps the typed note. A real change clears it, since
  // note_label asks a different question for assumptions and rejections.
  if (form.action == action) return;
  form.action = action;
  form.note.clear();
}

void check_sources_form(SourcesWindow& w, const app::EditorState& editor) {
  if (!w.form) return;
  auto preview = aufmass::belege::preview_evidence_step(*w.form, editor);
  // The form stays open with its input after a failed check, so the user can correct it and try
  // again.
  if (!preview) return set_sources_error(w, preview.error().text);
  w.preview = std::move(*preview);
  w.status.clear();
  w.status_is_error = false;
}

void correct_sources_preview(SourcesWindow& w) {
  // Only the preview goes. The form keeps its input, unlike in discard_sources_form, which drops
  // both.
  w.preview.reset();
  w.status.clear();
  w.status_is_error = false;
}

void discard_sources_form(SourcesWindow& w) {
  w.form.reset();
  w.preview.reset();
  w.status.clear();
  w.status_is_error = false;
  w.confirm_discard = false;
}

grundlage::Result<void> commit_sources_step(SourcesWindow& w, app::EditorState& editor) {
  if (!w.form || !w.preview)
    return grundlage::fail("Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.");
  // The preview is handed over along with the form. On failure the window is returned unchanged,
  // with both still in place.
  if (auto ok = aufmass::belege::confirm_evidence_step(*w.form, editor, *w.preview); !ok) return ok;
  // Read now, because replacing the window below destroys the preview these numbers come from.
  const std::uint32_t seq = w.preview->entry.seq;
  const std::size_t changed = w.preview->changes.size();
  const std::size_t selected = w.selected;
  if (auto fresh = open_sources_window(editor, w.part_id)) {
    w = std::move(*fresh);
  } else {
    // The step is already in the plan at this point, so form and preview must go or the same step
    // could be committed twice. The function still reports success and shows the reload problem in
    // the status line.
    w.form.reset();
    w.preview.reset();
    set_sources_error(w, fresh.error().text);
  }
  // The rebuilt window may have fewer rows than before, so the old index is capped at the last
  // one.
  w.selected = std::min(selected, w.rows.size() - 1);
  w.detail_focus = true;
  if (!w.status_is_error) {
    // Entry 7 with two changed items reads "Beleg 7 ergänzt. 2 Bauteile geändert."; without
    // changes it says that the geometry is unchanged.
    w.status = changed ? "Beleg " + std::to_string(seq) + " ergänzt. " + std::to_string(changed) +
                             " Bauteile geändert."
                       : "Beleg " + std::to_string(seq) + " im Entwurf ergänzt. Geometrie unverändert.";
    w.status += " Strg+Z im Plan nimmt den Schritt zurück.";
  }
  return {};
}

std::string format_item_change(const aufmass::belege::ItemChange& c) {
  const Item& a = c.before;
  const Item& b = c.after;
  const bool opening = b.kind == Kind::door || b.kind == Kind::window;
  std::vector<std::string> lines;
  // Length or width is not stored but derived from the end points, so moving one end shows up both
  // here and in the coordinates below.
  aufmass::belege::push_change_line(
      lines, opening ? "Breite" : "Länge", distance(a.a, a.b), distance(b.a, b.b));
  aufmass::belege::push_change_line(lines, "Höhe", a.height, b.height);
  aufmass::belege::push_change_line(lines, "Unterkante", a.sill, b.sill);
  aufmass::belege::push_change_line(lines, "Dicke", a.thick, b.thick);
  aufmass::belege::push_change_line(lines, "A · X", a.a.x, b.a.x);
  aufmass::belege::push_change_line(lines, "A · Y", a.a.y, b.a.y);
  aufmass::belege::push_change_line(lines, "B · X", a.b.x, b.b.x);
  aufmass::belege::push_change_line(lines, "B · Y", a.b.y, b.b.y);
  std::string out = part_label(b) + " · " + c.storey_label;
  for (const std::string& l : lines) out += "\n" + l;
  return out;
}

float fitted_text_size(float text_width_at_12_5, float room) {
  if (text_width_at_12_5 <= room || text_width_at_12_5 <= 0.f) return 12.5f;
  // Scales the text down in proportion but never below 10. With 110 points of room, a width of 125
  // gives 11; a width of 200 would give 6.875 and is held at 10, where the text still overruns the
  // room.
  return std::max(12.5f * room / text_width_at_12_5, 10.f);
}

std::string value_row_state_text(const aufmass::belege::ValueStatus& status) {
  // Staleness hides the actual state: a confirmed value whose status is stale shows only the
  // request to check it.
  return status.stale ? "Stand prüfen" : std::string(aufmass::belege::value_state_label(status.state));
}

}  // namespace ortval::aufnahme

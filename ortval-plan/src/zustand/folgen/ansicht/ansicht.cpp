/*
 * Compares the walls of a scope with their confirmed states, holds the result as a view, and
 * writes newly confirmed states back into the model as one change. Opening picks a scope from the
 * selection and builds the view; later rebuilds swap in a fresh one as a whole. The view is a
 * snapshot, so confirming computes the rows again and goes ahead only if they still match what was
 * shown. A built view has at least one row and a valid selected index, which the code here uses
 * without checking.
 */
#include "ortval-plan/src/zustand/folgen/ansicht/ansicht.hpp"

#include <algorithm>
#include <cctype>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/costs.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::folgen {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* changed_basis_text =
    "Seit der Vorschau hat sich die Grundlage geändert. Bitte neu vergleichen.";

// The pointer aims into `items` and lasts only while that list is left unchanged; an unknown id
// gives null.
const gebaeude::Item* find_item(const gebaeude::Items& items, std::uint32_t id) {
  for (const auto& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

// The item in the storey that holds it, else in the working list: the project scope lists walls of
// every storey.
const gebaeude::Item* find_storey_item(const app::Document& doc, std::uint32_t id) {
  for (std::size_t n = 0; n < gebaeude::storey_count(doc.model); ++n)
    if (const gebaeude::Items* items = gebaeude::model_storey_items(doc.model, doc.items, n))
      if (const gebaeude::Item* it = find_item(*items, id)) return it;
  return find_item(doc.items, id);
}

// The wall an item stands for: a wall itself, a door or window its host.
std::optional<std::uint32_t> wall_of(const app::Document& doc, std::uint32_t id) {
  const gebaeude::Item* it = find_storey_item(doc, id);
  if (!it) return std::nullopt;
  if (it->kind == gebaeude::Kind::wall) return it->id;
  if (it->kind == gebaeude::Kind::door || it->kind == gebaeude::Kind::window) return it->host;
  return std::nullopt;
}

// With no opening at all, `set` stays false and the id means nothing.
FocusedOpening first_opening(const WallConsequence& row) {
  if (!row.change.openings.empty()) return {true, row.change.openings.front()};
  const State& s = consequence_state(row);
  if (!s.shape.holes.empty()) return {true, s.shape.holes.front().item.id};
  return {};
}

bool editor_busy(const app::EditorState& state) {
  if (state.project_view.open_proposal || state.project_view.step_start || state.project_view.placement ||
      state.session.canvas_edit_running)
    return true;
  if (state.project_view.selection.item && state.project_view.selection.copy) {
    // Selection copy and stored item are compared by value: a height changed in the copy alone
    // counts as unfinished work, and so does an item missing from the working list.
    const gebaeude::Item* stored = find_item(state.document.items, *state.project_view.selection.item);
    if (!stored || !(*stored == *state.project_view.selection.copy)) return true;
  }
  return false;
}

// Compares the states themselves, not the pointers, so equal content from two computations
// matches. Two nulls are equal, one null is not.
bool same_signed(const std::shared_ptr<const Signed>& a, const std::shared_ptr<const Signed>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

// The pointers aim into `rows`, which must outlive the result. Row order is kept, as the
// confirmation pairs two such lists by position.
std::vector<const WallConsequence*> selection_of(const std::vector<WallConsequence>& rows,
                                                 const std::optional<std::string>& key) {
  std::vector<const WallConsequence*> out;
  for (const auto& r : rows)
    if (consequence_differs(r) && (!key || r.key == *key)) out.push_back(&r);
  return out;
}

}  // namespace

// Two project scopes are equal whatever their tokens hold; the other kinds need the same token.
bool same_scope(const ConsequenceScope& a, const ConsequenceScope& b) {
  return a.kind == b.kind && (a.kind == ScopeKind::Project || a.token == b.token);
}

// Fails rather than return a view without rows, so row 0 is a valid default selection. `focus_id`
// counts only with `focus_set`.
Result<ConsequencesView> build_consequences_view(const app::Document& state, const ConsequenceScope& scope,
                                                 bool focus_set, std::uint32_t focus_id) {
  auto rows = compute_wall_consequences(state.items, state.model, scope);
  if (!rows) return std::unexpected(rows.error());
  if (rows->empty()) return fail("In diesem Bereich gibt es noch keine Wand.");
  ConsequencesView v;
  v.scope = scope;
  v.rows = std::move(*rows);
  // An opening is traced to its host first: focusing window 12 in wall 5 selects the row of wall
  // 5. If no row matches, row 0 stays selected.
  if (focus_set)
    if (auto wall = wall_of(state, focus_id))
      for (std::size_t i = 0; i < v.rows.size(); ++i)
        if (consequence_state(v.rows[i]).shape.wall.id == *wall) {
          v.selected = i;
          break;
        }
  const WallConsequence& row = v.rows[v.selected];
  const auto& holes = consequence_state(row).shape.holes;
  // A focused id that is no hole of the selected wall, such as the wall's own id, gives way to the
  // row's first opening.
  if (focus_set &&
      std::any_of(holes.begin(), holes.end(), [&](const auto& h) { return h.item.id == focus_id; }))
    v.focused = {true, focus_id};
  else
    v.focused = first_opening(row);
  return v;
}

void rebuild_consequences_view(ConsequencesView& view, const app::EditorState& state,
                               const ConsequenceScope& scope, bool after_confirmation) {
  // Read from the old view before it is replaced, so the same opening or wall stays in focus if
  // the new rows still hold it.
  const std::uint32_t focus =
      view.focused.set ? view.focused.id : consequence_state(view.rows[view.selected]).shape.wall.id;
  auto built = build_consequences_view(state.document, scope, true, focus);
  if (!built) {
    view.error_mark = true;
    view.message = built.error().text;
    return;
  }
  // After a scope change, an unchanged wall gives way to the first row if any row differs. After a
  // confirmation the selection is left alone.
  if (!after_confirmation && !consequence_differs(built->rows[built->selected]) &&
      std::any_of(
          built->rows.begin(), built->rows.end(), [](const auto& r) { return consequence_differs(r); })) {
    built->selected = 0;
    built->focused = first_opening(built->rows[0]);
  }
  // Only the tab and the page carry over; an old message, error mark or pending question goes with
  // the old view.
  built->tab = view.tab;
  built->narrow_page = view.narrow_page;
  view = std::move(*built);
}

void open_consequences_dialog(std::optional<ConsequencesView>& open, app::EditorState& state) {
  if (editor_busy(state)) {
    app::show_status_notice(state, "Bitte zuerst die aktuelle Bearbeitung abschließen.", 1);
    return;
  }
  ConsequenceScope scope;
  std::optional<std::uint32_t> wall = state.project_view.selection.item
                                          ? wall_of(state.document, *state.project_view.selection.item)
                                          : std::nullopt;
  // A selected item that leads to no wall is handled like no selection: the scope is the active
  // storey.
  if (wall) {
    scope = {ScopeKind::Wall, schichten::lookup_identity_i32(state.document.model, *wall)};
  } else {
    const std::uint64_t active = projekt::active_storey(state.document.model);
    scope = {ScopeKind::Level,
             identitaet::identity_token_u64(state.document.model.identities, "storey", active)};
  }
  auto built = build_consequences_view(state.document,
                                       scope,
                                       state.project_view.selection.item.has_value(),
                                       state.project_view.selection.item.value_or(0));
  if (!built) {
    app::show_status_notice(state, built.error().text, 1);
    return;
  }
  open = std::move(*built);
}

// Recomputes, compares with the preview, then alters a copy of the model and commits it. A failure
// before the commit leaves the state untouched. The returned count includes removed walls.
Result<std::size_t> confirm_wall_states(app::EditorState& state, const ConsequencesView& view,
                                        const std::optional<std::string>& key) {
  auto rebuilt = compute_wall_consequences(state.document.items, state.document.model, view.scope);
  if (!rebuilt) return std::unexpected(rebuilt.error());
  const auto preview = selection_of(view.rows, key);
  const auto now = selection_of(*rebuilt, key);
  // The sizes must agree before the loop pairs rows by position: three changed rows in the preview
  // against two now is already a different basis. Two empty lists pass here and get their own
  // message.
  if (preview.size() != now.size()) return fail(changed_basis_text);
  if (preview.empty()) return fail("Keine neue Änderung zur Bestätigung.");
  for (std::size_t i = 0; i < preview.size(); ++i) {
    const WallConsequence& a = *preview[i];
    const WallConsequence& b = *now[i];
    // Both sides count: a changed comparison basis shows in `prior`, an edited wall in `current`.
    if (a.key != b.key || !same_signed(a.prior, b.prior) || a.current != b.current)
      return fail(changed_basis_text);
  }
  projekt::Book model = state.document.model;
  // Refers into the copied model, so it must not be used once that copy is moved into the commit.
  analyse::folgen::Results& results = model.results;
  std::vector<analyse::folgen::State> confirmed;
  for (const WallConsequence* entry : now) {
    // A changed row without a current state is a removed wall: its stored entry goes and there is
    // nothing to seal.
    if (!entry->current) {
      results.erase(entry->key);
      continue;
    }
    if (auto ok = analyse::folgen::check_wall_state(*entry->current); !ok) return std::unexpected(ok.error());
    confirmed.push_back(*entry->current);
  }
  analyse::folgen::seal_wall_states(results, std::move(confirmed));
  // Checks the whole sealed set before the commit, so a set that fails never reaches the document.
  if (auto ok = analyse::folgen::verify_confirmed_wall_states(results); !ok)
    return std::unexpected(ok.error());
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok)
    return std::unexpected(ok.error());
  return now.size();
}

void select_consequence_row(ConsequencesView& view, std::size_t row) {
  // Ignoring an index past the end keeps `selected` valid.
  if (row >= view.rows.size()) return;
  view.selected = row;
  view.focused = first_opening(view.rows[row]);
}

std::vector<ScopeChoice> scope_choices(const ConsequencesView& view) {
  const WallConsequence& row = view.rows[view.selected];
  const State& s = consequence_state(row);
  std::vector<ScopeChoice> out;
  out.push_back({"Einzelne Wand", {ScopeKind::Wall, row.key}});
  // The building part is offered only where the wall's state names a group.
  if (s.at.group) out.push_back({"Gebäudeteil", {ScopeKind::Wing, s.at.group->first}});
  out.push_back({"Geschoss", {ScopeKind::Level, s.at.storey}});
  out.push_back({"Projekt", {ScopeKind::Project, {}}});
  return out;
}

std::string consequence_counts_line(const ConsequencesView& view) {
  const ConsequenceCounts c = count_consequences(view.rows);
  return std::to_string(c.to_check) + " zu prüfen   ·   " + std::to_string(c.recomputed) +
         " neu berechnet   ·   " + std::to_string(c.reused) + " wiederverwendet";
}

std::string confirmation_question(const ConsequencesView& view) {
  std::string subject;
  if (view.confirmation == confirm_scope) {
    const auto n = std::count_if(
        view.rows.begin(), view.rows.end(), [](const auto& r) { return consequence_differs(r); });
    subject = std::to_string(n) + " geänderte Wandstände im gewählten Bereich";
  } else {
    const WallConsequence& row = view.rows[view.selected];
    subject = "den Stand der Wand #" + std::to_string(consequence_state(row).shape.wall.id) + " (" +
              consequence_status(row) + ")";
  }
  // Handles ASCII letters only: "den Stand" becomes "Den Stand", while a subject that starts with
  // a count, such as "3 geänderte", stays as it is.
  if (!subject.empty() && subject[0] >= 'a' && subject[0] <= 'z') subject[0] = char(subject[0] - 'a' + 'A');
  return subject + " übernehmen? Der bisherige Vergleichsstand wird ersetzt. Keine Planfreigabe.";
}

bool offers_scope_check(const ConsequencesView& view) {
  // With a single row the wall check already covers the scope.
  return view.rows.size() > 1 && std::any_of(view.rows.begin(), view.rows.end(), [](const auto& r) {
           return consequence_differs(r);
         });
}

bool offers_wall_check(const ConsequencesView& view) {
  return consequence_differs(view.rows[view.selected]);
}

void accept_confirmation(ConsequencesView& view, app::EditorState& state, bool& close) {
  // Read before it is cleared; clearing at once closes the question even if the confirmation
  // fails.
  const std::uint8_t asked = view.confirmation;
  view.confirmation = confirm_none;
  const WallConsequence& row = view.rows[view.selected];
  // Must be read before the rebuild, which replaces the rows that `row` refers into.
  const bool removed = !row.current;
  auto n = confirm_wall_states(
      state, view, asked == confirm_wall ? std::optional<std::string>(row.key) : std::nullopt);
  if (!n) {
    view.message = n.error().text;
    view.error_mark = true;
    return;
  }
  // With the selected wall removed, one confirmed row in a view of one gives 1 == 1 and closes the
  // dialog; one confirmed row out of two does not, and the view is rebuilt.
  if (removed && *n == view.rows.size()) {
    close = true;
    app::show_status_notice(state, "Entfernte Wandstände aus dem Vergleich genommen.", 0);
    return;
  }
  // Comes before the message is set, because a freshly built view starts without one.
  rebuild_consequences_view(view, state, view.scope, true);
  view.error_mark = false;
  view.message =
      "Bestätigte Wandstände    " + std::to_string(*n) + "   ·   Strg+Z im Plan nimmt den Schritt zurück.";
}

}  // namespace ortval::folgen

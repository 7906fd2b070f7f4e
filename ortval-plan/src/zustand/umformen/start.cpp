/*
 * Captures the plan selection as a TransformSnapshot and later decides whether the plan still
 * equals that capture. Both steps first require that no other edit is open, and both read the
 * selection through the same function, so the comparison sees like with like. The editor state is
 * only read; new ids are worked out here but not entered in the document.
 */
#include "ortval-plan/src/zustand/umformen/start.hpp"

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::umformen {
namespace {

using grundlage::fail;

constexpr const char* changed_plan = "Die Auswahl oder das Projekt hat sich geändert. Umformen neu starten.";

// Taken at the start and again at the later check, where a difference stops the transform.
std::string storey_token(const app::Document& editor) {
  return identitaet::identity_token_u64(
      editor.model.identities, "storey", projekt::active_storey(editor.model));
}

std::string item_token(const app::Document& editor, std::uint32_t id) {
  return identitaet::identity_token_u32(editor.model.identities, "item", id);
}

}  // namespace

grundlage::Result<void> no_edit_in_progress(const app::EditorState& e) {
  bool busy = e.project_view.open_proposal || e.project_view.assistant_order || e.session.dictation ||
              e.project_view.storeys_edit_open || e.project_view.pending_storey_inputs ||
              e.session.canvas_edit_running || e.project_view.group_move.pending ||
              e.project_view.placement || e.project_view.step_start ||
              e.project_view.plan_interaction.offset.state != app::OffsetInput::State::closed;
  // An inspected item counts as an open edit when its draft differs from the stored item, or when
  // the stored item is gone. An untouched draft does not block.
  if (!busy && e.project_view.inspected.id && e.project_view.inspected.item) {
    const Item* stored = nullptr;
    for (const Item& it : e.document.items)
      if (it.id == *e.project_view.inspected.id) stored = &it;
    busy = !stored || !(*stored == *e.project_view.inspected.item);
  }
  if (busy) return fail("Bitte zuerst die laufende Bearbeitung beenden oder zurücknehmen.");
  return {};
}

std::vector<std::uint32_t> current_selection_ids(const app::ProjectView& editor) {
  const auto& multi = editor.plan_interaction.selected;
  if (!multi.empty() && !editor.open_proposal) return {multi.begin(), multi.end()};
  if (editor.selection.item) return {*editor.selection.item};
  return {};
}

// With 40 as the highest id, the set 3, 7, 9 maps to 41, 42, 43. Nothing is recorded in the
// document, so the numbers hold only as long as no other item takes them.
std::map<std::uint32_t, std::uint32_t> reserve_item_ids(const app::Document& editor,
                                                        const std::set<std::uint32_t>& ids) {
  std::uint32_t next = gebaeude::highest_item_id(editor.model.house, editor.items);
  std::map<std::uint32_t, std::uint32_t> out;
  for (std::uint32_t id : ids) out.emplace(id, ++next);
  return out;
}

grundlage::Result<TransformSnapshot> start_transform(const app::EditorState& editor) {
  const std::vector<std::uint32_t> raw = current_selection_ids(editor.project_view);
  if (auto ok = no_edit_in_progress(editor); !ok) return std::unexpected(ok.error());
  if (raw.empty()) return fail("Im Plan eine Wand, Linie oder Gruppe wählen.");
  TransformSnapshot s;
  s.selected = {raw.begin(), raw.end()};
  // Keeps the full selection while openings are erased from s.selected below; the test for unknown
  // ids needs the full set.
  const std::set<std::uint32_t> chosen = s.selected;
  for (const Item& it : editor.document.items) {
    // Openings in a chosen wall are captured even when not selected, and are dropped from
    // s.selected when they were. Selecting wall 4 and its window 9 leaves 4 as selected, with both
    // 4 and 9 in s.items.
    const bool hosted = (it.kind == Kind::door || it.kind == Kind::window) && chosen.contains(it.host);
    if (!chosen.contains(it.id) && !hosted) continue;
    if (hosted) s.selected.erase(it.id);
    s.items.emplace(it.id, it);
  }
  // A selected id with no item in the document fails the whole start instead of being dropped
  // silently.
  for (std::uint32_t id : chosen)
    if (!s.items.contains(id)) return fail("Die Auswahl enthält unbekannte Bauteile.");
  for (const auto& [id, item] : s.items) {
    s.ids.insert(id);
    s.tokens.emplace(id, item_token(editor.document, id));
  }
  s.reserved = reserve_item_ids(editor.document, s.ids);
  s.storey = storey_token(editor.document);
  s.project = editor.document.model.meta.uid;
  s.stamp = editor.document.stamp;
  // Stored in its original form, including openings erased from s.selected, because the later
  // check compares it with a fresh current_selection_ids.
  s.selection = raw;
  return s;
}

grundlage::Result<void> check_transform_still_valid(const TransformSnapshot& s,
                                                    const app::EditorState& editor) {
  if (auto ok = no_edit_in_progress(editor); !ok) return ok;
  // The comparisons of single values come first; the walk over the items runs only when they all
  // hold.
  if (editor.document.model.meta.uid != s.project || !(editor.document.stamp == s.stamp) ||
      storey_token(editor.document) != s.storey || current_selection_ids(editor.project_view) != s.selection)
    return fail(changed_plan);
  if (identitaet::item_tokens_stale(editor.document.model.identities, s.tokens)) return fail(changed_plan);
  kern::IdIndex index(editor.document.items.size());
  for (std::size_t i = 0; i < editor.document.items.size(); ++i) index.insert(editor.document.items[i].id, i);
  // Each captured item must still exist with equal content. The index avoids searching the whole
  // item list once per captured id.
  for (const auto& [id, item] : s.items) {
    auto at = index.find(id);
    if (!at || !(editor.document.items[*at] == item)) return fail(changed_plan);
  }
  return {};
}

}  // namespace ortval::umformen

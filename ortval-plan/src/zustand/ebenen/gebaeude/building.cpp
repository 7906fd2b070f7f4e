/*
 * Grows a building storey by storey, takes its top storey off again and tells whether the last
 * undo step was such a removal. Extension and removal prepare a complete new model beside the
 * document, hand it to `app::commit_model_change` and touch view state only once that has
 * succeeded. The removal dialog is a slot in the project view: opening creates it, refreshing
 * fills it with a plan and a possible objection, and confirming plans again before it commits.
 * Extending, removing and restoring pass the same gate for unfinished work first. After a commit
 * the house must be read from the document again, because the prepared model has been moved away.
 */
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/querschnitt/auftraege.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::ebenen {

// Reports the first obstacle found, so a user with several open tasks is told about them one at a
// time. It changes nothing and can be called as often as needed.
grundlage::Result<void> check_building_change_allowed(const app::EditorState& s) {
  using grundlage::fail;
  // A floor-plan order runs, or its proposal waits for review.
  if (s.project_view.assistant_order || s.project_view.open_proposal)
    return fail("Zuerst den Grundrissauftrag abschließen.");
  if (s.session.canvas_edit_running)
    return fail("Im Grundriss zuerst die laufende Bearbeitung abschließen oder abbrechen.");
  // `apply_storey_change` and `reset_after_storey_change` clear these inputs, so entries not yet
  // taken over would vanish with the change.
  if (s.project_view.pending_storey_inputs)
    return fail("Zuerst die Eingaben zu Höhe und Platte übernehmen oder zurücksetzen.");
  if (s.project_view.services_preview_open)
    return fail("Unter Technik zuerst die Vorschau übernehmen oder verwerfen.");
  return {};
}

// Without a house this does nothing and shows no notice. A refused commit shows its error and
// returns before the wall height, the pending inputs or a detail order are touched.
void apply_storey_change(app::EditorState& s, StoreyChange change, bool with_detail_order) {
  if (!s.document.model.house) return;
  // Counted before the commit below, which moves the model out of `change`.
  const std::size_t storeys = change.model.house ? change.model.house->levels.size() : 0;
  std::size_t order_storey = s.document.model.house->active;
  // When walls were adjusted, the order goes to the storey above the active one, but no higher
  // than the top. With three storeys, active 0 gives 1, while active 2 gives min(3, 2) = 2.
  if (change.adjusted_walls > 0 && storeys > 0)
    order_storey = std::min<std::size_t>(order_storey + 1, storeys - 1);
  auto ok = app::commit_model_change(s, std::move(change.items), std::move(change.model), false);
  if (!ok) {
    app::show_status_notice(s, ok.error().text, 1);
    return;
  }
  const gebaeude::House& h = *s.document.model.house;
  s.view.default_wall_height = h.levels[h.active].clear;
  s.project_view.pending_storey_inputs.reset();
  if (!with_detail_order)
    return app::show_status_notice(s, "Gebäudestand übernommen. Strg+Z nimmt die Änderung zurück.", 0);
  // The change is already committed here. If the order cannot be placed, the change stays and the
  // notice says that the order is still open.
  auto wall = app::request_slab_edge_detail(s, order_storey);
  if (!wall)
    return app::show_status_notice(s, "Änderung übernommen. KI-Auftrag offen. " + wall.error().text, 1);
  app::show_status_notice(s,
                          "Geändert. Die KI bearbeitet den Anschluss an Wand " + std::to_string(*wall) +
                              " im " + gebaeude::storey_label(s.document.model, order_storey) + ".",
                          0);
}

grundlage::Result<void> extend_building(app::EditorState& s, const app::WindowCalls& calls,
                                        BuildingExtension mode) {
  if (auto ok = check_building_change_allowed(s); !ok) return ok;
  // All work up to the commit happens on this clone, so each earlier return leaves the document as
  // it was.
  projekt::Book model = gebaeude::clone_model(s.document.model);
  // A drawing without a house gets one first, whatever the mode. An extension of such a drawing
  // therefore creates the house and adds the storey in a single commit.
  if (!model.house) {
    auto house = build_house_from_items(s.document.items);
    if (!house) return std::unexpected(house.error());
    // The plate of the new house holds one floor build-up, while each wall spec brings its own.
    // Comparing every wall with the first one is enough to show that all agree; a single deviation
    // ends the call.
    if (!model.walls.empty()) {
      const detail::Spec& first = model.walls.begin()->second;
      for (const auto& [id, spec] : model.walls)
        if (spec.slab != first.slab || spec.screed != first.screed || spec.impact != first.impact ||
            spec.finish != first.finish)
          return grundlage::fail(
              "Bodenaufbauten der Wände unterscheiden sich. Zuerst eine gemeinsame Variante festlegen.");
      // Spec values are divided by 1000 for the plate. With finish 10, screed 50 and impact 30,
      // `top` becomes 0.01 and `finish`, the sum of the three layers, 0.09.
      gebaeude::Plate& p = house->levels[0].plate;
      p.slab = first.slab / 1000.0;
      p.screed = first.screed / 1000.0;
      p.top = first.finish / 1000.0;
      p.finish = (first.finish + first.screed + first.impact) / 1000.0;
    }
    model.house = std::move(*house);
    if (!model.section) model.section = section_line_through_walls(s.document.items);
  }
  gebaeude::House& h = *model.house;
  if (mode != BuildingExtension::create_building) {
    // Copied by value before `add_storey` changes the house, so the ids of the former top storey
    // can still be read afterwards.
    Items kept = *gebaeude::storey_items_of(h, s.document.items, h.levels.size() - 1);
    bool copy = mode == BuildingExtension::copy_top_plan;
    if (auto ok = gebaeude::add_storey(h, s.document.items, copy); !ok) return ok;
    // The copied objects have new ids, so type links and wall or window specs must be entered
    // again under them. Objects are paired by position, which relies on both lists having the same
    // order: if position 2 holds id 7 in the old plan and 31 in the new one, 31 receives the
    // entries of 7. The entries of 7 remain.
    if (copy) {
      const Items& fresh = h.levels.back().plan->items;
      for (std::size_t i = 0; i < std::min(fresh.size(), kept.size()); ++i) {
        std::uint32_t old_id = kept[i].id, new_id = fresh[i].id;
        if (auto link = model.types.links.find(old_id); link != model.types.links.end())
          model.types.links[new_id] = link->second;
        for (auto* specs : {&model.walls, &model.windows})
          if (auto spec = specs->find(old_id); spec != specs->end()) (*specs)[new_id] = spec->second;
      }
    }
  }
  if (auto ok = gebaeude::validate_house(h, s.document.items); !ok) return ok;
  // The document's items are passed on unchanged; an added storey travels inside the model's
  // house. `h` refers to the model moved away here and must not be used below.
  if (auto ok = app::commit_model_change(s, s.document.items, std::move(model), false); !ok) return ok;
  std::size_t top = s.document.model.house->levels.size() - 1;
  app::set_active_storey(s, calls, top);
  // Read after the switch of storey, so that the default follows the storey now active.
  s.view.default_wall_height = s.document.model.house->levels[s.document.model.house->active].clear;
  s.view.view3d.camera.zoom = 1.15f;
  s.view.view3d.camera.zoom_set = true;
  calls.take_up_drawing_tool(s);
  s.view.views.detail_orders_view = false;
  return {};
}

std::string storey_picker_caption(const app::Document& s) {
  if (!s.model.house) return "Gebäude anlegen";
  return gebaeude::storey_label_for_messages(*s.model.house, s.model.house->active);
}

void storey_picker_create_building(app::EditorState& s, const app::WindowCalls& calls) {
  if (auto ok = extend_building(s, calls, BuildingExtension::create_building); !ok)
    app::show_status_notice(s, ok.error().text, 1);
}

// Choosing the storey that is already active, or choosing without a house, has no effect.
void storey_picker_choose(app::EditorState& s, const app::WindowCalls& calls, std::size_t storey) {
  if (s.document.model.house && storey != s.document.model.house->active)
    app::set_active_storey(s, calls, storey);
}

namespace {

// The removal with the room book reconciled, as the commit would install it.
grundlage::Result<gebaeude::StoreyRemoval> plan_top_storey_removal(const Items& items,
                                                                   const projekt::Book& model) {
  // Works from const inputs and returns a result of its own, so the dialog, the confirmation and
  // the undo test can all use it without changing the document.
  auto removal = gebaeude::remove_top_storey(items, model);
  if (!removal) return removal;
  // The model is moved into the check and comes back only on success. On failure the error is
  // returned instead of a removal whose model has been emptied.
  auto reconciled = raeume::check_model_change(items, model, removal->items, std::move(removal->model));
  if (!reconciled) return std::unexpected(reconciled.error());
  removal->model = std::move(*reconciled);
  return removal;
}

}  // namespace

// Expects the document to hold the new state already. `kept` carries an id rather than an object,
// because the object may have changed or disappeared with the storey change.
void reset_after_storey_change(app::EditorState& s, const KeptInspection& kept,
                               const app::WindowCalls& calls) {
  calls.prune_open_details(s);
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  // The default tool leaves the model view; the changed stack is shown there.
  s.view.three_d_mode = true;
  s.project_view.selection = {};
  s.project_view.inspected = {};
  // The object is looked up again and copied in its present form. If its id no longer exists,
  // inspection and selection both stay cleared.
  if (kept.inspected) {
    const auto it = std::ranges::find_if(s.document.items,
                                         [&](const gebaeude::Item& i) { return i.id == *kept.inspected; });
    if (it != s.document.items.end()) {
      s.project_view.inspected = app::Inspector{it->id, *it};
      if (kept.selected) s.project_view.selection = {it->id, *it};
    }
  }
  s.view.plan_picture_cached = false;
  s.project_view.pending_storey_inputs.reset();
  s.view.default_wall_height = s.document.model.house && !s.document.model.house->levels.empty()
                                   ? s.document.model.house->levels[s.document.model.house->active].clear
                                   : 3.0;
  s.view.fit_pending = true;
}

// Must be called before `reset_after_storey_change`, which clears both fields. The second value is
// true only if an object is inspected and the same one is selected; two empty fields do not count
// as a match.
KeptInspection inspection_to_keep(const app::ProjectView& s) {
  return {s.inspected.id, s.inspected.id && s.selection.item == s.inspected.id};
}

grundlage::Result<void> check_top_storey_removal(const app::EditorState& s, const app::WindowCalls& calls) {
  using grundlage::fail;
  if (auto ok = check_building_change_allowed(s); !ok) return ok;
  // The empty case has to be caught first, since `levels.size() - 1` would wrap around to a huge
  // index.
  if (!s.document.model.house || s.document.model.house->levels.empty()) return fail("Gebäudemodell fehlt.");
  const gebaeude::House& h = *s.document.model.house;
  // With three storeys `top` is 2. A changed stair design with lower storey 1 then blocks the
  // removal (1 + 1 >= 2), one with lower storey 0 does not. A proposed design blocks it whichever
  // run it belongs to.
  const std::size_t top = h.levels.size() - 1;
  // The removal drops every stair that reaches the top storey, so a design of such a run would be lost.
  if (s.session.jobs.stair_job_running ||
      (s.project_view.stair_design && (s.project_view.stair_design->proposed ||
                                       (std::size_t(s.project_view.stair_design->current.lower) + 1 >= top &&
                                        !treppe::stair_design_unchanged(*s.project_view.stair_design)))))
    return fail("Unter Treppe zuerst den Entwurf für den betroffenen Lauf abschließen oder verwerfen.");
  if (s.session.jobs.plan_output_running || calls.output_edit_open())
    return fail("Bitte zuerst die laufende Bearbeitung unter Ausgabe abschließen.");
  // The result can be null; `on_top` then answers false for every id.
  const gebaeude::Items* items = gebaeude::storey_items_of(h, s.document.items, top);
  auto on_top = [&](std::uint32_t id) {
    return items && std::ranges::any_of(*items, [&](const gebaeude::Item& it) { return it.id == id; });
  };
  // Orders in all four stages are gathered into one list. An id that occurs twice does no harm, as
  // the first hit on the top storey ends the search and is named in the message.
  const app::DetailOrderState& d = s.project_view.detail_orders;
  std::vector<std::uint32_t> queued(d.queue.begin(), d.queue.end());
  queued.insert(queued.end(), d.pending.begin(), d.pending.end());
  queued.insert(queued.end(), d.in_work.begin(), d.in_work.end());
  if (d.in_progress) queued.push_back(*d.in_progress);
  for (std::uint32_t id : queued)
    if (on_top(id))
      return fail("Detailauftrag für Objekt " + std::to_string(id) +
                  " zuerst unter Detailaufträge abschließen oder abbrechen.");
  // A draft under review is tested apart from the others because it needs a different step from
  // the user: accepting or discarding it. The label falls back to the object number if no job is
  // recorded for the id.
  if (d.under_review && on_top(*d.under_review)) {
    const auto job = d.jobs.find(*d.under_review);
    const std::string name = job != d.jobs.end() ? querschnitt::detail_order_label(job->second.basis)
                                                 : "Objekt " + std::to_string(*d.under_review);
    return fail("Der Entwurf für " + name +
                " verliert seinen Bezug. Unter Detailaufträge zuerst übernehmen oder verwerfen.");
  }
  return {};
}

namespace {

// The last remaining storey cannot be removed: two levels pass, one does not.
bool removal_possible(const app::EditorState& s) {
  return s.document.model.house && s.document.model.house->levels.size() >= 2;
}

}  // namespace

void open_storey_removal(app::EditorState& s, const app::WindowCalls& calls) {
  if (!removal_possible(s)) return;
  // The slot must exist before the refresh, which returns at once when it is empty.
  s.project_view.dialogs.storey_removal = app::StoreyRemovalDialog{};
  refresh_storey_removal(s, calls);
}

void refresh_storey_removal(app::EditorState& s, const app::WindowCalls& calls) {
  auto& slot = s.project_view.dialogs.storey_removal;
  if (!slot) return;
  // If the house has shrunk to one storey or is gone while the dialog is open, the dialog closes.
  if (!removal_possible(s)) return slot.reset();
  slot->storey = s.document.model.house->levels.size() - 1;
  slot->message.reset();
  // The plan is stored even when the following check objects, so the dialog can hold a plan and a
  // message together. If planning itself fails, the old plan is cleared so that no outdated one
  // remains.
  if (auto plan = plan_top_storey_removal(s.document.items, s.document.model)) {
    slot->plan = std::move(plan->model);
    slot->plan_items = std::move(plan->items);
    if (auto ok = check_top_storey_removal(s, calls); !ok) slot->message = ok.error().text;
  } else {
    slot->plan.reset();
    slot->plan_items.clear();
    slot->message = plan.error().text;
  }
}

grundlage::Result<void> confirm_storey_removal(app::EditorState& s, const app::WindowCalls& calls) {
  auto& slot = s.project_view.dialogs.storey_removal;
  if (!removal_possible(s)) {
    slot.reset();
    return grundlage::fail("Gebäudemodell fehlt.");
  }
  // Also works when no dialog is open. An open one stays open and shows the reason that the status
  // notice gives too.
  auto refuse = [&](std::string text) -> grundlage::Result<void> {
    if (slot) slot->message = text;
    app::show_status_notice(s, text, 1);
    return grundlage::fail(std::move(text));
  };
  // Computed afresh: the plan shown may stem from an older state.
  auto removal = plan_top_storey_removal(s.document.items, s.document.model);
  if (!removal) return refuse(removal.error().text);
  if (auto ok = check_top_storey_removal(s, calls); !ok) return refuse(ok.error().text);
  // Index and name are taken before the commit, after which the storey no longer exists. With
  // three storeys `removed` is 2, so a stair design starting at storey 1 is dropped below and one
  // starting at 0 is kept.
  const std::size_t removed = s.document.model.house->levels.size() - 1;
  const std::string name = gebaeude::storey_label_for_messages(*s.document.model.house, removed);
  if (auto ok = app::commit_model_change(s, std::move(removal->items), std::move(removal->model), false); !ok)
    return refuse(ok.error().text);
  // A design of the run that reached the removed storey lost its run with it.
  if (s.project_view.stair_design && s.project_view.stair_design->reference.storey + 1 >= removed)
    s.project_view.stair_design.reset();
  slot.reset();
  reset_after_storey_change(s, {}, calls);
  app::show_status_notice(
      s, name + " entfernt. Strg+Z stellt das Geschoss mit allen Verknüpfungen wieder her.", 0);
  return {};
}

// Recognises a removal by repeating it: the state before the last undo step is rebuilt, its top
// storey removed, and the outcome compared with the present document. Any step that led to a
// different drawing yields no label, as does an empty history.
std::optional<std::string> last_removed_storey_label(const app::EditorState& s) {
  if (s.document.history.undo.empty() || !s.document.model.house) return std::nullopt;
  auto rebuilt = journal::preview_storey_removal_undo(s.document.history.undo.back(), s.document);
  if (!rebuilt || !rebuilt->model.house) return std::nullopt;
  auto removal = plan_top_storey_removal(rebuilt->items, rebuilt->model);
  if (!removal) return std::nullopt;
  // The consequences the commit brings up to date: bindings, identities, derived parts and type marks.
  if (!bindungen::propagate_dimension_bindings(
          rebuilt->items, rebuilt->model, removal->items, removal->model))
    return std::nullopt;
  app::update_identity_tokens(rebuilt->items, rebuilt->model, removal->items, removal->model);
  app::refresh_install_records(removal->model, removal->items);
  if (!app::same_drawing(removal->model, removal->items, s.document.model, s.document.items))
    return std::nullopt;
  // The present number of levels is also the index of the removed storey in the rebuilt model:
  // with two levels left, the third one has index 2.
  return gebaeude::storey_label(rebuilt->model, s.document.model.house->levels.size());
}

// Runs the ordinary undo command on the newest step without testing what kind of step it is;
// `last_removed_storey_label` answers that question.
void restore_removed_storey(app::EditorState& s, const app::WindowCalls& calls) {
  if (auto ok = check_building_change_allowed(s); !ok) return app::show_status_notice(s, ok.error().text, 1);
  journal::undo_redo_command(s, calls, false);
}

}  // namespace ortval::ebenen

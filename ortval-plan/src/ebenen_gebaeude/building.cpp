/*
 * Brings changes of the building's storeys into the editor. extend_building works on a clone of
 * the model, so a refusal on the way leaves the state as it was, while apply_storey_change takes
 * over a change that is already worked out. Both commit through app::commit_model_change and
 * adjust the wall height and other editor fields only after it has succeeded. The storey picker
 * functions at the end are thin callers that turn a failure into a status notice or skip a
 * needless switch.
 */
#include "ortval-plan/src/ebenen_gebaeude/building.hpp"

#include <algorithm>

#include "ortval-plan/src/app/detail_orders.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/gebaeude_modell/levels.hpp"
#include "ortval-plan/src/gebaeude_modell/house_rules.hpp"
#include "ortval-plan/src/gebaeude/names.hpp"

namespace ortval::ebenen {

// The first open piece of work decides the message, so with an order and a preview both open the
// user is told about the order first.
grundlage::Result<void> check_building_change_allowed(const app::EditorState& s) {
  using grundlage::fail;
  if (s.assistant_order) return fail("Zuerst den Grundrissauftrag abschließen.");
  if (s.canvas_edit_running)
    return fail("Im Grundriss zuerst die laufende Bearbeitung abschließen oder abbrechen.");
  if (s.pending_storey_inputs)
    return fail("Zuerst die Eingaben zu Höhe und Platte übernehmen oder zurücksetzen.");
  if (s.services_preview_open) return fail("Unter Technik zuerst die Vorschau übernehmen oder verwerfen.");
  return {};
}

void apply_storey_change(app::EditorState& s, StoreyChange change, bool with_detail_order) {
  if (!s.model.house) return;
  // The storey count is read here because the model is moved into the commit below.
  const std::size_t storeys = change.model.house ? change.model.house->levels.size() : 0;
  std::size_t order_storey = s.model.house->active;
  // With adjusted walls the detail order goes to the storey above the active one, capped at the
  // top: of three storeys, active 0 gives 1 and active 2 stays 2. The test for a count above zero
  // keeps `storeys - 1` from wrapping around.
  if (change.adjusted_walls > 0 && storeys > 0) order_storey = std::min<std::size_t>(order_storey + 1, storeys - 1);
  auto ok = app::commit_model_change(s, std::move(change.items), std::move(change.model), false);
  if (!ok) {
    app::show_status_notice(s, ok.error().text, 1);
    return;
  }
  const gebaeude::House& h = *s.model.house;
  s.default_wall_height = h.levels[h.active].clear;
  // Pending inputs are dropped only once the change stands; after a refused commit they are still
  // there to be corrected.
  s.pending_storey_inputs.reset();
  if (!with_detail_order)
    return app::show_status_notice(s, "Gebäudestand übernommen. Strg+Z nimmt die Änderung zurück.", 0);
  // The change is already committed here, so a failed order alters the notice and takes nothing
  // back.
  auto wall = app::request_slab_edge_detail(s, order_storey);
  if (!wall) return app::show_status_notice(s, "Änderung übernommen. KI-Auftrag offen. " + wall.error().text, 1);
  app::show_status_notice(s,
                          "Geändert. Die KI bearbeitet den Anschluss an Wand " + std::to_string(*wall) + " im " +
                              gebaeude::storey_label(s.model, order_storey) + ".",
                          0);
}

grundlage::Result<void> extend_building(app::EditorState& s, BuildingExtension mode) {
  if (auto ok = check_building_change_allowed(s); !ok) return ok;
  gebaeude::Model model = gebaeude::clone_model(s.model);
  if (!model.house) {
    auto house = build_house_from_items(s.items);
    if (!house) return std::unexpected(house.error());
    // A plate has a single build-up, so the walls' values can be taken over only when all of them
    // agree; each is compared with the first.
    if (!model.walls.empty()) {
      const detail::Spec& first = model.walls.begin()->second;
      for (const auto& [id, spec] : model.walls)
        if (spec.slab != first.slab || spec.screed != first.screed || spec.impact != first.impact ||
            spec.finish != first.finish)
          return grundlage::fail(
              "Bodenaufbauten der Wände unterscheiden sich. Zuerst eine gemeinsame Variante festlegen.");
      // Lengths are divided by 1000 for the plate. `top` takes the finish alone, `finish` the sum
      // of the layers: finish 15, screed 65 and impact 20 give 0.015 and 0.1.
      gebaeude::Plate& p = house->levels[0].plate;
      p.slab = first.slab / 1000.0;
      p.screed = first.screed / 1000.0;
      p.top = first.finish / 1000.0;
      p.finish = (first.finish + first.screed + first.impact) / 1000.0;
    }
    model.house = std::move(*house);
    if (!model.section) model.section = section_line_through_walls(s.items);
  }
  gebaeude::House& h = *model.house;
  if (mode != BuildingExtension::create_building) {
    // Copied before add_storey, because afterwards the last index names the new storey.
    Items kept = *gebaeude::storey_items_of(h, s.items, h.levels.size() - 1);
    bool copy = mode == BuildingExtension::copy_top_plan;
    if (auto ok = gebaeude::add_storey(h, s.items, copy); !ok) return ok;
    if (copy) {
      const Items& fresh = h.levels.back().plan->items;
      // Old and new elements are paired by position, which relies on the copied plan keeping the
      // order. If place 2 held id 7 and now holds 19, the type link and the wall or window values
      // of 7 are entered under 19 as well.
      for (std::size_t i = 0; i < std::min(fresh.size(), kept.size()); ++i) {
        std::uint32_t old_id = kept[i].id, new_id = fresh[i].id;
        if (auto link = model.types.links.find(old_id); link != model.types.links.end())
          model.types.links[new_id] = link->second;
        for (auto* specs : {&model.walls, &model.windows})
          if (auto spec = specs->find(old_id); spec != specs->end()) (*specs)[new_id] = spec->second;
      }
    }
  }
  if (auto ok = gebaeude::validate_house(h, s.items); !ok) return ok;
  if (auto ok = app::commit_model_change(s, s.items, std::move(model), false); !ok) return ok;
  // `h` refers into the clone that was handed to the commit, so the storeys are counted in the
  // state's model.
  std::size_t top = s.model.house->levels.size() - 1;
  app::set_active_storey(s, top);
  s.default_wall_height = s.model.house->levels[s.model.house->active].clear;
  s.view3d.camera.zoom = 1.15f;
  s.view3d.camera.zoom_set = true;
  s.views.detail_orders_view = false;
  return {};
}

std::string storey_picker_caption(const app::EditorState& s) {
  if (!s.model.house) return "Gebäude anlegen";
  return gebaeude::storey_label_for_messages(*s.model.house, s.model.house->active);
}

void storey_picker_create_building(app::EditorState& s) {
  if (auto ok = extend_building(s, BuildingExtension::create_building); !ok)
    app::show_status_notice(s, ok.error().text, 1);
}

void storey_picker_choose(app::EditorState& s, std::size_t storey) {
  if (s.model.house && storey != s.model.house->active) app::set_active_storey(s, storey);
}

}  // namespace ortval::ebenen

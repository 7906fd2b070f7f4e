/*
 * Sets up a ready example project with a filled plan book and opens it in its window. The order
 * matters: the house is loaded first, then the section line and the sheets are put into its model,
 * and only then is the model cloned as the saved baseline. The sheets point to storeys and items
 * through identity tokens read from that very model, so they have to be built after the reset and
 * cannot be carried over to another project.
 */
#include "ortval-plan/src/programm/kontrolle/beispiel/plan_book.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/services.hpp"
#include "ortval-plan/src/modell/raeume/raumbuch/room_book.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::kontrolle {
namespace {

using planbuch::Source;
using planbuch::View;

// The storey number goes into the view only as its identity token, while `source` carries its own
// number; the callers pass matching ones, as plan_of(1) with storey 1.
View storey_view(const projekt::Book& model, Source source, std::uint64_t storey, float x, float y,
                 std::uint32_t scale) {
  return View{
      source, identitaet::identity_token_u64(model.identities, "storey", storey), x, y, scale, 0.25f, {}};
}

// `kind`: 0 sill, 2 head, 3 base, 4 slab edge; each view's junction exists at its item, so the book issues.
View detail_view(const projekt::Book& model, std::uint32_t item, std::uint64_t kind, float x, float y,
                 std::uint32_t scale) {
  // The item number is used twice, in the source and for the token, so both name the same item.
  // Item 18 with `kind` 2 is the head of item 18.
  return View{Source::detail_of(item, kind),
              identitaet::identity_token_u32(model.identities, "item", item),
              x,
              y,
              scale,
              0.25f,
              {}};
}

// One sheet of the example plan book, at index "A".
planbuch::Sheet new_sample_sheet(std::string nr, std::string name, std::uint64_t format,
                                 std::vector<View> views) {
  return planbuch::Sheet{std::move(nr), std::move(name), "A", format, std::move(views)};
}

}  // namespace

// The example house as a fresh start: the default tool with no step under way, item 21 in the inspector,
// the nodes of its lights and air outlets and the default room book.
grundlage::Result<void> reset_to_example_house(app::EditorState& s, const app::WindowCalls& calls) {
  // A failed load returns at once, before the tool, the inspector, the nodes or the room book are
  // touched here.
  if (auto ok = app::load_example_house(s); !ok) return ok;
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.project_view.plan_interaction = {};
  const auto it = std::find_if(
      s.document.items.begin(), s.document.items.end(), [](const app::Item& i) { return i.id == 21; });
  // Without an item 21 the inspector is left empty, so it cannot show an element from the project
  // that was open before.
  s.project_view.inspected = it == s.document.items.end() ? app::Inspector{} : app::Inspector{21, *it};
  // Nodes and room book are worked out from the loaded model and items, so both steps have to
  // follow the load.
  s.document.model.tech.nodes = gebaeude::default_service_nodes(s.document.model, s.document.items);
  fill_default_room_book(s.document.model, s.document.items);
  return {};
}

planbuch::Sheets example_plan_book_sheets(const projekt::Book& model) {
  planbuch::Sheets book;
  // Each view gives its place on the sheet and its scale after the source: the ground floor plan
  // stands at 18, 29 with scale 50, the section beside it at 330, 34 with scale 100. Item 42
  // appears on two sheets with the same detail kind.
  book.pages = {
      new_sample_sheet("A-01",
                       "Grundriss und Schnitt",
                       1,
                       {storey_view(model, Source::plan_of(0), 0, 18, 29, 50),
                        storey_view(model, Source::section_of(0), 0, 330, 34, 100)}),
      new_sample_sheet(
          "A-02",
          "Hof und Obergeschoss",
          1,
          {storey_view(model, Source::plan_of(1), 1, 18, 29, 100), detail_view(model, 42, 4, 330, 34, 10)}),
      new_sample_sheet("D-01",
                       "Fenster am Hof",
                       1,
                       {detail_view(model, 18, 0, 18, 29, 5), detail_view(model, 18, 2, 300, 29, 5)}),
      new_sample_sheet("D-02",
                       "Sockel und Deckenrand",
                       0,
                       {detail_view(model, 6, 3, 18, 29, 10), detail_view(model, 42, 4, 210, 29, 10)}),
  };
  return book;
}

void open_example_plan_book(app::EditorState& s, studio::ShellParts shell) {
  // The reset keeps an open proposal's project: its plan book must not be replaced and marked saved.
  if (s.project_view.open_proposal)
    return app::show_status_notice(s, "Zuerst die Planvorschau abschließen.", 1);
  // The section line and the sheets below are only set on a loaded house; a failed reset ends here
  // with its text in the status line.
  if (auto reset = reset_to_example_house(s, shell.window_calls()); !reset)
    return app::show_status_notice(s, reset.error().text, 1);
  s.document.model.section = gebaeude::Axis{{-1.0, 1.4}, {13.0, 1.4}};
  // Has to follow the reset, since the tokens in the views are looked up in the model as it is
  // now.
  s.document.model.sheets = example_plan_book_sheets(s.document.model);
  // Cloned after the section line and the sheets are in place, so that neither counts as a change
  // against the baseline. Taken earlier, the example would differ from its saved state as soon as
  // it opened.
  s.document.baseline_model = gebaeude::clone_model(s.document.model);
  // If the window cannot be opened, the example project stays set up and only a notice appears.
  if (!shell.open_window(s, "plan_book"))
    app::show_status_notice(s, studio::missing_window_text("Planbuch"), 1);
}

}  // namespace ortval::kontrolle

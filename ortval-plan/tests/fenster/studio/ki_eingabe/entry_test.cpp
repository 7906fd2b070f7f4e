// The order field's entry: the guards in their order, and each text reaching the feature that takes it
// (the windows above the entry through their installed opener), or the local-model refusal when it becomes
// a plan order.
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/text/utf8.hpp"

#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

// Doubles as a marker: the loop in the table test compares a row's expected notice with this text
// to tell which rows depend on the local model being absent.
const std::string no_model = "Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.";

// Four walls of a 10 m square, a door and a window in wall 1.
app::EditorState small_plan() {
  // The cases pick items by number: 1 and 2 are walls, 5 is the door and 6 the window. Renumbering
  // here silently changes what the rows below select.
  app::EditorState s;
  s.document.items = fixtures::four_walls(1, 10);
  s.document.items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
  s.document.items.push_back(fixtures::window(6, {5, 0}, {6.5, 0}, 1));
  s.document.saved_items = s.document.items;
  s.document.model.meta.uid = "O-1-2";
  return s;
}

// Sets the selected id and the copy of the item together, as both belong to a selection. The id
// must exist in the plan, since the search result is dereferenced without a check.
void select(app::EditorState& s, std::uint32_t id) {
  s.project_view.selection.item = id;
  s.project_view.selection.copy = *std::find_if(
      s.document.items.begin(), s.document.items.end(), [&](const auto& i) { return i.id == id; });
}

// Where a text may end up. `notice` expects a status notice, while `nothing` stands for the guards
// that return without saying anything; the other four name the feature that takes the text.
enum class Goes { notice, nothing, opening_dialog, transform_window, proposal, window };

// One row of the table. The trailing members have defaults so that short rows can stop early; a
// row that names a window has to spell out the empty notice and kind 1 before it.
struct Case {
  const char* name;
  std::function<void(app::EditorState&)> setup;
  std::string text;
  Goes goes;
  std::string notice = {};
  // The guard rows for an open selection, a preview or a running job pass 0 here; the other
  // notices keep 1.
  int kind = 1;
  std::string window = {};  // with Goes::window
};

// What the installed opener was asked for.
std::vector<std::pair<std::string, std::string>> opened;
// Has no captures, so it records into the shared list above, which a test must clear before it
// submits. Both views are copied into strings there, so the record does not depend on the caller's
// text living on.
bool record_opening(app::EditorState&, std::string_view window, std::string_view order) {
  opened.emplace_back(window, order);
  return true;
}

TEST(OrderEntry, GuardsAndTargetsInTheirOrder) {
  ::unsetenv("ORTVAL_LLM_PORT");
  // Read after the variable is removed, so a port set in the environment cannot decide the result.
  // The answer is used further down to skip rows.
  const bool model_usable = lokal::read_local_model_port();
  auto none = [](app::EditorState&) {};
  const Case cases[] = {
      {"selection window open",
       [](app::EditorState& s) { s.project_view.plan_interaction.window.emplace(); },
       "Fenster breiter",
       Goes::notice,
       "Bitte zuerst die aktuelle Auswahl oder Vorschau abschließen.",
       0},
      {"group preview",
       [](app::EditorState& s) { s.project_view.group_move.preview_pending = true; },
       "x",
       Goes::notice,
       "Bitte zuerst die aktuelle Auswahl oder Vorschau abschließen.",
       0},
      {"detail job",
       [](app::EditorState& s) { s.session.jobs.detail_order_running = true; },
       "Tür breite 90 cm",
       Goes::notice,
       "Die Detail-KI rechnet noch. Von Hand kannst du weiterzeichnen.",
       0},
      {"order pending",
       [](app::EditorState& s) { s.project_view.assistant_order.emplace(); },
       "Zeichne eine Wand",
       Goes::nothing},
      {"proposal open",
       [](app::EditorState& s) { s.project_view.open_proposal.emplace(); },
       "Zeichne eine Wand",
       Goes::nothing},
      {"only spaces", none, " \t  ", Goes::notice, "Beschreibe, was am Plan geändert werden soll."},
      {"door measure", [](app::EditorState& s) { select(s, 5); }, "Tür breite 90 cm", Goes::opening_dialog},
      {"measure on a wall",
       [](app::EditorState& s) { select(s, 1); },
       "Tür breite 90 cm",
       Goes::notice,
       no_model},
      {"measure with a group",
       [](app::EditorState& s) {
         // Same door and same text as the "door measure" row; the added group alone keeps the
         // opening dialog from taking the order.
         select(s, 5);
         s.project_view.plan_interaction.selected = {1, 5};
       },
       "Tür breite 90 cm",
       Goes::notice,
       no_model},
      {"turn the selection",
       [](app::EditorState& s) { select(s, 1); },
       "drehe um 15 grad",
       Goes::transform_window},
      {"turn the group",
       [](app::EditorState& s) {
         // No single item is selected here: a group by itself is enough for the transform window.
         s.project_view.plan_interaction.selected = {1, 2};
       },
       "drehe um 15 grad",
       Goes::transform_window},
      {"turn without selection", none, "drehe um 15 grad", Goes::notice, no_model},
      {"camera is no transform",
       [](app::EditorState& s) { select(s, 1); },
       "drehe die Kamera",
       Goes::notice,
       no_model},
      {"direct move",
       [](app::EditorState& s) { select(s, 6); },
       "  Verschiebe dieses Fenster um 12,5 cm nach rechts.",
       Goes::proposal},
      {"direct move with a group goes to the model",
       [](app::EditorState& s) {
         // The group holds just the selected window itself, and that already keeps the direct move
         // from taking the text. What counts is that a group exists, not that it has several
         // members.
         select(s, 6);
         s.project_view.plan_interaction.selected = {6};
       },
       "Verschiebe dieses Fenster um 12,5 cm nach rechts.",
       Goes::notice,
       no_model},
      {"grading", none, " Planum auf 129,15 m mit X 1,5 % und Y 0 % ", Goes::window, "", 1, "earthworks"},
      {"grading with a group",
       [](app::EditorState& s) {
         // Without the group a text starting with the same words opens "earthworks" in the row
         // above; with it the order falls through to the model.
         s.project_view.plan_interaction.selected = {1, 2};
       },
       "Planum auf 129,15 m",
       Goes::notice,
       no_model},
      {"no grading phrase", none, "planumfläche", Goes::notice, no_model},
      {"profile body", none, "extrusion 2 m", Goes::window, "", 1, "profile_body"},
      {"profile sketch", none, "Rechteck 4 x 3 ab x 2", Goes::window, "", 1, "profile_sketch"},
      {"no sketch without its place", none, "rechteck 4 x 3", Goes::notice, no_model},
      {"opening move", none, "Tür 3, Fenster 5 um 20 cm versetzen", Goes::window, "", 1, "opening_shift"},
      {"body link before the transform",
       [](app::EditorState& s) {
         // Selection and group are both set, so a transform would have all it needs. The row fixes
         // that the body link is asked earlier. Its text also has the typographic minus in "−80
         // mm".
         select(s, 1);
         s.project_view.plan_interaction.selected = {1, 2};
       },
       "Schacht abziehen, X 240 mm, Y −80 mm, Z 0 mm",
       Goes::window,
       "",
       1,
       "body_link"},
      {"link word that does not parse", none, "Aussparung im Schacht", Goes::notice, no_model},
      {"direct refusal",
       none,
       "verschiebe um 1 m nach rechts",
       Goes::notice,
       "Bitte zuerst ein Objekt auswählen. / Seleziona un oggetto."},
  };
  // The account callback is left at its default, so a text no feature takes goes to the local
  // model.
  const OrderEntryOptions with_opener{.open_window = record_opening};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a usable local model these texts would not end in the refusal, so the rows cannot be
    // checked there. Rows with another expected notice still run.
    if (c.notice == no_model && model_usable) continue;
    opened.clear();
    // A fresh plan and fresh slots per row, so a window or notice left by one case cannot satisfy
    // the next.
    app::EditorState s = small_plan();
    std::optional<std::shared_ptr<greifen::OpeningEdit>> opening_edit;  // the shell's slots
    std::optional<std::shared_ptr<umformen::TransformWindowState>> transform_window;
    c.setup(s);
    s.project_view.assistant_fields.floor_plan_order = c.text;
    // Taken after the setup, so that a difference can come from the submit alone.
    const app::Items before = s.document.items;
    submit_selection_order(s, app::WindowCalls{}, opening_edit, transform_window, with_opener);
    // The field keeps the text as typed, surrounding blanks included; trimming affects what is
    // handed on.
    EXPECT_EQ(s.project_view.assistant_fields.floor_plan_order, c.text);
    // Holds for the direct move too: its result is a proposal, and the storey stays as it was.
    EXPECT_EQ(s.document.items, before);
    // Checked in both directions: a row that reaches a feature must also leave no notice behind.
    EXPECT_EQ(s.project_view.status_notice.has_value(), c.goes == Goes::notice)
        << (s.project_view.status_notice ? s.project_view.status_notice->text : "");
    // The second condition protects the dereference, because a failed EXPECT above does not end
    // the row.
    if (c.goes == Goes::notice && s.project_view.status_notice) {
      EXPECT_EQ(s.project_view.status_notice->text, c.notice);
      EXPECT_EQ(s.project_view.status_notice->kind, c.kind);
    }
    // Two layers to test: the slot may be unset, or set with an empty pointer. Just a filled one
    // counts as opened.
    EXPECT_EQ(opening_edit && *opening_edit, c.goes == Goes::opening_dialog);
    EXPECT_EQ(transform_window && *transform_window, c.goes == Goes::transform_window);
    // Rows ending in `nothing` are left out, since one of them starts with a proposal of its own.
    // Comparing with a std::string compares the characters, not the pointers.
    if (c.goes != Goes::nothing && c.name != std::string("proposal open")) {
      EXPECT_EQ(s.project_view.open_proposal.has_value(), c.goes == Goes::proposal);
    }
    // The "order pending" row places an order itself and is exempt; elsewhere a refused or
    // diverted text must leave none waiting.
    if (c.goes != Goes::nothing) {
      EXPECT_FALSE(s.project_view.assistant_order);
    }
    if (c.goes == Goes::window) {
      // The opener is called once, with the trimmed text: " Planum auf … " arrives without its
      // outer blanks.
      EXPECT_EQ(opened,
                (std::vector<std::pair<std::string, std::string>>{
                    {c.window, std::string(grundlage::text::trim_white_space(c.text))}}));
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
}

// An order of more than 8000 bytes is never read as moving several openings.
TEST(OrderEntry, ALongTextIsNoOpeningMove) {
  const OrderEntryOptions with_opener{.open_window = record_opening};
  opened.clear();
  app::EditorState s = small_plan();
  std::string text = "Tür 3, Fenster 5 um 20 cm versetzen";
  // Padding to 8001 bytes and the dot make 8002. The dot has to come last: trailing blanks alone
  // would be trimmed away and leave the short text. size() counts bytes, so the two-byte "ü" does
  // not disturb the sum.
  s.project_view.assistant_fields.floor_plan_order = text + std::string(8001 - text.size(), ' ') + ".";
  std::optional<std::shared_ptr<greifen::OpeningEdit>> opening_edit;
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform_window;
  submit_selection_order(s, app::WindowCalls{}, opening_edit, transform_window, with_opener);
  EXPECT_TRUE(opened.empty());
  // The counter-check on the same state: the unpadded text does open the window, so the length
  // made the difference.
  s.project_view.assistant_fields.floor_plan_order = text;
  submit_selection_order(s, app::WindowCalls{}, opening_edit, transform_window, with_opener);
  EXPECT_EQ(opened.size(), 1u);
}

TEST(OrderEntry, TheOpeningOrderCarriesTheText) {
  app::EditorState s = small_plan();
  select(s, 5);
  s.project_view.assistant_fields.floor_plan_order = " Tür breite 90 cm ";
  std::optional<std::shared_ptr<greifen::OpeningEdit>> opening_edit;
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform_window;
  // Called without options, so the opening dialog needs neither an installed opener nor an
  // account.
  submit_selection_order(s, app::WindowCalls{}, opening_edit, transform_window);
  // ASSERT, because the lines below dereference both layers.
  ASSERT_TRUE(opening_edit && *opening_edit);
  EXPECT_EQ((*opening_edit)->order_text, "Tür breite 90 cm");
  EXPECT_TRUE((*opening_edit)->order_mode);
  EXPECT_TRUE(s.project_view.dialogs.opening_open);
}

// With the outside account chosen, the feature orders still come first; only a plan order goes to the
// account, whose refusal is a warning.
TEST(OrderEntry, TheAccountTakesOnlyPlanOrders) {
  std::vector<std::string> sent;
  OrderEntryOptions options;
  // A returned text is a refusal, which the entry shows as its notice. The lambda writes to `sent`
  // by reference, so that list has to outlive the options.
  options.account_order = [&](std::string_view text) -> std::optional<std::string> {
    sent.emplace_back(text);
    return "Bitte zuerst das Modell in „KI und Konto“ prüfen.";
  };
  std::optional<std::shared_ptr<greifen::OpeningEdit>> opening_edit;
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform_window;
  app::EditorState s = small_plan();
  select(s, 5);
  s.project_view.assistant_fields.floor_plan_order = "Tür breite 90 cm";
  submit_selection_order(s, app::WindowCalls{}, opening_edit, transform_window, options);
  EXPECT_TRUE(opening_edit && *opening_edit);
  // The account was offered nothing, although its callback was installed: the door measure was
  // taken before.
  EXPECT_TRUE(sent.empty());

  // A second plan without a selection, so no feature claims the text and it reaches the account
  // trimmed.
  app::EditorState plain = small_plan();
  plain.project_view.assistant_fields.floor_plan_order = "  Ein Fenster in die Nordwand  ";
  submit_selection_order(plain, app::WindowCalls{}, opening_edit, transform_window, options);
  EXPECT_EQ(sent, std::vector<std::string>{"Ein Fenster in die Nordwand"});
  ASSERT_TRUE(plain.project_view.status_notice);
  EXPECT_EQ(plain.project_view.status_notice->text, "Bitte zuerst das Modell in „KI und Konto“ prüfen.");
  EXPECT_EQ(plain.project_view.status_notice->kind, 1);
  // A refused account order does not fall back to the local model's queue.
  EXPECT_FALSE(plain.project_view.assistant_order);
}

}  // namespace
}  // namespace ortval::studio

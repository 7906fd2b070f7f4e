// The type panel with a wall-build-up order: saving refuses an order whose wall changed meanwhile, saving
// records one undoable step with the provenance note, closing selects the order's wall again, the order's
// header names it, and the section "Auftrag und Änderungen" shows the order, the proposal's changes and the
// corrections. The
// order's commands: their refusals, and a save that removes the prepared draft.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/order.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/identitaet/erneuerung/renewal.hpp"
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

struct Editor {
  app::EditorState s;
  // With `tokens` the project has its identifier and every storey and wall its identity token.
  explicit Editor(bool tokens = false) {
    auto f = fixtures::house_of(1, 0);
    if (tokens) {
      f.model.meta.uid = "ORTVAL-TYPEN";
      app::update_identity_tokens({}, projekt::Book{}, f.working, f.model);
    }
    app::install_project(s, f.working, f.model, "Test");
  }
  // Wall 1's detail with 60 mm more insulation, opened as a type order.
  void open_order() {
    detail::DetailDraft d =
        detail::make_detail_draft(s.document.model, *gebaeude::wall_figures(s.document.items, 1));
    d.current.insulation += 60;
    auto draft = typen::entwurf::type_draft_from_detail(d, s.document.items, s.document.model);
    ASSERT_TRUE(draft) << draft.error().text;
    s.project_view.type_draft = std::make_shared<typen::entwurf::TypeDraft>(std::move(*draft));
  }
};

TEST(TypeOrderPanel, SavingChecksTheOrderFirstAndRecordsOneStep) {
  Editor e;
  e.open_order();
  const projekt::Book before = gebaeude::clone_model(e.s.document.model);
  e.s.document.items[0].height = 2.6;  // the wall changed after the order was made
  (*e.s.project_view.type_draft)->start_items = e.s.document.items;
  EXPECT_FALSE(typen::fenster::save_type_draft(e.s, {}));
  EXPECT_EQ((*e.s.project_view.type_draft)->message,
            "Der Auftrag oder der Bezug zur Ausgangswand hat sich geändert. Zum Detail zurückkehren.");
  EXPECT_TRUE(gebaeude::models_equal(e.s.document.model, before));

  Editor ok;
  ok.open_order();
  ASSERT_TRUE(typen::fenster::save_type_draft(ok.s, {})) << *(*ok.s.project_view.type_draft)->message;
  ASSERT_EQ(ok.s.document.model.history.size(), 1u);
  EXPECT_EQ(ok.s.document.model.history[0].changes.front().rfind("Gemeinsamer Aufbau · ", 0), 0u);
  EXPECT_FALSE((*ok.s.project_view.type_draft)->order)
      << "the panel reopens on the saved type without the order";
  journal::undo_redo_command(ok.s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(ok.s.document.model.history.empty());
}

TEST(TypeOrderPanel, ClosingSelectsTheOrdersWallAgain) {
  Editor e;
  e.s.project_view.selection.item = 3;
  e.open_order();
  typen::fenster::close_type_draft(e.s, app::WindowCalls{});
  EXPECT_FALSE(e.s.project_view.type_draft && *e.s.project_view.type_draft);
  EXPECT_EQ(e.s.project_view.selection.item, 1u);

  Editor plain;
  plain.s.project_view.selection.item = 3;
  typen::fenster::open_type_panel(plain.s, gebaeude::Kind::wall);
  typen::fenster::close_type_draft(plain.s, app::WindowCalls{});
  EXPECT_FALSE(plain.s.project_view.type_draft && *plain.s.project_view.type_draft);
  EXPECT_EQ(plain.s.project_view.selection.item, 3u) << "a draft without an order selects nothing";
}

// Presses one of the panel window's buttons by its label, then draws two more frames.
void press(plattform::testing::HeadlessWindow& gui, app::EditorState& s, const char* label) {
  const auto frame = [&] { gui.bare([&] { typen::fenster::show_type_window(s, app::WindowCalls{}, {}); }); };
  frame();
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::string_view(w->Name) == "Bauteiltypen###bauteiltypen") ImGui::ActivateItem(w->GetID(label));
  frame();
  frame();
}

// The action row: with a detail order its first button leads back to the detail and there is nothing to
// reload; without one it reads "Abbrechen" beside "Stand neu laden".
TEST(TypeOrderPanel, ActionRowFollowsTheOrder) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  Editor e;
  e.s.project_view.selection.item = 3;
  e.open_order();
  const auto* draft = e.s.project_view.type_draft->get();
  press(gui, e.s, "Stand neu laden");
  ASSERT_TRUE(e.s.project_view.type_draft && *e.s.project_view.type_draft);
  EXPECT_EQ(e.s.project_view.type_draft->get(), draft) << "no reload while the order is open";
  press(gui, e.s, "Abbrechen");
  ASSERT_TRUE(e.s.project_view.type_draft && *e.s.project_view.type_draft);
  press(gui, e.s, "Zum Detail");
  EXPECT_FALSE(e.s.project_view.type_draft && *e.s.project_view.type_draft);
  EXPECT_EQ(e.s.project_view.selection.item, 1u);

  Editor plain;
  typen::fenster::open_type_panel(plain.s, gebaeude::Kind::wall);
  const auto* opened = plain.s.project_view.type_draft->get();
  press(gui, plain.s, "Stand neu laden");
  ASSERT_TRUE(plain.s.project_view.type_draft && *plain.s.project_view.type_draft);
  EXPECT_NE(plain.s.project_view.type_draft->get(), opened) << "reloaded from the stored state";
  press(gui, plain.s, "Abbrechen");
  EXPECT_FALSE(plain.s.project_view.type_draft && *plain.s.project_view.type_draft);
}

// What the panel shows in the next frame, after `before` acted on its items. The panel is drawn into the
// host window, whose end would close the log of a window of its own.
std::string panel_texts(plattform::testing::HeadlessWindow& gui, app::EditorState& s,
                        const std::function<void()>& before = {}) {
  std::optional<typen::fenster::KindSwitch> request;
  const auto panel = [&] { typen::fenster::show_type_panel(ImGui::GetContentRegionAvail().x, s, request); };
  gui.frame(panel);
  if (before) before();
  std::string shown;
  gui.frame([&] {
    ImGui::LogToBuffer();
    panel();
    shown = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
  });
  return shown;
}

// Over the form the order's title, the wall's build-up before and after and the order's text; the user
// opens "Auftrag und Änderungen": the order's text and the model's message, the proposal's changes against
// the wall before the order, and the corrections only where the type's build-up left the proposal, whether
// it was corrected in the detail or in the type's own build-up.
TEST(TypeOrderPanel, OrderHeaderAndSectionShowTheProposalAndItsCorrections) {
  struct Case {
    const char* name;
    bool ai, edited;
    float proposed, corrected_in_detail, corrected_in_type;  // insulation added to the wall's, mm
    const char* title;
    bool corrections;
  } cases[] = {
      {"accepted proposal", true, false, 60, 60, 60, "KI-Vorschlag · W-01", false},
      {"corrected in the detail", true, true, 60, 80, 80, "KI-Vorschlag · W-01 · korrigiert", true},
      {"corrected in the detail and back", true, true, 60, 60, 60, "KI-Vorschlag · W-01 · korrigiert", false},
      {"corrected in the type", false, false, 60, 60, 40, "Manueller Entwurf · W-01 · korrigiert", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plattform::testing::HeadlessWindow gui({1280, 800});
    Editor e;
    detail::DetailDraft d =
        detail::make_detail_draft(e.s.document.model, *gebaeude::wall_figures(e.s.document.items, 1));
    const float before = d.base.insulation;
    const float total = d.base.inside + d.base.outside + d.base.core + d.base.insulation;
    ASSERT_EQ(before, std::round(before));
    ASSERT_EQ(total, std::round(total));
    d.request = "Dämmung auf WLS 035 umstellen";
    d.reason = "Mehr Dämmung senkt den U-Wert.";
    d.ai = c.ai;
    d.edited = c.edited;
    d.current.insulation = before + c.proposed;
    if (c.ai) d.suggested = d.current;
    d.current.insulation = before + c.corrected_in_detail;
    auto draft = typen::entwurf::type_draft_from_detail(d, e.s.document.items, e.s.document.model);
    ASSERT_TRUE(draft) << draft.error().text;
    draft->definition.assembly->insulation = before + c.corrected_in_type;
    e.s.project_view.type_draft = std::make_shared<typen::entwurf::TypeDraft>(std::move(*draft));

    const auto mm = [](float v) { return std::to_string(int(v)); };
    const std::string closed = panel_texts(gui, e.s);
    const std::size_t title = closed.find(c.title),
                      build_ups = closed.find("Mauerwerk · " + mm(total) + " mm → Mauerwerk · " +
                                              mm(total + c.corrected_in_type) + " mm"),
                      asked = closed.find(d.request);
    ASSERT_NE(title, std::string::npos) << closed;
    EXPECT_EQ(closed.find(std::string(c.title) + " · korrigiert"), std::string::npos) << closed;
    EXPECT_LT(title, build_ups) << closed;
    EXPECT_LT(build_ups, asked) << closed;
    EXPECT_LT(asked, std::min(closed.find("Typ anlegen"), closed.find("Typ bearbeiten"))) << closed;
    EXPECT_EQ(closed.find(d.reason), std::string::npos) << "the section starts closed";

    const std::string proposal_line = "Dämmung   " + mm(before) + " → " + mm(before + c.proposed) + " mm";
    const std::string shown = panel_texts(gui, e.s, [] {
      for (ImGuiWindow* w : GImGui->Windows)
        if (std::string_view(w->Name).find("##typform") != std::string_view::npos)
          ImGui::ActivateItem(w->GetID("Auftrag und Änderungen"));
    });
    const auto message = shown.find(d.reason), order = shown.rfind(d.request, message),
               change = shown.find(proposal_line), heading = shown.find("Korrekturen am Vorschlag");
    ASSERT_NE(message, std::string::npos) << shown;
    EXPECT_LT(shown.find(d.request), order) << "the order's text again, inside the section";
    EXPECT_LT(message, change);
    ASSERT_NE(change, std::string::npos) << shown;
    EXPECT_LT(change, std::min(shown.find("Typ anlegen"), shown.find("Typ bearbeiten")))
        << "the section stands above the form";
    EXPECT_EQ(heading != std::string::npos, c.corrections) << shown;
    if (c.corrections) {
      EXPECT_NE(shown.find(
                    "Dämmung   " + mm(before + c.corrected_in_type) + " → " + mm(before + c.proposed) + " mm",
                    heading),
                std::string::npos)
          << shown;
    }
  }
}

TEST(WallTypeOrderCommands, StartRefusalsAndSaveFromThePreparedDraft) {
  using typen::fenster::PreparedDrafts;
  Editor e;
  detail::DetailDraft d =
      detail::make_detail_draft(e.s.document.model, *gebaeude::wall_figures(e.s.document.items, 1));
  d.current.insulation += 60;
  PreparedDrafts prepared;
  EXPECT_EQ(typen::fenster::start_wall_type_order(e.s, prepared, 1).error().text, "Das Wanddetail fehlt.");
  prepared[1] = d;
  e.s.project_view.detail_orders.in_work.insert(1);
  EXPECT_EQ(typen::fenster::start_wall_type_order(e.s, prepared, 1).error().text,
            "Die Detailbearbeitung läuft noch.");
  e.s.project_view.detail_orders.in_work.clear();
  e.s.project_view.assistant_order.emplace();
  EXPECT_EQ(typen::fenster::start_wall_type_order(e.s, prepared, 1).error().text,
            "Den Grundrissauftrag zuerst abschließen.");
  e.s.project_view.assistant_order.reset();
  EXPECT_FALSE(e.s.project_view.type_draft && *e.s.project_view.type_draft) << "refusals open nothing";

  ASSERT_TRUE(typen::fenster::start_wall_type_order(e.s, prepared, 1));
  ASSERT_TRUE(e.s.project_view.type_draft && *e.s.project_view.type_draft &&
              (*e.s.project_view.type_draft)->order);
  const projekt::Book before = gebaeude::clone_model(e.s.document.model);
  auto applied =
      typen::entwurf::apply_type_edit(**e.s.project_view.type_draft, e.s.document.items, e.s.document.model);
  ASSERT_TRUE(applied) << applied.error().text;

  // The prepared draft was replaced meanwhile, a floor-plan order runs, or the wall's detail order is
  // queued or running: each refuses and changes nothing.
  PreparedDrafts replaced = prepared;
  replaced[1].current.insulation += 10;
  const char* changed =
      "Der Auftrag oder der Bezug zur Ausgangswand hat sich geändert. Zum Detail zurückkehren.";
  EXPECT_EQ(typen::fenster::commit_type_editor_change(e.s, replaced, *applied, false).error().text, changed);
  EXPECT_EQ(typen::fenster::commit_type_editor_change(e.s, prepared, *applied, true).error().text, changed);
  e.s.project_view.assistant_order.emplace();
  EXPECT_EQ(typen::fenster::commit_type_editor_change(e.s, prepared, *applied, false).error().text, changed);
  e.s.project_view.assistant_order.reset();
  e.s.project_view.detail_orders.queue.push_back(1);
  EXPECT_EQ(typen::fenster::commit_type_editor_change(e.s, prepared, *applied, false).error().text, changed);
  e.s.project_view.detail_orders.queue.clear();
  EXPECT_TRUE(gebaeude::models_equal(e.s.document.model, before));
  EXPECT_TRUE(e.s.project_view.type_draft && *e.s.project_view.type_draft);
  EXPECT_TRUE(prepared.contains(1));

  ASSERT_TRUE(typen::fenster::commit_type_editor_change(e.s, prepared, std::move(*applied), false));
  EXPECT_FALSE(prepared.contains(1));
  EXPECT_FALSE(e.s.project_view.type_draft && *e.s.project_view.type_draft);
  EXPECT_EQ(e.s.document.model.history.size(), 1u);
  journal::undo_redo_command(e.s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(gebaeude::models_equal(e.s.document.model, before)) << "one undoable step";
}

gebaeude::Item item(const gebaeude::Items& items, std::uint32_t id) {
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& it) { return it.id == id; });
  return found == items.end() ? gebaeude::Item{} : *found;
}

// A type change is committed as every edit is: a binding it would break refuses it with the binding's
// message and nothing changes; a binding it can keep moves the wall so that the bound face stays, and the
// walls keep their identity tokens. So for the panel's save and for the order's commit alike.
TEST(TypeOrderPanel, ATypeChangeKeepsTheBindingsAndTheTokens) {
  using bindungen::AnchorFeature;
  struct Case {
    const char* name;
    bool from_prepared_draft;
    AnchorFeature from;   // on wall 3 for the kept distance, on wall 1 itself for its fixed thickness
    const char* refusal;  // none: committed
  } cases[] = {
      {"panel, wall 1's thickness fixed",
       false,
       AnchorFeature::minus,
       "B01 · #1 → #1 · Die Wandstärke im Bauteil ändern oder das Maß mitlaufen lassen."},
      {"order, wall 1's thickness fixed",
       true,
       AnchorFeature::minus,
       "B01 · #1 → #1 · Die Wandstärke im Bauteil ändern oder das Maß mitlaufen lassen."},
      {"panel, wall 1's face held from wall 3", false, AnchorFeature::axis, nullptr},
      {"order, wall 1's face held from wall 3", true, AnchorFeature::axis, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(true);
    // Fixed, shown by dimension 50: to wall 1's inner face from its outer face or from wall 3's axis.
    const auto anchor = [&](std::uint32_t id, AnchorFeature feature) {
      return bindungen::Anchor{id,
                               identitaet::identity_token_u32(e.s.document.model.identities, "item", id),
                               gebaeude::Kind::wall,
                               0,
                               feature};
    };
    bindungen::Link link{1,
                         anchor(c.from == AnchorFeature::axis ? 3 : 1, c.from),
                         anchor(1, AnchorFeature::plus),
                         bindungen::BindingMode::fixed,
                         0,
                         0,
                         50,
                         std::nullopt};
    link.distance = bindungen::measure_binding(link, e.s.document.items)->s;
    projekt::Book bound = gebaeude::clone_model(e.s.document.model);
    bound.constraints.push_back(link);
    ASSERT_TRUE(app::commit_model_change(e.s, e.s.document.items, std::move(bound), false));
    const projekt::Book before = gebaeude::clone_model(e.s.document.model);
    const gebaeude::Items items_before = e.s.document.items;
    ASSERT_EQ(before.identities.count("item/1"), 1u);

    typen::fenster::PreparedDrafts prepared;
    grundlage::Result<void> saved;
    if (c.from_prepared_draft) {
      detail::DetailDraft d =
          detail::make_detail_draft(e.s.document.model, *gebaeude::wall_figures(e.s.document.items, 1));
      d.current.insulation += 60;
      prepared[1] = d;
      ASSERT_TRUE(typen::fenster::start_wall_type_order(e.s, prepared, 1));
      auto applied = typen::entwurf::apply_type_edit(
          **e.s.project_view.type_draft, e.s.document.items, e.s.document.model);
      ASSERT_TRUE(applied) << applied.error().text;
      saved = typen::fenster::commit_type_editor_change(e.s, prepared, std::move(*applied), false);
    } else {
      e.open_order();
      if (!typen::fenster::save_type_draft(e.s, {}))
        saved = grundlage::fail(*(*e.s.project_view.type_draft)->message);
    }

    if (c.refusal) {
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.error().text, c.refusal);
      EXPECT_TRUE(gebaeude::models_equal(e.s.document.model, before));
      EXPECT_EQ(e.s.document.items, items_before);
      EXPECT_TRUE(e.s.project_view.type_draft && *e.s.project_view.type_draft) << "the draft stays open";
      if (c.from_prepared_draft) EXPECT_TRUE(prepared.contains(1));
      continue;
    }
    ASSERT_TRUE(saved) << saved.error().text;
    const gebaeude::Item wall = item(e.s.document.items, 1);
    EXPECT_NEAR(wall.thick, item(items_before, 1).thick + 0.06, 1e-9);
    EXPECT_NEAR(wall.a.y, -0.03, 1e-9) << "the thicker wall gives way outwards";
    EXPECT_TRUE(bindungen::verify_bindings(e.s.document.items, e.s.document.model));
    EXPECT_EQ(e.s.document.model.identities, before.identities);
    EXPECT_TRUE(identitaet::check_item_identities(e.s.document.items, e.s.document.model));
  }
}

}  // namespace

// What the link window derives each frame: layout, preview cache, the shown link's problem, the status
// line, the candidate bodies, the cut edges' order and the step back.
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/fenster.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
using fixtures::message;

// Two storeys with the first active. Installing takes over the working state and the model by
// move, so the fixture is spent afterwards.
app::EditorState house_editor() {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  app::install_project(s, std::move(f.working), std::move(f.model), "Haus");
  return s;
}

// Opens the window on no stored link and with the shaft example loaded. Fatal gtest assertions
// need a function returning void, hence EXPECT here.
LinkEditorState example_editor(const app::EditorState& s) {
  auto e = open_link_editor(s, std::nullopt, true);
  EXPECT_TRUE(e) << message(e);
  return std::move(*e);
}

TEST(LinkWindow, Layout) {
  struct Row {
    float sw, sh, w, h;
    bool narrow;
    float page, view;
  };
  // Width follows the screen less 60 (1000 gives 940, 960 gives 900), held at 551 and 1510 in the
  // two extreme rows. The view gets what the page and a further 25 leave: 940 − 349 − 25 = 566,
  // and 1510 − 415 − 25 = 1070. The switch to narrow falls between window widths 900 and 940.
  const Row rows[] = {
      {1000, 800, 940, 588, false, 349, 566},
      {960, 800, 900, 588, true, 349, 526},
      {3000, 2000, 1510, 930, false, 415, 1070},
      {100, 100, 551, 170, true, 349, 177},
  };
  for (const Row& r : rows) {
    const LinkWindowLayout l = link_window_layout(r.sw, r.sh);
    EXPECT_FLOAT_EQ(l.width, r.w) << r.sw;
    EXPECT_FLOAT_EQ(l.height, r.h) << r.sh;
    EXPECT_EQ(l.narrow, r.narrow) << r.sw;
    EXPECT_FLOAT_EQ(l.page, r.page) << r.sw;
    EXPECT_FLOAT_EQ(l.view, r.view) << r.sw;
  }
}

TEST(LinkWindow, PreviewAndProblems) {
  app::EditorState s = house_editor();
  LinkEditorState e = example_editor(s);
  // The example's link lists the lower slab first and the upper one second. The expected problems
  // below begin with these names, so the order of targets decides which body is reported.
  const std::string lower = e.model.solids.at(e.link.targets[0]).name;
  const std::string upper = e.model.solids.at(e.link.targets[1]).name;

  refresh_link_preview(e.preview, e.model, e.link);
  // The evaluation is an optional around a result: the first half asks whether anything was
  // evaluated, the second whether it succeeded.
  ASSERT_TRUE(e.preview.evaluation && *e.preview.evaluation);
  EXPECT_FALSE(shown_link_problem(e.preview, e.link));
  // The same link again is not evaluated again: the cache survives a model it could no longer use.
  projekt::Book without_tool = gebaeude::clone_model(e.model);
  without_tool.solids.erase(e.link.tool);
  refresh_link_preview(e.preview, without_tool, e.link);
  EXPECT_TRUE(*e.preview.evaluation);
  // The 10 mm shift makes the link differ from the cached one, so now the evaluation does run
  // against the model without the tool and fails on the missing body.
  profil::Link moved = e.link;
  moved.offset[0] = 0.01;
  refresh_link_preview(e.preview, without_tool, moved);
  EXPECT_EQ(shown_link_problem(e.preview, moved),
            "Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen.");
  // Unreadable inputs arrive as a failed result instead of a link. The refresh then drops the
  // cached link, and the message carried by the failure is shown as it stands.
  const grundlage::Result<profil::Link> broken = grundlage::fail("X in mm angeben.");
  refresh_link_preview(e.preview, e.model, broken);
  EXPECT_FALSE(e.preview.link);
  EXPECT_EQ(shown_link_problem(e.preview, broken), "X in mm angeben.");
  // A valid link that does not match the preview has no evaluation to report, so it gets the
  // general text.
  EXPECT_EQ(shown_link_problem(e.preview, e.link), "Bitte die Eingaben prüfen.");

  struct Row {
    const char* name;
    Offset offset;
    std::optional<std::string> problem;
  };
  // Offsets are in metres. One metre down takes the shaft out of the upper slab but still cuts the
  // lower, so the upper is named; 50 m sideways misses both, and the first target is the one
  // reported.
  const Row rows[] = {
      {"through both", {0, 0, 0}, std::nullopt},
      {"below the upper slab",
       {0, 0, -1.0},
       upper + " · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen."},
      {"beside both", {0, 50, 0}, lower + " · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen."},
  };
  for (const Row& r : rows) {
    profil::Link l = e.link;
    l.offset = r.offset;
    // Two targets allow the indices 0 and 1, so a leftover 5 must come back as 1. It is set again
    // in the loop because the refresh corrects it in place.
    e.preview.selected_target = 5;
    refresh_link_preview(e.preview, e.model, l);
    EXPECT_EQ(e.preview.selected_target, 1u) << r.name;  // kept within the targets
    EXPECT_EQ(shown_link_problem(e.preview, l), r.problem) << r.name;
  }
}

TEST(LinkWindow, StatusLineOrder) {
  app::EditorState s = house_editor();
  // Without a link and without the example there are no targets and no tool yet, so the line asks
  // for them instead of explaining the view.
  LinkEditorState fresh = *open_link_editor(s, std::nullopt, false);
  EXPECT_EQ(
      link_status_line(fresh, s, std::nullopt),
      (StatusLine{"Werkzeug und Ziele wählen oder das Beispiel „Zwei Decken“ öffnen.", Tone::grey_blue}));

  LinkEditorState e = example_editor(s);
  using Step = void (*)(LinkEditorState&);
  // The problem is passed in per row while the rest lives in the editor. `status` stays set from
  // its row on, so the last two rows show that a changed model and an open question beat it.
  struct Row {
    const char* name;
    Step change;
    std::optional<std::string> problem;
    StatusLine line;
  };
  const Row rows[] = {
      {"3D view",
       [](LinkEditorState&) {},
       std::nullopt,
       {"Ziehen zum Drehen · Umschalt zum Verschieben · Doppelklick zum Einpassen", Tone::grey_blue}},
      {"section",
       [](LinkEditorState& x) { x.preview.mode = 1; },
       std::nullopt,
       {"Petrol zeigt das Material · Orange zeigt das Werkzeug · Mausrad zum Zoomen", Tone::grey_blue}},
      {"dragging",
       [](LinkEditorState& x) { x.preview.dragging = true; },
       std::nullopt,
       {"Ziehen verschiebt das Werkzeug im Entwurf · Umschalt verschiebt die Ansicht", Tone::petrol}},
      {"order stage",
       [](LinkEditorState& x) { x.order_stage = true; },
       std::nullopt,
       {"Der Auftrag bleibt auf diesem PC. Vor der Übernahme die Maße kontrollieren.", Tone::grey_blue}},
      {"hint",
       [](LinkEditorState& x) { x.hint = "Versatz im Entwurf."; },
       std::nullopt,
       {"Versatz im Entwurf.", Tone::petrol}},
      {"problem",
       [](LinkEditorState&) {},
       "Bitte die Eingaben prüfen.",
       {"Bitte die Eingaben prüfen.", Tone::red}},
      {"status",
       [](LinkEditorState& x) { x.status = "Ziel auswählen."; },
       "Bitte die Eingaben prüfen.",
       {"Ziel auswählen.", Tone::red}},
      {"model changed",
       [](LinkEditorState& x) { x.model_changed = true; },
       std::nullopt,
       {"Modell geändert. Verknüpfung erneut öffnen.", Tone::red}},
      {"confirmation",
       [](LinkEditorState& x) { x.pending_action = LinkPageChange{}; },
       std::nullopt,
       {"Entwurf verwerfen? Das Modell bleibt unverändert.", Tone::red}},
  };
  // Each row adds to the state of the rows before it and must win over all of them.
  for (const Row& r : rows) {
    // The changes act on one shared editor, which makes the order of the rows part of the test.
    r.change(e);
    EXPECT_EQ(link_status_line(e, s, r.problem), r.line) << r.name;
  }
}

TEST(LinkWindow, CandidatesAndEdgeOrder) {
  app::EditorState s = house_editor();
  LinkEditorState e = example_editor(s);
  auto all = link_candidates(e);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].label, "EG · Schräger Schacht");  // storey 0 by label, then storey 1
  EXPECT_EQ(all[1].label, "EG · Untere Decke");
  EXPECT_EQ(all[2].storey, 1u);
  EXPECT_FALSE(all[0].caption.empty());
  // A body another stored link uses is no candidate; the link being edited does not count.
  e.model.cuts["K-andere"] = profil::Link{.tool = all[0].key, .targets = {all[1].key}};
  // The stored link takes the shaft and the lower slab, which leaves the upper slab.
  EXPECT_EQ(link_candidates(e).size(), 1u);
  // With this key the stored link becomes the edited one and its bodies are offered again;
  // otherwise reopening a link would hide its own tool and targets.
  e.key = "K-andere";
  EXPECT_EQ(link_candidates(e).size(), 3u);
  // A body whose cross-section lies on no storey has no entry.
  const profil::Body upper = e.model.solids.at(all[2].key);
  e.model.sketches.at(upper.sketch).floor = "storey-fehlt";
  EXPECT_FALSE(link_candidate_entry(e.model, e.key, all[2].key, upper));
  EXPECT_EQ(link_candidates(e).size(), 2u);

  using geometriekern::SurfaceKind;
  // Fills in the key alone: two sources, each with its tool flag and surface, and the piece number
  // that tells apart edges of the same pair.
  auto seg = [](bool t0, SurfaceKind k0, std::uint32_t e0, bool t1, SurfaceKind k1, std::uint32_t piece) {
    geometriekern::Segment s;
    s.key.pair = {geometriekern::Source{t0, {k0, 0, e0}}, geometriekern::Source{t1, {k1, 0, 0}}};
    s.key.piece = piece;
    return s;
  };
  const std::vector<geometriekern::Segment> edges{
      seg(false, SurfaceKind::Edge, 1, false, SurfaceKind::Top, 0),  // target only
      seg(false, SurfaceKind::Top, 0, true, SurfaceKind::Edge, 1),   // tool on the target's top
      seg(false, SurfaceKind::Bottom, 0, true, SurfaceKind::Edge, 0),
      seg(false, SurfaceKind::Top, 0, true, SurfaceKind::Edge, 0),  // tool on the target's top, piece 0
      seg(false, SurfaceKind::Bottom, 0, false, SurfaceKind::Edge, 0),
  };
  const auto sorted = sort_cut_edges(edges);
  // Positions in `edges` by expected rank. The tool on the target's top comes first, piece 0
  // before piece 1 (3, 1). A tool edge on the bottom gets no such preference: 2 follows the
  // target's own edge 4.
  const std::vector<std::size_t> order{3, 1, 4, 2, 0};
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(sorted[i].key, edges[order[i]].key) << i;
}

TEST(LinkWindow, CutCameraAndToolDrag) {
  LinkPreview p;
  // One step of 235 multiplies the zoom by e, so three give e³ ≈ 20.09. To hold x = 40 in place
  // the pan must become 40 − 40 · 20.09 ≈ −763.4.
  for (int k = 0; k < 3; ++k) zoom_cut_view(p, 40, -10, 235);
  EXPECT_NEAR(p.zoom, std::exp(3.0), 1e-9);
  // The point under the pointer stays: (c − pan) / zoom is what it was at zoom 1 and no pan.
  EXPECT_NEAR((40 - p.pan_x) / p.zoom, 40, 1e-3);
  EXPECT_NEAR((-10 - p.pan_y) / p.zoom, -10, 1e-3);
  // Ten further steps would reach e¹³, about 442413, so the upper limit of 150 takes hold.
  for (int k = 0; k < 10; ++k) zoom_cut_view(p, 0, 0, 235);
  EXPECT_EQ(p.zoom, 150);
  zoom_cut_view(p, 0, 0, 0.005f);  // below the threshold: nothing
  EXPECT_EQ(p.zoom, 150);
  // 150 · e⁻²⁰ lies far below 0.35, the lower limit.
  for (int k = 0; k < 20; ++k) zoom_cut_view(p, 0, 0, -235);
  EXPECT_EQ(p.zoom, 0.35);
  reset_cut_camera(p);
  EXPECT_EQ(p.zoom, 1);
  EXPECT_EQ(p.pan_x, 0);

  // The drag starts at 100, 50 with ten units of pointer travel per metre and an offset of 0 and
  // 0.25 m. Moving x by 37.4 gives 3.74 m, shown as 3740; y has not moved and stays 250; the
  // height of 0.1 m is handed in separately.
  const LinkPreview::Drag drag{100, 50, 10, 0, 0.25};
  EXPECT_EQ(format_offset_mm(dragged_tool_offset(drag, 137.4f, 50, 0.1)),
            (OffsetTexts{"3740", "250", "100"}));
  // Travel of 0.004 is 0.4 mm and vanishes, because the texts come out in whole millimetres.
  EXPECT_EQ(format_offset_mm(dragged_tool_offset(drag, 100.004f, 49.996f, 0)),
            (OffsetTexts{"0", "250", "0"}));
}

TEST(LinkWindow, StepBack) {
  app::EditorState s = house_editor();
  LinkEditorState e = example_editor(s);
  e.task = "Schacht abziehen, X 240 mm";
  e.order_stage = true;
  // Builds a stack of states: an order waiting to be taken over, inside the order stage, with a
  // close question on top. One step back must remove just the topmost, or it would discard more
  // than was asked for.
  ASSERT_TRUE(run_typed_order(e));
  e.pending_action = LinkPageChange{LinkPageChange::Kind::close, {}};
  step_back_body_link_window(e, s);
  EXPECT_FALSE(e.pending_action);
  EXPECT_TRUE(e.pending_order);
  step_back_body_link_window(e, s);
  EXPECT_FALSE(e.pending_order);
  EXPECT_TRUE(e.order_stage);
  step_back_body_link_window(e, s);
  EXPECT_FALSE(e.order_stage);
  // With the example's bodies there is work to lose: closing waits for confirmation.
  step_back_body_link_window(e, s);
  ASSERT_TRUE(e.pending_action);
  EXPECT_EQ(e.pending_action->kind, LinkPageChange::Kind::close);
  EXPECT_FALSE(e.finished);

  // An approved outside check steps back without sending anything.
  e.pending_action.reset();
  e.outside.release = konto::OrderRelease{};
  step_back_body_link_window(e, s);
  EXPECT_FALSE(outside_check_open(e));
  EXPECT_EQ(e.hint, "Freigabe verworfen. Nichts gesendet.");

  // Nothing was typed or added here, so closing needs no question and finishes at once.
  LinkEditorState untouched = *open_link_editor(s, std::nullopt, false);
  step_back_body_link_window(untouched, s);
  EXPECT_TRUE(untouched.finished);
}

}  // namespace

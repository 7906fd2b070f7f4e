// Boolean link evaluation: the refusals in their order, volumes and common volumes of each operation, the
// remembered edge across offset and sketch changes, kernel faults and a stored order that must reproduce.
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
using geometriekern::Extrude;
using geometriekern::Line;

// Runs counterclockwise from the lower left corner, so edge 0 is the lower side. The remembered
// edge test inserts a point on that side and depends on this order.
profil::Drawing rect(double x, double y, double w, double h) {
  profil::Drawing d;
  d.title = "Rechteck";
  d.floor = "0";
  d.shape.outside = {{x, y}, {Line{{x + w, y}}, Line{{x + w, y + h}}, Line{{x, y + h}}, Line{{x, y}}}};
  return d;
}

// Targets "t-0" … "t-16": 2 × 2 × 1 m slabs 10 m apart; tool "wzg": a 1 × 1 × 3 m shaft through the first.
projekt::Book slabs() {
  projekt::Book m;
  // Seventeen slabs, one more than a link may have, so that the link over the limit still names
  // existing bodies and fails for its count alone.
  for (int k = 0; k <= 16; ++k) {
    // The sketch key is "s" before the body key, giving "st-0" for "t-0"; the reference test
    // expects that spelling.
    const std::string key = "t-" + std::to_string(k);
    m.sketches["s" + key] = rect(10.0 * k, 0, 2, 2);
    m.solids[key] =
        profil::Body{.name = "Decke " + std::to_string(k), .sketch = "s" + key, .form = {0, Extrude{1, {}}}};
  }
  m.sketches["s-wzg"] = rect(0.5, 0.5, 1, 1);
  // The shaft runs from z -1 to 2 through a slab of z 0 to 1. Of its 3 m³, 1 · 1 · 1 = 1 m³ lies
  // inside the first slab.
  m.solids["wzg"] = profil::Body{.name = "Schacht", .sketch = "s-wzg", .form = {-1, Extrude{3, {}}}};
  return m;
}

// Takes the first slabs in order without checking the count, so 0 or 17 gives a link that breaks
// the rule on purpose.
profil::Link link(std::size_t targets, profil::Operation op = profil::Operation::difference) {
  profil::Link l{.name = "Durchbruch", .tool = "wzg", .operation = op};
  for (std::size_t k = 0; k < targets; ++k) l.targets.push_back("t-" + std::to_string(k));
  return l;
}

// Turns a result into "ok" or its message, which lets accepted and refused links share one table.
std::string text_of(const auto& r) {
  return r ? std::string("ok") : r.error().text;
}

// Counts repetitions, not bytes. Eighty times "ä" is 160 bytes in UTF-8 and still passes as 80
// characters.
std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t k = 0; k < n; ++k) out += s;
  return out;
}

TEST(LinkEvaluation, RefusalsInOrder) {
  const projekt::Book m = slabs();
  const std::string name_rule = "Der Name darf bis zu 80 sichtbare Zeichen enthalten.";
  const std::string counts = "Einen bis 16 Zielkörper auswählen.";
  const std::string union_rule =
      "Für eine Vereinigung genau ein Ziel wählen. Das Werkzeug darf nur einmal zur Menge beitragen.";
  const std::string distinct = "Ziele und Werkzeug müssen unterschiedliche Körper sein.";
  const std::string offset_rule = "Der Werkzeugversatz ist ungültig.";
  // Takes the link by value and returns the changed copy, so each row differs from a plain link
  // only by what its lambda does.
  auto with = [](profil::Link l, auto change) {
    change(l);
    return l;
  };
  struct Row {
    const char* name;
    profil::Link link;
    std::string text;
  };
  // The row with the tool among the two targets of a union breaks two rules at once and shows that
  // the union rule is asked before the one about distinct bodies. Sixteen targets pass although
  // the shaft reaches only the first: a missed target is no reason to refuse here.
  const Row rows[] = {
      {"80 characters with umlauts", with(link(1), [&](auto& l) { l.name = repeat("ä", 80); }), "ok"},
      {"81 characters", with(link(1), [&](auto& l) { l.name = repeat("ä", 81); }), name_rule},
      {"blanks only", with(link(1), [](auto& l) { l.name = "   "; }), name_rule},
      {"tab inside", with(link(1), [](auto& l) { l.name = "a\tb"; }), name_rule},
      {"next line inside", with(link(1), [](auto& l) { l.name = "a\u0085b"; }), name_rule},
      {"no tool",
       with(link(1), [](auto& l) { l.tool.clear(); }),
       "Einen Profilkörper als Werkzeug auswählen."},
      {"no target", link(0), counts},
      {"16 targets", link(16), "ok"},
      {"17 targets", link(17), counts},
      {"union of two", link(2, profil::Operation::union_), union_rule},
      {"intersection of two", link(2, profil::Operation::intersection), "ok"},
      {"target twice", with(link(1), [](auto& l) { l.targets.push_back("t-0"); }), distinct},
      {"tool as target", with(link(1), [](auto& l) { l.targets.push_back("wzg"); }), distinct},
      {"union with the tool among two",
       with(link(1, profil::Operation::union_), [](auto& l) { l.targets.push_back("wzg"); }),
       union_rule},
      {"offset beyond",
       with(link(1),
            [](auto& l) {
              // Half a metre beyond the limit of 1,000,000, which itself is still allowed. The
              // next row needs its own case because NaN compares false with everything and would
              // slip past a plain "greater than" test.
              l.offset = {1'000'000.5, 0, 0};
            }),
       offset_rule},
      {"offset not a number",
       with(link(1), [](auto& l) { l.offset[2] = std::numeric_limits<double>::quiet_NaN(); }),
       offset_rule},
      {"deleted target",
       with(link(1), [](auto& l) { l.targets = {"fehlt"}; }),
       "Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen."},
  };
  for (const Row& r : rows) EXPECT_EQ(text_of(evaluate_body_link(r.link, m)), r.text) << r.name;
  // At the limit the offset itself passes; the moved profile then meets the drawing range's own rule.
  EXPECT_NE(text_of(evaluate_body_link(with(link(1),
                                            [](auto& l) {
                                              l.offset = {1'000'000, 0, 0};
                                            }),
                                       m)),
            offset_rule);
}

TEST(LinkEvaluation, VolumesOfEachOperation) {
  const projekt::Book m = slabs();
  struct Row {
    const char* name;
    profil::Operation op;
    std::array<double, 3> offset;
    double after, common;
  };
  // The slab has 2 · 2 · 1 = 4 m³, the tool 3 m³, the common part 1 m³: 4 - 1 = 3 for the
  // difference, 4 + 3 - 1 = 6 for the union. Moved by 1 the shaft covers x 1.5 to 2.5 and half of
  // it is outside, so 0.5 is common. Moved by 5 it stands between the first two slabs and the
  // union is the full 7.
  const Row rows[] = {
      {"shaft through the slab", profil::Operation::difference, {0, 0, 0}, 3.0, 1.0},
      {"shaft half outside", profil::Operation::difference, {1.0, 0, 0}, 3.5, 0.5},
      {"shaft misses", profil::Operation::difference, {5, 0, 0}, 4.0, 0.0},
      {"common part", profil::Operation::intersection, {0, 0, 0}, 1.0, 1.0},
      {"joined", profil::Operation::union_, {0, 0, 0}, 6.0, 1.0},
      {"joined apart", profil::Operation::union_, {5, 0, 0}, 7.0, 0.0},
  };
  for (const Row& r : rows) {
    profil::Link l = link(1, r.op);
    l.offset = r.offset;
    auto result = evaluate_body_link(l, m);
    ASSERT_TRUE(result) << r.name << ": " << result.error().text;
    ASSERT_EQ(result->targets.size(), 1u);
    const TargetResult& t = result->targets[0];
    // The tool's volume is that of the whole body, whatever the offset and operation leave of it
    // in the target.
    EXPECT_NEAR(result->tool_volume, 3.0, 1e-9) << r.name;
    EXPECT_NEAR(t.volume_before, 4.0, 1e-9) << r.name;
    EXPECT_NEAR(t.volume_after, r.after, 1e-9) << r.name;
    EXPECT_NEAR(t.common_volume, r.common, 1e-9) << r.name;
    // These two bounds have no tolerance: rounding must not push the common volume below zero or
    // above the smaller of the two bodies.
    EXPECT_GE(t.common_volume, 0.0);
    EXPECT_LE(t.common_volume, std::min(t.volume_before, result->tool_volume));
    EXPECT_EQ(t.name, "Decke 0");
    EXPECT_EQ(result->tool_name, "Schacht");
    EXPECT_EQ(t.storey_index, 0u);
  }
  // Several targets keep their order; the shaft reaches the first only.
  auto three = evaluate_body_link(link(3), m);
  ASSERT_TRUE(three);
  ASSERT_EQ(three->targets.size(), 3u);
  // A target the tool misses stays in the list at its own place, with its volume unchanged and no
  // common volume.
  EXPECT_EQ(three->targets[2].target, "t-2");
  EXPECT_NEAR(three->targets[1].volume_after, 4.0, 1e-9);
  EXPECT_NEAR(three->targets[1].common_volume, 0.0, 1e-12);
  // The evaluation derives only: the model is unchanged.
  EXPECT_TRUE(gebaeude::models_equal(m, slabs()));
}

TEST(LinkEvaluation, RememberedEdge) {
  projekt::Book m = slabs();
  profil::Link l = link(1);
  auto first = evaluate_body_link(l, m);
  ASSERT_TRUE(first);
  // An edge where a tool side meets the slab's top.
  const auto edge = std::ranges::find_if(first->targets[0].solid.edges, [](const geometriekern::Segment& s) {
    // In this pair the target's face comes first and the tool's second. The four shaft walls all
    // meet the top, so several edges qualify and the first one found will do.
    return s.key.pair[0].surface.kind == geometriekern::SurfaceKind::Top && s.key.pair[1].tool;
  });
  ASSERT_NE(edge, first->targets[0].solid.edges.end());
  auto ref = derive_link_reference(m, "t-0", "wzg", edge->key);
  ASSERT_TRUE(ref) << ref.error().text;
  // The reference keeps the sketch keys of both bodies and the number of edges in each ring; the
  // target has a single ring of four. The changes further down alter just these values.
  EXPECT_EQ(ref->profiles, (std::array<std::string, 2>{"st-0", "s-wzg"}));
  EXPECT_EQ(ref->layout[0], std::vector<std::uint64_t>{4});
  l.reference = *ref;

  // The shaft moves to x 0.7 to 1.7 and y 0.6 to 1.6 and stays inside the slab, so the same faces
  // still meet.
  l.offset = {0.2, 0.1, 0};
  auto moved = evaluate_body_link(l, m);
  ASSERT_TRUE(moved) << moved.error().text;
  ASSERT_TRUE(moved->tracked);
  // The key names faces and no coordinates. It therefore survives the move while the start point
  // of the edge changes.
  EXPECT_EQ(moved->tracked->key, edge->key);
  EXPECT_NE(moved->tracked->start, edge->start);

  const std::string lost =
      "Die gemerkte Kante ist nicht mehr eindeutig. Bezug lösen oder die Ausgangsform wiederherstellen.";
  // The tool gains an edge on a straight side: the geometry stays, the reference does not.
  projekt::Book split = m;
  auto& edges = split.sketches["s-wzg"].shape.outside.edges;
  // The new point halves the lower side from (0.5, 0.5) to (1.5, 0.5). The shape is the same, but
  // the ring now has five edges and the number of each former edge goes up by one, so an old
  // number could point to the wrong side.
  edges.insert(edges.begin(), Line{{1.0, 0.5}});
  EXPECT_EQ(text_of(evaluate_body_link(l, split)), lost);
  // The shaft moved clear of the slab: the edge is gone.
  profil::Link away = l;
  // Without a reference this offset evaluates without complaint, as the volume table shows; the
  // refusal comes from the remembered edge alone.
  away.offset = {5, 0, 0};
  EXPECT_EQ(text_of(evaluate_body_link(away, m)), lost);
  // The sketch exchanged on the target.
  projekt::Book exchanged = m;
  // The copy has the same outline under another key, so the key by itself makes the reference
  // invalid.
  exchanged.sketches["other"] = exchanged.sketches["st-0"];
  exchanged.solids["t-0"].sketch = "other";
  EXPECT_EQ(text_of(evaluate_body_link(l, exchanged)), lost);
}

TEST(LinkEvaluation, KernelFaultsAndPlacement) {
  projekt::Book m = slabs();
  // Only the motion changes; the sketch stays usable. The message begins with the name of the body
  // at fault.
  m.solids["t-0"].form.motion = geometriekern::Revolve{{-5, 0}, 1, 0, 1};
  EXPECT_EQ(text_of(evaluate_body_link(link(1), m)),
            "Decke 0 · Eine gerade oder schräg versetzte Extrusion wählen. Gedrehte und geführte Formen "
            "bleiben eigenständig.");
  projekt::Book no_sketch = slabs();
  // The body stays and still points to the erased sketch.
  no_sketch.sketches.erase("st-0");
  EXPECT_EQ(text_of(evaluate_body_link(link(1), no_sketch)), "Das Quellprofil fehlt.");
  projekt::Book no_storey = slabs();
  // The model has no storey "7", while the targets' storey "0" is found. The tool's sketch is
  // checked like a target's.
  no_storey.sketches["s-wzg"].floor = "7";
  EXPECT_EQ(text_of(evaluate_body_link(link(1), no_storey)), "Das Geschoss des Querschnitts fehlt.");

  // The tool's placement: profile moved in plan, base raised by z.
  profil::Link l = link(1);
  l.offset = {1, 2, 0.5};
  auto tool = place_link_tool(l, m);
  ASSERT_TRUE(tool);
  // The base is -1 + 0.5 = -0.5. The profile start moves from (0.5, 0.5) to (1.5, 2.5), and the
  // first edge ends 1 m further along x.
  EXPECT_DOUBLE_EQ(tool->base, -0.5);
  EXPECT_EQ(tool->profile.outside.start, (geometriekern::Point{1.5, 2.5}));
  EXPECT_EQ(geometriekern::edge_end(tool->profile.outside.edges[0]), (geometriekern::Point{2.5, 2.5}));

  using C = geometriekern::BodyErrorCode;
  EXPECT_EQ(describe_link_geometry_error({C::SectionFailed, {}, {}}),
            "Der Querschnitt lässt sich hier nicht schließen. Bitte die Schnittebene verschieben.");
  // A code without a sentence of its own for links, such as this one, gets the general geometry
  // text.
  EXPECT_EQ(describe_link_geometry_error({C::Dimensions, {}, {}}),
            describe_geometry_error({C::Dimensions, {}, {}}));
}

TEST(LinkEvaluation, StoredOrderMustReproduce) {
  const projekt::Book m = slabs();
  // The order gives the offset 0.24, -0.08, 0 in metres. The link must carry both this offset and
  // the order itself for the two to be compared.
  auto order = read_link_order_axes("Schacht abziehen, X 240 mm, Y -80 mm, Z 0 mm", {0, 0, 0});
  ASSERT_TRUE(order) << order.error().text;
  profil::Link l = link(1);
  l.offset = order->offset;
  l.origin = *order;
  EXPECT_EQ(text_of(evaluate_body_link(l, m)), "ok");
  // The text still says 240 mm, which is 0.24, so the stored result no longer follows from it.
  l.origin->offset[0] = 0.25;
  EXPECT_EQ(text_of(evaluate_body_link(l, m)), "Der gespeicherte Auftrag ergibt einen anderen Versatz.");
  l.origin->task = "Schacht vereinigen";
  EXPECT_NE(text_of(evaluate_body_link(l, m)), "ok");
}

TEST(LinkEvaluation, ResultPiecesOfCheckedLinks) {
  projekt::Book m = slabs();
  m.cuts["cut-1"] = link(1);
  // The plain evaluation supplies the expected count: one piece for each face of the resulting
  // body.
  const auto faces = evaluate_body_link(m.cuts["cut-1"], m)->targets[0].solid.faces.size();
  // The number handed in is passed on to every piece. With the flag set, the last argument
  // selects: 0 keeps all pieces here and 1 keeps none.
  const auto pieces = collect_link_result_pieces(m.cuts, m, 7, false, 0);
  ASSERT_EQ(pieces.size(), faces);
  EXPECT_TRUE(
      std::all_of(pieces.begin(), pieces.end(), [](const LinkResultPiece& p) { return p.number == 7; }));
  EXPECT_EQ(collect_link_result_pieces(m.cuts, m, 7, true, 0).size(), faces);
  EXPECT_TRUE(collect_link_result_pieces(m.cuts, m, 7, true, 1).empty());
  // The second target is missed, so the checked evaluation refuses the link and it gives no pieces.
  m.cuts["cut-1"] = link(2);
  // The first target would be cut as before, yet its pieces are missing too: the link is dropped
  // as a whole, not target by target.
  EXPECT_TRUE(collect_link_result_pieces(m.cuts, m, 1, false, 0).empty());
}

TEST(LinkEvaluation, LinkedResultLines) {
  projekt::Book m = slabs();
  // A model without links yields an empty list, not an error.
  EXPECT_EQ(evaluate_linked_results(m).value(), std::vector<std::string>{});
  m.cuts["cut-1"] = link(2);
  // One line per target in the order of the link. A missed target is accepted here and reported as
  // unchanged with its 4 m³, while the first goes from 4 to 3.
  EXPECT_EQ(evaluate_linked_results(m).value(),
            (std::vector<std::string>{"Durchbruch · Decke 0 · 3 m³ · geändert",
                                      "Durchbruch · Decke 1 · 4 m³ · gleich"}));
  // The link still names the erased tool. The error starts with the link's name, since the call
  // covers every link of the model.
  m.solids.erase("wzg");
  EXPECT_EQ(text_of(evaluate_linked_results(m)),
            "Durchbruch · Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen.");
}

}  // namespace

namespace {

TEST(LinkEvaluation, WholeModelCheck) {
  projekt::Book m = slabs();
  m.cuts["cut-1"] = link(1);
  EXPECT_EQ(text_of(check_link_face_budget(m)), "ok");
  // A second link whose tool misses its target: the set fails with that link's sentence.
  m.cuts["cut-2"] = profil::Link{.name = "Leer", .tool = "t-3", .targets = {"t-2"}};
  // The tool "t-3" stands at x 30 to 32 and the target "t-2" at x 20 to 22, so they share nothing.
  // The first link is still fine, and one bad link is enough to fail the set.
  EXPECT_EQ(text_of(check_link_face_budget(m)),
            "Decke 2 · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen.");
  // Two bodies apart have an empty intersection, which gets a different sentence from a difference
  // that removes nothing.
  m.cuts["cut-2"].operation = profil::Operation::intersection;
  EXPECT_EQ(text_of(check_link_face_budget(m)),
            "Decke 2 · Es bleibt kein Material. Bitte Lage oder Verfahren ändern.");
  // The set's own rules come first.
  m.cuts["ab"] = link(1);
  // The second link still fails on its own, yet the answer is about the key "ab".
  EXPECT_EQ(text_of(check_link_face_budget(m)), "Ungültige Kennung einer Verschneidung.");
}

}  // namespace

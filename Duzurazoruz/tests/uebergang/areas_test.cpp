// Transition areas: the input checks with their messages, cell texts and mark codes, applying a transform
// and the completeness of a network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Duzurazoruz/src/uebergang/areas.hpp"

namespace {
using namespace duzurazoruz::uebergang;

// The cases compare this text and the next in full, so a change of wording in the checked code has
// to be repeated here. The 47 further areas plus the reference make the 48 areas that the size
// test fills.
const std::string size_msg =
    "Ein metrischer Projektbezug und höchstens 47 weitere Bereiche mit insgesamt 4.096 Punkten sind möglich.";
const std::string label_msg = "Eindeutige Bereichsnamen und höchstens 128 Punkte je Bereich verwenden.";

// The tie lies on the x axis with y and z at zero, so the distance between two ties is simply the
// difference of their x values. Without `at` the tie carries no number at all, which differs from
// the number 0 that the checks refuse.
Tie tie(std::string code, double x, Role role = Role::anchor, std::optional<std::uint32_t> at = {}) {
  return Tie{std::move(code), role, at, {x, 0, 0}};
}

// The edits below reach into this set by index, so the order of areas and ties matters. T01 and
// t01 name the same mark in two spellings and have the same role in both areas; unedited, the set
// passes.
std::vector<Station> base() {
  return {Station{"Projekt", false, {tie("T01", 0), tie("T02", 1), tie("K1", 2, Role::check)}},
          Station{"Keller", false, {tie("t01", 5, Role::anchor, 1), tie("T02", 6, Role::anchor, 2)}}};
}

// Areas with `per_area` ties each, spaced 1 m apart, codes unique within each area.
std::vector<Station> filled(std::size_t areas, std::size_t per_area) {
  std::vector<Station> out;
  for (std::size_t a = 0; a < areas; ++a) {
    Station s{"B" + std::to_string(a), false, {}};
    // Codes repeat from area to area (M0, M1, …), which is allowed because uniqueness counts
    // within one area and the role is an anchor throughout.
    for (std::size_t i = 0; i < per_area; ++i) s.ties.push_back(tie("M" + std::to_string(i), double(i)));
    out.push_back(std::move(s));
  }
  return out;
}

TEST(TransitionAreas, ChecksInOrderWithTheirMessages) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the edits capture nothing; the generic lambdas
    // convert to it.
    void (*edit)(std::vector<Station>&);
    std::string message;  // empty: passes
  };
  // An edit breaks one rule or stops just at its limit, so the expected text shows which check
  // answered. Messages about one mark quote the spelling of the later area: t01 is reported, not
  // the T01 of the first. The cases with 128 and 129 ties replace the whole second area, label
  // included.
  const Case cases[] = {
      {"codes_differ_only_in_case_across_areas", [](auto&) {}, ""},
      {"no_area", [](auto& a) { a.clear(); }, size_msg},
      {"relative_reference", [](auto& a) { a[0].relative = true; }, size_msg},
      {"relative_later_area", [](auto& a) { a[1].relative = true; }, ""},
      {"label_starts_with_equals", [](auto& a) { a[1].label = "=SUMME(A1)"; }, label_msg},
      {"label_with_semicolon", [](auto& a) { a[1].label = "Keller;Ost"; }, label_msg},
      {"label_twice_in_other_case", [](auto& a) { a[1].label = "PROJEKT"; }, label_msg},
      {"label_umlaut_case",
       [](auto& a) {
         // Upper and lower ü differ in bytes outside ASCII, so this pair only collides if the
         // label comparison folds more than A to Z.
         a[0].label = "Süd";
         a[1].label = "SÜD";
       },
       label_msg},
      {"129_ties", [](auto& a) { a[1] = filled(1, 129)[0]; }, label_msg},
      {"128_ties", [](auto& a) { a[1] = filled(1, 128)[0]; }, ""},
      {"duplicate_code_in_one_area",
       [](auto& a) { a[1].ties[1].code = "T01"; },
       "Keller · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden."},
      {"code_with_space",
       [](auto& a) { a[1].ties[1].code = "T 2"; },
       "Keller · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden."},
      {"number_zero",
       [](auto& a) { a[1].ties[0].at = 0; },
       "Keller · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden."},
      {"number_twice",
       [](auto& a) { a[1].ties[1].at = 1; },
       "Keller · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden."},
      {"coordinate_beyond_limit",
       [](auto& a) { a[1].ties[1].point[2] = 1.0000001e8; },
       "Keller · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden."},
      {"coordinate_not_finite",
       [](auto& a) { a[1].ties[1].point[1] = std::nan(""); },
       "Keller · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden."},
      {"role_differs_from_earlier_area",
       [](auto& a) { a[1].ties[0].role = Role::check; },
       "t01 ist bereits mit einer anderen Rolle belegt. Pass- und Kontrollpunkte trennen."},
      {"same_place_metric",
       [](auto& a) {
         // The area's other tie sits at x = 5, so 0.9 mm remain between the two, below the 1 mm
         // that the next case accepts.
         a[1].ties[1].point = {5.0009, 0, 0};
       },
       "Keller · T02 belegt einen bereits verwendeten Ort."},
      {"one_millimetre_apart",
       [](auto& a) {
         a[1].ties[1].point = {5.001, 0, 0};
       },
       ""},
      {"relative_area_finer_spacing",
       [](auto& a) {
         // In a metric area 2e-8 would count as the same place. A relative area has no known unit,
         // so its marks may lie much closer together in numbers.
         a[1].relative = true;
         a[1].ties[1].point = {5 + 2e-8, 0, 0};
       },
       ""},
  };
  for (const Case& c : cases) {
    // A fresh set per case keeps one edit from leaking into the next.
    auto areas = base();
    c.edit(areas);
    auto r = check_transition_areas(areas);
    // The message of a failing result is read only where there is one: the streamed text is
    // evaluated on failure alone, and the other branch substitutes "passed".
    if (c.message.empty())
      EXPECT_TRUE(r) << c.name << ": " << r.error().text;
    else
      EXPECT_EQ(r ? std::string("passed") : r.error().text, c.message) << c.name;
  }
}

TEST(TransitionAreas, SizeLimits) {
  // 48 areas holding 4,096 ties pass; one more area or one more tie does not.
  auto areas = filled(48, 85);
  // 48 × 85 gives 4,080 ties, and 16 more reach 4,096 exactly. The position x = 100 stays clear of
  // the existing ones at 0 to 84.
  for (std::size_t i = 0; i < 16; ++i) areas[i].ties.push_back(tie("X", 100));
  ASSERT_TRUE(check_transition_areas(areas));
  auto more_ties = areas;
  // Area 20 has no X yet, so the new code is unique there and only the total, now 4,097, is
  // exceeded.
  more_ties[20].ties.push_back(tie("X", 100));
  EXPECT_EQ(check_transition_areas(more_ties).error().text, size_msg);
  // With a single tie per area the total is just 49, which leaves the number of areas as the only
  // reason to refuse.
  auto more_areas = filled(49, 1);
  EXPECT_EQ(check_transition_areas(more_areas).error().text, size_msg);
}

TEST(TransitionAreas, CellTextsAndMarkCodes) {
  struct Case {
    std::string text;
    bool cell;
    bool code;
  };
  // In these rows a valid mark code is also a valid cell text, but not the reverse: spaces inside,
  // a middle dot and lengths of 41 to 92 are for cells only. The characters = + - @ are refused at
  // the start, while "1-" shows that a later minus is fine.
  const Case cases[] = {
      {"T01", true, true},
      {"a-b.c_9", true, true},
      {"Treppenhaus · EG", true, false},
      {"", false, false},
      {" T01", false, false},
      {"T01\u00a0", false, false},
      {"-1", false, false},
      {"+1", false, false},
      {"@A", false, false},
      {"=1", false, false},
      {"1-", true, true},
      {"a\"b", false, false},
      {"a\tb", false, false},
      {"a\x7f", false, false},
      {"a\u0085b", false, false},
      {"a\xff", false, false},
      {std::string(40, 'M'), true, true},
      {std::string(41, 'M'), true, false},
      {std::string(92, 'M'), true, false},
      {std::string(93, 'M'), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valid_cell_text(c.text), c.cell) << c.text;
    EXPECT_EQ(valid_mark_code(c.text), c.code) << c.text;
  }
}

TEST(TransitionAreas, ApplyTransition) {
  AreaTransform reference;
  reference.state = AreaState::reference;
  // A quarter turn about z, scale 2 and an offset. The point (1, 2, 3) turns to (-2, 1, 3),
  // doubles to (-4, 2, 6) and lands at (6, 22, 36).
  AreaTransform placed{AreaState::placed, 0, 2.0, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {10, 20, 30}, 1, 3.5};
  AreaTransform open{};
  const std::vector<AreaTransform> transforms{reference, placed, open};
  // The reference returns the point unchanged, and a coordinate of exactly 1e8 is still within the
  // limit.
  EXPECT_EQ(apply_transition(transforms, 0, {1e8, -1e8, 0.25}), (Point3{1e8, -1e8, 0.25}));
  EXPECT_EQ(apply_transition(transforms, 1, {1, 2, 3}), (Point3{6, 22, 36}));
  EXPECT_FALSE(apply_transition(transforms, 0, {1.5e8, 0, 0}));
  // The input itself is within the limit; it is the transformed coordinate that leaves it, so the
  // result has to be checked too.
  EXPECT_FALSE(apply_transition(transforms, 1, {0, 5.0000006e7, 0}));  // x = -1e8 - 2 after it
  EXPECT_FALSE(apply_transition(transforms, 2, {0, 0, 0}));
  // Index 3 is one past the last transform and yields no point, just as the open area before it
  // does.
  EXPECT_FALSE(apply_transition(transforms, 3, {0, 0, 0}));
}

TEST(TransitionAreas, NetworkCompleteness) {
  TransitionNetwork net{
      {AreaTransform{}, AreaTransform{}}, {LinkCheck{{}, std::nullopt, 0, 1, 3, 0, true}}, {}, 2};
  net.transforms[0].state = AreaState::reference;
  net.transforms[1].state = AreaState::placed;
  net.transforms[1].via = 0;
  EXPECT_TRUE(network_is_complete(net));
  // A reference alone does not make a network complete, even when nothing is open and no link
  // complains.
  auto only_reference = net;
  only_reference.transforms.pop_back();
  EXPECT_FALSE(network_is_complete(only_reference));
  auto with_open = net;
  // State and open list are changed together so that the network stays consistent in itself.
  with_open.transforms[1].state = AreaState::open;
  with_open.open = {1};
  EXPECT_FALSE(network_is_complete(with_open));
  auto link_message = net;
  // Both areas remain placed here; a message on one link is enough to make the network incomplete.
  link_message.links[0].message = "Abweichung zu groß";
  EXPECT_FALSE(network_is_complete(link_message));
}

}  // namespace

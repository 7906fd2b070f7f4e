// The evidence texts of the as-built: formatters, the status and edge texts of a compared element, the
// summary of an image finding, and the adoption list and element detail of the scanned room.
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/beleg/beleg.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_media.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
using gebaeude::Item;
using gebaeude::Kind;

// Expected colours of evidence lines: red marks a problem, slate a line within limits. same()
// compares them channel by channel.
constexpr look::Rgb red{174, 54, 34}, slate{80, 101, 123};
bool same(look::Rgb a, look::Rgb b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(EvidenceTexts, FormattersAndElementSizes) {
  const std::pair<std::string, std::string> cases[] = {
      {format_metres3(-0.0004), "0,000"},
      {format_metres3(2.5), "2,500"},
      {format_metres3(-1.2344), "-1,234"},
      {format_signed_mm(-0.04), "+0,0"},
      {format_signed_mm(0.25), "+0,3"},
      {format_signed_mm(1.5), "+1,5"},
      {format_signed_mm(-0.4), "-0,4"},
      {aufmass::kontrollstand::format_optional_mm(std::nullopt), "offen"},
      {aufmass::kontrollstand::format_optional_mm(12.34), "12,3 mm"},
      {element_size_text(Item{{0, 0}, {3.25, 0}, 0.24, 2.5, 0, 1, 0, Kind::wall, false}),
       "3250 × 2500 × 240 mm"},
      {element_size_text(Item{{0, 0}, {0, 1.0105}, 0.24, 1.26, 0.9, 12, 1, Kind::window, false}),
       "1011 × 1260 mm   ·   Brüstung 900"},
      {element_name(Item{{0, 0}, {1, 0}, 0.24, 2.1, 0, 12, 1, Kind::window, false}), "Fenster #12"},
      {element_name(Item{{0, 0}, {1, 0}, 0.24, 2.1, 0, 3, 1, Kind::door, false}), "Tür #3"},
      {element_name(Item{{0, 0}, {1, 0}, 0.24, 2.1, 0, 5, 1, Kind::line, false}), "Wand #5"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
  // A count that was not recorded shows a dash; a recorded zero stays "0", so the two can be told
  // apart.
  EXPECT_EQ(edge_source_texts({7, std::nullopt, 0, 12}), (std::array<std::string, 4>{"7", "–", "0", "12"}));
}

// Each case builds on the one before: a plain wall shows its one-sided distance, a cut without
// derived offsets counts as set by hand, and a cut with offsets lists them. The wall's maximum was
// never set and therefore reads "offen".
TEST(EvidenceTexts, EdgeTextsOfComparedElements) {
  ComparisonLine wall;
  wall.p95_mm = 3.25;
  EXPECT_EQ(edge_offset_text(wall), "Einseitiger Wandabstand    P95 3,3 mm   ·   Max. offen");
  ComparisonLine by_hand = wall;
  // Index 0 is a real cut, so the text has to test for presence and not for a nonzero value.
  by_hand.cut = 0;
  EXPECT_EQ(edge_offset_text(by_hand), "Manuell gesetzt. Keine abgeleiteten Flanken.");
  ComparisonLine derived = by_hand;
  // The four offsets are printed in array order as L, R, U, O. Zero takes a plus sign, and 12.25
  // rounds to 12,3.
  derived.delta_mm = std::array<double, 4>{1.5, -0.4, 0, 12.25};
  EXPECT_EQ(edge_offset_text(derived), "Kantenversatz in mm    L +1,5   R -0,4   U +0,0   O +12,3");
}

TEST(EvidenceTexts, ImageFindingSummaryTellsALaterChange) {
  Decision d;
  d.method = local_method("gemma");
  d.answer.klasse = GapClass::tuer;
  d.selected = GapLabel::door;
  // The approved values are whole millimetres, the cut below holds metres. They agree after
  // conversion (1.2 m is 1200, 0.9 m is 900), so the first summary carries no note of a later
  // change.
  d.approved = {1200, 900, 0, 2100};
  Cut cut{std::nullopt, GapLabel::door, 1.2, 0.9, 0, 2.1, 0};
  EXPECT_EQ(image_proof_summary(d, cut), "Lokale KI · gemma    ·    Tür → Tür");
  d.proof.sample = true;
  cut.width = 0.9006;  // 901 mm
  EXPECT_EQ(image_proof_summary(d, cut),
            "Beispiel · Lokale KI · gemma    ·    Tür → Tür · nachträglich geändert");
  // With the width back at its approved value only the label differs from the selected one, which
  // is enough on its own to count as a later change.
  cut.width = 0.9;
  cut.label = GapLabel::window;
  EXPECT_TRUE(image_proof_summary(d, cut).ends_with(" · nachträglich geändert"));
}

// Takes the scanned room through the whole adoption: project with its media, derived bundle,
// workspace, applied preview, then comparison against the original's points. Each step reads the
// result of an earlier one, so the order matters. GoogleTest builds a fresh fixture for each test.
class ScannedRoomEvidence : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& scanned = raumprobe::scanned_room();
    projekt::Book book = projekt::default_book();
    // The media must be registered before the book is moved into the project on the next line.
    book.media = raumprobe::registered_media(scanned);
    app::install_project(state, {}, std::move(book), "Bestand");
    auto bundle =
        std::make_shared<const Bundle>(derive_scan_model(scanned.finding, {}, scanned.link).value());
    // Recipe and review basis are both taken from the document as it stands before the changes are
    // applied, and from the same bundle.
    AdoptionWorkspace w{default_scan_recipe(state.document.model, state.document.items, *bundle).value(),
                        bundle,
                        review_basis(state.document, *bundle)};
    preview = apply_scan_model_changes(w, state.document).value();
    auto points = verify_scan_original_for_element(*bundle, scanned.scan.source, nullptr).value();
    comparison =
        compare_scan_with_model(
            preview.receipt, state, group_witness_points(points, check_scan_bundle(*bundle).value()), false)
            .value();
  }
  app::EditorState state;
  PendingAdoption preview;
  ScanComparison comparison;
};

// The six added elements are the four walls, one floor and one ceiling counted below.
TEST_F(ScannedRoomEvidence, AdoptionListNamesEveryElementAndItsAssumptions) {
  auto lines = adoption_evidence_lines(preview, comparison);
  // Stops the test here if the list is too short, because fixed indexes are read next.
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(lines[0].text, "6 Bauteile hinzufügen. Bestehende Objekte bleiben unverändert.");
  EXPECT_EQ(lines[1].text, "Maßanpassungen    0    ·    Ungeklärt    0    ·    Verdeckt    0");
  EXPECT_TRUE(lines[3].text.starts_with(std::to_string(comparison.count) + " von "));
  EXPECT_EQ(lines.back().text, "SHA-256 Original    " + preview.receipt.snapshot.basis.scan.hash);
  auto count = [&](std::string_view prefix) {
    return std::count_if(
        lines.begin(), lines.end(), [&](const EvidenceLine& l) { return l.text.starts_with(prefix); });
  };
  EXPECT_EQ(count("+ Wand #"), 4);
  EXPECT_EQ(count("+ Boden · Bereich 1"), 1);
  EXPECT_EQ(count("+ Decke · Bereich 1"), 1);
  EXPECT_EQ(count("Bereich 1    ·    2,500 m lichte Höhe"), 1);
  EXPECT_EQ(count("Messpunkte in geplanten Öffnungen"), 0);
  const auto plate = std::find_if(
      lines.begin(), lines.end(), [](const EvidenceLine& l) { return l.text.starts_with("+ Boden"); });
  EXPECT_TRUE(plate->text.find(" m²    ·    ") != std::string::npos) << plate->text;

  // A P95 of exactly 20 mm stays slate; above it the line turns red, as do points in an opening.
  for (auto [p95, blocking, colour] : {std::tuple{20.0, 0, slate}, {20.1, 0, red}, {1.0, 3, red}}) {
    // A fresh copy per round keeps one case's values out of the next. In the third case the P95 of
    // 1.0 is harmless, so the red comes from the three blocking points alone.
    ScanComparison c = comparison;
    c.lines[0].p95_mm = p95;
    c.lines[0].blocking = blocking;
    auto l = adoption_evidence_lines(preview, c);
    auto face =
        std::find_if(l.begin(), l.end(), [](const EvidenceLine& e) { return e.text.starts_with("Fläche "); });
    ASSERT_NE(face, l.end());
    EXPECT_TRUE(same(face->colour, colour)) << p95 << " " << blocking;
    EXPECT_EQ(std::count_if(l.begin(),
                            l.end(),
                            [](const EvidenceLine& e) {
                              return e.text.starts_with("Messpunkte in geplanten Öffnungen");
                            }),
              blocking > 0 ? 1 : 0);
  }
}

TEST_F(ScannedRoomEvidence, ElementDetailOfACheck) {
  ScanComparison c = comparison;
  c.frame_current = false;
  // Missing outranks modified: with both flags set the heading still says "Bauteil fehlt".
  c.lines[1].exists = false;
  c.lines[1].modified = true;
  auto lines = check_detail_lines(preview.receipt, 1, c);
  EXPECT_EQ(lines[0].text, element_name(c.lines[1].installed) + "   ·   Bauteil fehlt");
  EXPECT_TRUE(same(lines[0].colour, red));
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const EvidenceLine& l) {
    return l.text.starts_with("Einseitiger");
  })) << "a missing element shows no edge text";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const EvidenceLine& l) {
    return l.text == "Der aktuelle Vermessungsbezug weicht vom damaligen Stand ab.";
  }));
  EXPECT_TRUE(lines.back().text.starts_with("SHA-256 Original\n" + c.original + "\nEinbau\n"));
  // Floor and ceiling are still reported as unchanged although another element is missing.
  auto plates = std::count_if(lines.begin(), lines.end(), [](const EvidenceLine& l) {
    return l.text.starts_with("Boden   ·   unverändert") || l.text.starts_with("Decke   ·   unverändert");
  });
  EXPECT_EQ(plates, 2);

  // An image finding on the element's wall: its original-photo check follows the answer's texts, before
  // the lines about the measuring plane.
  Receipt receipt = preview.receipt;
  Decision d;
  d.method = local_method("gemma");
  d.answer.hinweis = "Rahmen sichtbar";
  d.answer.pruefen = "Brüstung messen";
  // Must be a reference, so that the new cuts land in this local receipt; the fixture's preview
  // keeps its own.
  auto& cuts = receipt.snapshot.recipe.rooms[c.lines[1].area].walls[c.lines[1].wall].cuts;
  // The first cut has no image finding and only shifts the numbering: the second has index 1,
  // which photo_check returns as 1 while the text counts from one and says "Lücke 2".
  cuts.push_back(Cut{std::nullopt, GapLabel::open, 0.5, 0.9, 0.9, 1.2, std::nullopt});
  cuts.push_back(Cut{d, GapLabel::open, 1.5, 0.9, 0.9, 1.2, std::nullopt});
  lines = check_detail_lines(receipt, 1, c);
  const auto answer = std::find_if(lines.begin(), lines.end(), [](const EvidenceLine& l) {
    return l.text == "Rahmen sichtbar  Brüstung messen";
  });
  ASSERT_NE(answer, lines.end());
  EXPECT_EQ(answer->photo_check, std::optional<std::size_t>(1));
  EXPECT_TRUE(std::prev(answer)->text.starts_with("Lücke 2    ·    ")) << std::prev(answer)->text;
  EXPECT_TRUE(std::next(answer)->text.starts_with("Bereich 1    ·    Fläche ")) << std::next(answer)->text;
  // Counts lines that hold an index at all, so an index of 0 would count too. The cut without a
  // finding must add none.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const EvidenceLine& l) { return l.photo_check; }),
            1);
}

TEST_F(ScannedRoomEvidence, CheckHeaderChoosesARecordedElement) {
  const auto& items = preview.receipt.snapshot.items;
  ASSERT_GE(items.size(), 2u);
  std::size_t selected = 0;
  bool pane = false;
  ortval::rahmen::testing::FrameDriver d;
  const auto header = [&] { show_check_header(preview.receipt, selected, pane, false); };
  // Opens the combo; its entries exist only while the popup is drawn.
  d.press(header, "##Eingebaute Teile");
  int entry = 1;
  // Rebuilds the entry's ImGui ID from the outside in: the popup window's name, the pushed index,
  // then the label. The index is hashed by its bytes, so entry must stay an int; a wider type
  // would give another ID and the press would miss.
  d.press_id(header, [&] {
    return ImHashStr(
        element_name(items[1].item).c_str(), 0, ImHashData(&entry, sizeof entry, ImHashStr("##Combo_00")));
  });
  EXPECT_EQ(selected, 1u);
}

}  // namespace

// Network lists: the exact rows of the five files for a small house network, the cell rules (numbers,
// quoting, XML escapes), the room air balance with its transfer rules, and byte-stable output.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/svg_check.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/netze/listen/lists.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;

// Splits at CRLF, the line end of the lists. A final CRLF adds no empty line, so the tests can
// count rows directly. Without one, the rest of the text becomes the last line, as substr cuts the
// oversized length at the end.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

TEST(NetworkLists, FindingsCollectedPerElementAndListedInOrder) {
  std::map<std::uint32_t, std::vector<std::string>> findings;
  // Element 7 is noted first and twice. The map orders by number, so 3 comes out ahead, and the
  // two texts of 7 are joined with a space in the order they were noted.
  note_finding(findings, 7, "Offenes Ende.");
  note_finding(findings, 3, "Anschlusswert fehlt.");
  note_finding(findings, 7, "Geschoss fehlt.");
  EXPECT_EQ(list_finding_texts(findings),
            (std::vector<std::string>{"3 · Anschlusswert fehlt.", "7 · Offenes Ende. Geschoss fehlt."}));
  EXPECT_TRUE(list_finding_texts({}).empty());
}

TEST(NetworkLists, CellRules) {
  // Decimal comma and four places. Negative zero loses its sign, so equal values cannot give
  // different bytes.
  EXPECT_EQ(format_network_csv_number(12.5), "12,5000");
  EXPECT_EQ(format_network_csv_number(-0.25), "-0,2500");
  EXPECT_EQ(format_network_csv_number(-0.0), "0,0000");
  EXPECT_EQ(quote_network_csv_cell(""), "\"\"");
  // A leading equals sign gets an apostrophe, so a spreadsheet shows the text instead of running
  // it as a formula. Inner quotes are doubled as usual in CSV.
  EXPECT_EQ(quote_network_csv_cell("=SUMME(A1)"), "\"'=SUMME(A1)\"");
  EXPECT_EQ(quote_network_csv_cell("Zuluft \"Nord\""), "\"Zuluft \"\"Nord\"\"\"");
  EXPECT_EQ(escape_network_xml_text("Flur & \"Bad\" <1>"), "Flur &amp; \"Bad\" &lt;1&gt;") << "quotes stay";

  // Without a house the names fall back to counting from storey 0 as the ground floor.
  ortval::projekt::Book none;
  EXPECT_EQ(storey_name_xml(none, 0), "EG");
  EXPECT_EQ(storey_name_xml(none, 2), "2. OG");
  auto f = house_of(3);
  // The ground floor is now index 1, so index 0 becomes the first basement. A name given by hand
  // replaces the counted one and is escaped for XML.
  f.model.house->datum.ground = 1;
  f.model.house->datum.names[2] = "OG \"Süd\" & <Dach>";
  EXPECT_EQ(storey_name_xml(f.model, 0), "1. UG");
  EXPECT_EQ(storey_name_xml(f.model, 1), "EG");
  EXPECT_EQ(storey_name_xml(f.model, 2), "OG \"Süd\" &amp; &lt;Dach&gt;");
}

// Storey 0 of a two-storey house: a supply strand with one outlet in the room and one outside, a waste-water
// riser down from storey 1.
struct Sample {
  ortval::fixtures::HouseFixture f = house_of(2);
  // The network under test is the model's own, so the changes below also reach functions that get
  // just the model. f must be declared before n, which refers into it.
  Network& n = f.model.network;
  Sample() {
    // Points and links share one counter, hence the links 4, 5 and 8 between the points. The row
    // checks below depend on this order.
    push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 1, 1, 2.5);     // 1
    push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 5, 4, 2.5);   // 2
    // x = 12 lies beyond the 10 m room, so this outlet has no room. It gets no load either, which
    // gives it two findings, and its name carries characters that CSV and XML treat differently.
    push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 12, 1, 2.5);  // 3
    n.points.at(2).load = 0.5;
    n.points.at(2).target = 40;
    n.points.at(3).name = "=Aussen <1>";
    connect_network_points(n, 1, 2, f.model).value();                                  // 4
    connect_network_points(n, 1, 3, f.model).value();                                  // 5
    push_network_node(n, Medium::drain, 1, PointRole::source, 0, f.model, 2, 2, 0.2);  // 6
    // The tap stands on storey 1 straight above the source, so link 8 is purely vertical.
    push_network_node(n, Medium::drain, 1, PointRole::tap, 1, f.model, 2, 2, 0.5);     // 7
    n.points.at(7).load = 1;
    connect_network_points(n, 6, 7, f.model).value();  // 8
  }
};

TEST(NetworkLists, RowsOfASmallNetwork) {
  Sample s;
  const NetworkCheck check = validate_network(s.n, s.f.working, s.f.model);
  const auto files = write_network_lists(s.n, check, s.f.model);
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0].first, "Raumluft.csv");
  EXPECT_EQ(files[4].first, "Status.txt");
  // Room and storey names are taken from the check and the model, so the rows below do not depend
  // on how the fixtures name them.
  const std::string room = check.rooms.at(2);
  const std::string eg = ortval::gebaeude::storey_label(s.f.model, 0);

  const auto air = lines(files[0].second);
  ASSERT_EQ(air.size(), 3u);
  // The byte order mark lets spreadsheet programs recognise the file as UTF-8.
  EXPECT_EQ(air[0].substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(
      air[1],
      "\"" + eg + " · " + room + "\";0,5000;0,0000;0,0000;0,0000;0,5000;0,0000;40,0000;0,0000;0,0000;m³/h");
  // Outlet 3 is gathered under "offen" for its storey. Where the first row shows 0,5000 this one
  // reads "offen", so that an unknown flow does not pass for a balance of zero.
  EXPECT_EQ(air[2],
            "\"" + eg + " · offen\";0,0000;0,0000;0,0000;0,0000;offen;1,0000;0,0000;0,0000;1,0000;m³/h");

  const auto points = lines(files[1].second);
  ASSERT_EQ(points.size(), 6u);  // header, three supply points in tree order, drain 6 and 7
  EXPECT_EQ(points[2],
            "Zuluft 01;2;\"Auslass 2\";Auslass;\"" + eg + "\";\"" + room +
                "\";5,0000;4,0000;2,5000;2,5000;0,5000;m³/h;40,0000;1,0000;0,5000;0,5000;0;1;"
                "\"Entwurf\";");
  // The missing load leaves its cell empty rather than 0, and the last cell joins both findings.
  EXPECT_EQ(points[3],
            "Zuluft 01;3;\"'=Aussen <1>\";Auslass;\"" + eg +
                "\";\"\";12,0000;1,0000;2,5000;2,5000;;m³/h;;1,0000;0,0000;0,0000;1;1;"
                "\"Anschlusswert fehlt. Raumbezug offen.\";");
  EXPECT_EQ(points[4].substr(0, 13), "Abwasser 01;6");

  const auto links = lines(files[2].second);
  ASSERT_EQ(links.size(), 4u);
  // The upper end is 0.5 m above storey 1, converted to an elevation in the house. With the lower
  // end at 0.2 m the length is the difference of the two, and the cell after the heights stays
  // empty because a vertical pipe has no slope.
  const double up = ortval::bezug::node_elevation(0.5, 1, s.f.model.house);
  EXPECT_EQ(links[3],
            "Abwasser 01;8;7;6;100,0000;100,0000;" + format_network_csv_number(up - 0.2) + ";" +
                format_network_csv_number(up) + ";0,2000;;1,0000;l/h;0;\"Entwurf\"");
  // From (1, 1) to (5, 4) at equal height: 4 m and 3 m give a length of 5 m.
  EXPECT_TRUE(links[1].starts_with("Zuluft 01;4;1;2;250,0000;150,0000;5,0000;2,5000;2,5000;"));

  const std::string& svg = files[3].second;
  EXPECT_NE(svg.find("height=\"280\""), std::string::npos);  // five rows
  EXPECT_NE(svg.find("Entwurf   ·   1 ungeklärte Positionen"), std::string::npos);
  EXPECT_NE(svg.find("=Aussen &lt;1&gt;"), std::string::npos);
  EXPECT_NE(svg.find("<path d=\"M 40 98 V 134 H 65\""), std::string::npos);
  // The drawing shortens the load to "0,5", unlike the four places of the CSV files.
  EXPECT_NE(svg.find("<text x=\"935\" y=\"138\" fill=\"#007489\">0,5 m³/h</text>"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ae3622\">Prüfen</text>"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 10), "</g></svg>");
  EXPECT_TRUE(grundlage::testing::well_formed_svg(svg));

  // 30 counts bytes: the text has 29 characters, and the umlaut takes two bytes in UTF-8.
  EXPECT_EQ(files[4].second.substr(0, 30), "Entwurf mit 1 Prüfpositionen.");
  EXPECT_EQ(files[4].second.substr(files[4].second.find('\n')),
            "\n3 · Anschlusswert fehlt. Raumbezug offen.");

  // A second check and a second run must give the same bytes in all files.
  EXPECT_EQ(write_network_lists(s.n, validate_network(s.n, s.f.working, s.f.model), s.f.model), files);
}

TEST(NetworkLists, StaleStoreyEmptiesHeightsAndVerticalHasNoSlope) {
  Sample s;
  // The storey's identity no longer matches what point 7 was placed on, so its height reference is
  // void.
  s.f.model.identities["storey/1"] = "k" + std::string(40, '1');
  const NetworkCheck check = validate_network(s.n, s.f.working, s.f.model);
  const auto files = write_network_lists(s.n, check, s.f.model);
  const auto links = lines(files[2].second);
  // Length, both heights and slope are empty, while the sizes and the load remain because they do
  // not depend on the storey.
  EXPECT_EQ(links[3], "Abwasser 01;8;7;6;100,0000;100,0000;;;;;1,0000;l/h;0;\"Ungültiger Höhenbezug.\"");
  const auto points = lines(files[1].second);
  ASSERT_EQ(points.size(), 6u);
  // The height within the storey, 0,5000, is still known; the elevation derived from it is left
  // empty.
  EXPECT_NE(points[5].find(";0,5000;;1,0000;l/h;"), std::string::npos) << points[5];
  Network none;
  const auto empty = write_network_lists(none, validate_network(none, s.f.working, s.f.model), s.f.model);
  EXPECT_EQ(lines(empty[2].second).size(), 1u);  // the header alone
}

TEST(NetworkLists, TransferCountsOnlyFromAnotherRoomsCentralUnit) {
  // Two rooms side by side: walls of a 10 x 5 box split at x = 5.
  auto f = house_of(1);
  // Wall 5 divides the box, so the central unit and outlet 3 share the left room and outlet 2 is
  // alone in the right one.
  f.working = {ortval::fixtures::wall(1, {0, 0}, {10, 0}),
               ortval::fixtures::wall(2, {10, 0}, {10, 5}),
               ortval::fixtures::wall(3, {10, 5}, {0, 5}),
               ortval::fixtures::wall(4, {0, 5}, {0, 0}),
               ortval::fixtures::wall(5, {5, 0}, {5, 5})};
  Network& n = f.model.network;
  push_network_node(n, Medium::transfer, 1, PointRole::source, 0, f.model, 2, 2, 2);    // 1, left room
  push_network_node(n, Medium::transfer, 1, PointRole::terminal, 0, f.model, 7, 2, 2);  // 2, right room
  push_network_node(n, Medium::transfer, 1, PointRole::terminal, 0, f.model, 3, 2, 2);  // 3, left room
  n.points.at(2).load = 30;
  n.points.at(3).load = 20;
  connect_network_points(n, 1, 2, f.model).value();
  connect_network_points(n, 1, 3, f.model).value();
  const NetworkCheck check = validate_network(n, f.working, f.model);
  // The 30 of outlet 2 leave the left room and enter the right one. The 20 of outlet 3 would start
  // and end in the same room, so they are added to neither side and are counted as an open flow
  // instead.
  const auto balance = compute_room_air_balance(n, check, f.model);
  ASSERT_EQ(balance.size(), 2u);
  // The balance is keyed by room label, so the rooms are looked up through a point known to lie in
  // each.
  const RoomAir left = balance.at(outlet_room_label(f.model, check, n.points.at(1)));
  const RoomAir right = balance.at(outlet_room_label(f.model, check, n.points.at(2)));
  EXPECT_EQ(right.transfer_plus, 30);
  EXPECT_EQ(left.transfer_minus, 30);
  EXPECT_EQ(left.open_flows, 1);  // outlet 3 in the central unit's own room
  EXPECT_EQ(right.open_flows, 0);
}

}  // namespace

// Network records: map keys, defaults and omissions, the point, segment and request forms, and the network
// check with its messages in step order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Grundlage/tests/support/check_rows.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/netze/network.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::netze;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// The full written form of a point. The row without optional values expects exactly this text, so
// missing load, target and anchor must come out as null.
#define NODE_7                                                                                    \
  R"({"id":7,"name":"Verteiler","s":"heat","group":1,"role":"source","ix":0,"level":"storey/0",)" \
  R"("p":{"x":1.0,"y":2.0},"z":0.3,"load":null,"target":null,"factor":1.0,"anchor":null})"
#define INQUIRY_JSON                                                                                    \
  R"({"link":9,"object":"item/4","label":"Wand 4","p":{"x":1.0,"y":2.5},"z":2.6,"size":[260.0,160.0],)" \
  R"("depth":0.24,"tray_mm":20.0,"part_mm":10.0})"

// Points are ordered by number, so 7 is written before 12 although "12" sorts first as text. That
// row also stores a point with id 7 under key 12: reading accepts this, and the network check is
// what refuses it. Trailing fields may be missing in a network array but not in a point or request
// array. An empty request list is not written. 4294967296 is 2^32, one more than a u32 holds.
const Row rows[] = {
    {"network_empty_object", outcome<Network>, "{}", R"({"counter":0,"points":{},"links":{}})"},
    {"network_short_array", outcome<Network>, "[4]", R"({"counter":4,"points":{},"links":{}})"},
    {"network_points_in_numeric_order",
     outcome<Network>,
     R"({"counter":12,"points":{"12":)" NODE_7 R"(,"7":)" NODE_7 R"(},"links":{"9":[9,7,12,[100,50]]}})",
     R"({"counter":12,"points":{"7":)" NODE_7 R"(,"12":)" NODE_7
     R"(},"links":{"9":{"id":9,"a":7,"b":12,"size":[100.0,50.0]}}})"},
    {"network_key_not_a_number",
     outcome<Network>,
     R"({"points":{"x7":{}}})",
     "invalid value: expected key to be a number in quotes at line 1 column 13"},
    {"network_with_inquiry",
     outcome<Network>,
     R"([0,{},{},[[9,"item/4","Wand 4",[1,2.5],2.6,[260,160],0.24,20,10]]])",
     R"({"counter":0,"points":{},"links":{},"inquiries":[)" INQUIRY_JSON "]}"},
    {"network_not_record",
     outcome<Network>,
     R"("net")",
     "invalid type: string \"net\", expected struct Network at line 1 column 5"},
    {"node_without_optional_values",
     outcome<Node>,
     R"({"id":7,"name":"Verteiler","s":{"heat":null},"group":1,"role":"source","ix":0,"level":"storey/0",)"
     R"("p":[1,2],"z":0.3,"factor":1})",
     NODE_7},
    {"node_array_twelve",
     outcome<Node>,
     R"([7,"n","heat",1,"source",0,"l",[0,0],0,null,null,1])",
     "invalid length 12, expected struct Node with 13 elements at line 1 column 51"},
    {"node_anchor",
     outcome<Node>,
     R"([7,"n","power",1,"light",0,"l",[0,0],0,60,null,1,[12,"k0c"]])",
     R"({"id":7,"name":"n","s":"power","group":1,"role":"light","ix":0,"level":"l","p":{"x":0.0,"y":0.0},)"
     R"("z":0.0,"load":60.0,"target":null,"factor":1.0,"anchor":[12,"k0c"]})"},
    {"node_role_of_medium",
     outcome<Node>,
     R"([7,"n","power",1,"cooling_return"])",
     "unknown variant `cooling_return`, expected one of `source`, `junction`, `riser`, `elbow`, `end`, "
     "`light`, `socket`, `switch`, `load`, `terminal`, `tap`, `open` at line 1 column 33"},
    {"link_size_three", outcome<Link>, "[1,2,3,[1,2,3]]", "trailing characters at line 1 column 13"},
    {"inquiry_without_part_mm",
     outcome<Inquiry>,
     R"({"link":9,"object":"item/4","label":"Wand 4","p":[1,2.5],"z":2.6,"size":[260,160],"depth":0.24,"tray_mm":20})",
     "missing field `part_mm` at line 1 column 108"},
    {"inquiry_unknown_note",
     outcome<Inquiry>,
     R"({"note":""})",
     "unknown field `note`, expected one of `link`, `object`, `label`, `p`, `z`, `size`, `depth`, `tray_mm`, "
     "`part_mm` at line 1 column 7"},
    {"inquiry_eight",
     outcome<Inquiry>,
     R"([9,"item/4","Wand 4",[1,2.5],2.6,[260,160],0.24,20])",
     "invalid length 8, expected struct Inquiry with 9 elements at line 1 column 51"},
    {"inquiry_link_too_large",
     outcome<Inquiry>,
     "[4294967296]",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 11"},
    {"inquiry_link_negative",
     outcome<Inquiry>,
     "[-1]",
     "invalid value: integer `-1`, expected u32 at line 1 column 3"},
};
ORTVAL_RECORD_ROWS(NetworkForms, rows);

// JSON has no spelling for NaN, so the writer has to fail instead of producing a text that could
// not be read back.
TEST(NetworkForms, NonFiniteLoadRefusesTheWrite) {
  Node n;
  n.load = NAN;
  EXPECT_FALSE(json::write(n));
}

// A valid point whose medium and role can be swapped to test their combinations. The default, a
// supply terminal, is an allowed one.
Node point(std::uint32_t id, Medium s = Medium::supply, PointRole r = PointRole::terminal) {
  return Node{id, "Punkt", s, 1, r, 0, "storey/0", {1, 2}, 0.5, std::nullopt, std::nullopt, 1, std::nullopt};
}

// A network that passes the check, with values close to its limits. Points and links share one
// range of numbers up to the counter 6. The request's depth of 1000 is still allowed, as 1000.5 is
// refused below. Point 3 has no link, so cases can change its medium or role without disturbing a
// segment.
Network sample() {
  Network n;
  n.counter = 6;
  n.points = {{1, point(1)}, {2, point(2)}, {3, point(3)}};
  n.links = {{5, Link{5, 1, 2, {100, 50}}}};
  n.inquiries = {Inquiry{5, "item/4", "Wand 4", {1, 2}, 2.6, {260, 160}, 1000, 20, 10}};
  return n;
}

using NetworkCase = grundlage::testing::CheckRow<Network>;
// An edit is followed by the message it must cause, or by an empty text if the network stays
// valid. Key 7 fails because the counter stands at 6. A name of spaces is accepted, but a tab is
// not. A terminal fits supply but neither power nor water.
const NetworkCase cases[] = {
    {"sample", [](Network&) {}, ""},
    {"empty", [](Network& n) { n = Network{}; }, ""},
    {"5001_requests",
     [](Network& n) { n.inquiries.assign(5001, n.inquiries[0]); },
     "Zu viele Durchbruchsanfragen."},
    {"request_depth_1000_5",
     [](Network& n) { n.inquiries[0].depth = 1000.5; },
     "Fehlerhafte Durchbruchsanfrage."},
    {"request_link_0", [](Network& n) { n.inquiries[0].link = 0; }, "Fehlerhafte Durchbruchsanfrage."},
    {"counter_too_large", [](Network& n) { n.counter = 1000000001; }, "Netz zu groß."},
    {"id_differs_from_key", [](Network& n) { n.points[3].id = 8; }, "Anschluss 3 prüfen."},
    {"key_above_counter", [](Network& n) { n.points[7] = point(7); }, "Anschluss 7 prüfen."},
    {"power_terminal", [](Network& n) { n.points[2] = point(2, Medium::power); }, "Anschluss 2 prüfen."},
    {"power_light", [](Network& n) { n.points[3] = point(3, Medium::power, PointRole::light); }, ""},
    {"heat_end", [](Network& n) { n.points[3] = point(3, Medium::cooling_return, PointRole::end); }, ""},
    {"water_terminal",
     [](Network& n) { n.points[3] = point(3, Medium::water, PointRole::terminal); },
     "Anschluss 3 prüfen."},
    {"blank_name", [](Network& n) { n.points[1].name = "  "; }, ""},
    {"name_65", [](Network& n) { n.points[1].name = std::string(65, 'N'); }, "Anschluss 1 prüfen."},
    {"name_64_umlauts",
     [](Network& n) {
       n.points[1].name.clear();
       // In UTF-8 this letter takes two bytes, so the name is 128 bytes long and still accepted:
       // the limit of 64 counts characters.
       for (int i = 0; i < 64; ++i) n.points[1].name += "ü";
     },
     ""},
    {"name_with_tab", [](Network& n) { n.points[1].name = "Ver\tteiler"; }, "Anschluss 1 prüfen."},
    {"factor_nan", [](Network& n) { n.points[1].factor = NAN; }, "Anschluss 1 prüfen."},
    {"anchor_token_twice",
     [](Network& n) {
       // The numbers 4 and 5 differ and just the token repeats, which is enough to refuse. Points
       // are visited in key order, so the message names point 3, the second one to use it.
       n.points[1].anchor = {{4, "k4"}};
       n.points[3].anchor = {{5, "k4"}};
     },
     "Anschluss 3 prüfen."},
    {"segment_end_missing", [](Network& n) { n.links[5].b = 4; }, "Anschluss für Strecke 5 fehlt."},
    {"segment_numbered_like_point",
     [](Network& n) {
       // Link 3 has valid ends and matches its key, but point 3 already uses that number.
       n.links = {{3, Link{3, 1, 2, {100, 50}}}};
     },
     "Strecke 3 prüfen."},
    {"segment_other_medium",
     [](Network& n) { n.points[2] = point(2, Medium::extract); },
     "Strecke 5 prüfen."},
    {"segment_size_0", [](Network& n) { n.links[5].size[1] = 0; }, "Strecke 5 prüfen."},
    {"segments_reversed",
     [](Network& n) {
       // Link 5 already joins 1 and 2, and direction does not make a connection different. The id
       // 6 equals the counter and so is still in range. The message gives the ends in the order of
       // the second link.
       n.links[6] = Link{6, 2, 1, {100, 50}};
     },
     "Doppelte Verbindung 2 und 1."},
};
ORTVAL_CHECK_ROWS(NetworkRules, Network, cases, sample(), check_network_integrity);

TEST(NetworkForms, FilledNetworkRoundTrips) {
  Network n = sample();
  // Anchor and load are empty in the sample, so setting them here takes filled optional values
  // through writing and reading as well.
  n.points[1].anchor = {{4, "k4"}};
  n.points[2].load = 120;
  for (bool pretty : {false, true}) {
    std::string text;
    // Both layouts must give back an equal network, including the numeric map keys, which JSON
    // stores as quoted text.
    ASSERT_TRUE(json::write_into(text, n, pretty));
    EXPECT_EQ(json::read<Network>(text).value(), n) << text;
  }
}

}  // namespace

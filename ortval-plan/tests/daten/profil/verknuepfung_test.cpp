// Boolean links: the face tag with its ignored keys, the edge key's widths, the order and the link with its
// two omissions.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using namespace ortval::profil;
using geometriekern::EdgeKey;
using geometriekern::Surface;
using geometriekern::SurfaceKind;

// A link with neither reference nor origin. It serves as input and as expected output, and longer
// links are built from it by cutting off the closing brace and appending keys.
const std::string kLink5 =
    R"({"name":"Durchbruch","tool":"k2","targets":["k1"],"operation":"difference","offset":[0.0,0.5,-1.0]})";
// The offsets are real numbers and are written with a decimal point; "numbers" holds small
// integers and is written without one. The model stays visible as null although it is unset.
const std::string kOrder =
    R"({"task":"1) 500 mm nach rechts","model":null,"operation":"union","initial":[0.0,0.0,0.0],)"
    R"("offset":[0.5,0.0,0.0],"numbers":[1,0,0]})";
// The key names an edge by the two faces that meet there, each with its origin and surface, plus a
// piece number. The text is already in written form, so reading and writing must return it
// unchanged.
const std::string kReference = R"({"target":"k1","key":{"pair":[{"tool":false,"surface":{"kind":"top"}},)"
                               R"({"tool":true,"surface":{"kind":"edge","ring":0,"edge":3}}],"piece":0},)"
                               R"("profiles":["s1","s2"],"layout":[[4,3],[4]]})";

// Foreign keys beside a "top" tag are ignored, though its array form takes no extra element.
// Integers must fit their width: 4294967295 passes as u32 and 4294967296 does not, and u8 refuses
// 256 as well as 1.0. A link array may end after its fifth element, as reference and origin are
// optional, but four elements stop at the offset. An order's model may be absent in an object but
// not in an array. The input order of reference and origin is free, while the output puts
// reference first.
const Row rows[] = {
    {"surface_top_extra_key_ignored", outcome<Surface>, R"({"kind":"top","ring":1})", R"({"kind":"top"})"},
    {"surface_edge_tag_last",
     outcome<Surface>,
     R"({"ring":2,"edge":5,"kind":"edge"})",
     R"({"kind":"edge","ring":2,"edge":5})"},
    {"surface_edge_array", outcome<Surface>, R"(["edge",2,5])", R"({"kind":"edge","ring":2,"edge":5})"},
    {"surface_top_array", outcome<Surface>, R"(["bottom"])", R"({"kind":"bottom"})"},
    {"surface_edge_short",
     outcome<Surface>,
     R"(["edge",2])",
     "invalid length 1, expected struct variant Surface::Edge with 2 elements at line 1 column 10"},
    {"surface_edge_long",
     outcome<Surface>,
     R"(["edge",2,5,7])",
     "invalid length 3, expected 2 elements in sequence at line 1 column 14"},
    {"surface_top_with_content",
     outcome<Surface>,
     R"(["top",1])",
     "invalid length 1, expected 0 elements in sequence at line 1 column 9"},
    {"surface_edge_missing",
     outcome<Surface>,
     R"({"kind":"edge","ring":2})",
     "missing field `edge` at line 1 column 24"},
    {"surface_edge_twice",
     outcome<Surface>,
     R"({"kind":"edge","ring":2,"ring":3,"edge":1})",
     "duplicate field `ring` at line 1 column 30"},
    {"surface_ring_beyond_kernel",
     outcome<Surface>,
     R"(["edge",4294967296,0])",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 18"},
    {"surface_edge_negative",
     outcome<Surface>,
     R"({"kind":"edge","ring":-1,"edge":0})",
     "invalid value: integer `-1`, expected u32 at line 1 column 24"},
    {"surface_unknown",
     outcome<Surface>,
     R"({"kind":"side"})",
     "unknown variant `side`, expected one of `bottom`, `top`, `edge` at line 1 column 15"},
    {"surface_not_tagged",
     outcome<Surface>,
     "true",
     "invalid type: boolean `true`, expected internally tagged enum Surface at line 1 column 4"},
    {"operation_unit_object", outcome<Operation>, R"({"union":null})", R"("union")"},
    {"operation_capital",
     outcome<Operation>,
     R"("Union")",
     "unknown variant `Union`, expected one of `difference`, `union`, `intersection` at line 1 column 7"},
    {"edge_key_piece_max",
     outcome<EdgeKey>,
     R"([[[true,["top"]],[false,["bottom"]]],4294967295])",
     R"({"pair":[{"tool":true,"surface":{"kind":"top"}},{"tool":false,"surface":{"kind":"bottom"}}],)"
     R"("piece":4294967295})"},
    {"edge_key_piece_over",
     outcome<EdgeKey>,
     R"([[[true,["top"]],[false,["top"]]],4294967296])",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 44"},
    {"edge_key_one_source",
     outcome<EdgeKey>,
     R"({"pair":[[true,["top"]]],"piece":0})",
     "invalid length 1, expected an array of length 2 at line 1 column 24"},
    {"reference_round", outcome<Reference>, kReference, kReference},
    {"reference_layout_real",
     outcome<Reference>,
     R"(["k1",[[[true,["top"]],[false,["top"]]],0],["a","b"],[[4.0],[]]])",
     "invalid type: floating point `4.0`, expected u64 at line 1 column 58"},
    {"reference_unknown_key",
     outcome<Reference>,
     R"({"edge":1})",
     "unknown field `edge`, expected one of `target`, `key`, `profiles`, `layout` at line 1 column 7"},
    {"order_model_absent",
     outcome<Order>,
     R"({"task":"1) 500 mm nach rechts","operation":{"union":null},"initial":[0,0,0],"offset":[0.5,0,0],)"
     R"("numbers":[1,0,0]})",
     kOrder},
    {"order_numbers",
     outcome<Order>,
     R"(["t",null,"union",[0,0,0],[0,0,0],[7,0,255]])",
     R"({"task":"t","model":null,"operation":"union","initial":[0.0,0.0,0.0],"offset":[0.0,0.0,0.0],)"
     R"("numbers":[7,0,255]})"},
    {"order_number_over",
     outcome<Order>,
     R"(["t",null,"union",[0,0,0],[0,0,0],[256,0,0]])",
     "invalid value: integer `256`, expected u8 at line 1 column 38"},
    {"order_number_fraction",
     outcome<Order>,
     R"(["t",null,"union",[0,0,0],[0,0,0],[1.0,0,0]])",
     "invalid type: floating point `1.0`, expected u8 at line 1 column 38"},
    {"order_model_left_out",
     outcome<Order>,
     R"(["t"])",
     "invalid length 1, expected struct Order with 6 elements at line 1 column 5"},
    {"link_five_keys", outcome<Link>, kLink5, kLink5},
    {"link_array_five", outcome<Link>, R"(["Durchbruch","k2",["k1"],"difference",[0,0.5,-1]])", kLink5},
    {"link_nulls", outcome<Link>, R"(["Durchbruch","k2",["k1"],"difference",[0,0.5,-1],null,null])", kLink5},
    {"link_array_four",
     outcome<Link>,
     R"(["Durchbruch","k2",["k1"],"difference"])",
     "invalid length 4, expected struct Link with 7 elements at line 1 column 39"},
    {"link_origin_last",
     outcome<Link>,
     kLink5.substr(0, kLink5.size() - 1) + R"(,"origin":)" + kOrder + "}",
     kLink5.substr(0, kLink5.size() - 1) + R"(,"origin":)" + kOrder + "}"},
    {"link_full",
     outcome<Link>,
     kLink5.substr(0, kLink5.size() - 1) + R"(,"origin":)" + kOrder + R"(,"reference":)" + kReference + "}",
     kLink5.substr(0, kLink5.size() - 1) + R"(,"reference":)" + kReference + R"(,"origin":)" + kOrder + "}"},
    {"link_reference_null",
     outcome<Link>,
     kLink5.substr(0, kLink5.size() - 1) + R"(,"reference":null})",
     kLink5},
    {"link_reference_twice",
     outcome<Link>,
     R"({"reference":null,"name":"a","reference":null})",
     "duplicate field `reference` at line 1 column 40"},
    {"link_offset_two",
     outcome<Link>,
     R"(["a","t",["k"],"union",[0,0]])",
     "invalid length 2, expected an array of length 3 at line 1 column 28"},
    {"link_missing_tool",
     outcome<Link>,
     R"({"name":"a","targets":[],"operation":"union","offset":[0,0,0]})",
     "missing field `tool` at line 1 column 62"},
};
// The table above is data until this line hands it on, and the error texts in it are compared
// together with their columns.
ORTVAL_RECORD_ROWS(LinkRows, rows);

// Covers the forms the rows leave out: the tree with sorted keys, the indented text, the debug
// text, and a report that is written here but not read back.
TEST(LinkForms, TreeAndPretty) {
  // The values after the kind are ring 0 and edge 3. Sorting puts "edge" before the tag "kind",
  // whereas the direct form starts with the tag.
  EXPECT_EQ(json::write(json::to_value(Surface{SurfaceKind::Edge, 0, 3})),
            R"({"edge":3,"kind":"edge","ring":0})");
  Link l = json::read<Link>(kLink5).value();
  // The unset reference and origin stay out of the tree too, so they do not turn into null on this
  // way.
  EXPECT_EQ(json::write(json::to_value(l)),
            R"({"name":"Durchbruch","offset":[0.0,0.5,-1.0],"operation":"difference","targets":["k1"],)"
            R"("tool":"k2"})");
  // The struct has a ring and an edge for every kind, but for a top face neither is written.
  EXPECT_EQ(json::write_pretty(Surface{SurfaceKind::Top, 0, 0}).value(), "{\n  \"kind\": \"top\"\n}");
  // The debug text uses its own names: the type EdgeFace appears as Edge, and union_ appears as
  // Union, without the underscore and with a capital, unlike the "union" in JSON.
  EXPECT_EQ(json::debug_text(SurfaceForm{EdgeFace{1, 2}}), "Edge { ring: 1, edge: 2 }");
  EXPECT_EQ(json::debug_text(SurfaceForm{Top{}}), "Top");
  EXPECT_EQ(json::debug_text(Operation::union_), "Union");
  // A single triangle with one edge is not a closed body, but writing needs no valid solid. The
  // few values keep the expected pieces short.
  geometriekern::Solid mesh;
  mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5}};
  // The face comes from the tool's bottom surface, and its three numbers are indices into the
  // points above.
  mesh.faces.push_back({{true, Surface{SurfaceKind::Bottom, 0, 0}}, {0, 1, 2}});
  // The default key is enough, because the checks below look at the edge's start and not at its
  // key.
  mesh.edges.push_back({EdgeKey{}, {0, 0, 0}, {1, 0, 0}});
  mesh.shells = 1;
  std::string t = json::write(json::to_value(TargetReport{"k1", "Wand", "s-0", 0, 2, 1.5, 0.5, mesh}));
  // The 13 characters are the length of the expected beginning. "floor" leads because it sorts
  // before the report's other keys, although the identifier and the name are given first.
  EXPECT_EQ(t.substr(0, 13), R"({"floor":"s-0)");
  // Sorting applies at each depth: "nodes" before "source", and inside the source "surface" before
  // "tool".
  EXPECT_NE(t.find(R"("faces":[{"nodes":[0,1,2],"source":{"surface":{"kind":"bottom"},"tool":true}}])"),
            std::string::npos);
  // The volume was not set above and is written as 0.0, next to the shell count given. The final
  // brace shows that volume is the last key of the mesh.
  EXPECT_NE(t.find(R"("points":[[0.0,0.0,0.0],[1.0,0.0,0.0],[0.0,1.0,0.5]],"shells":1,"volume":0.0})"),
            std::string::npos);
  // "start" is the last key of the edge, so its value is followed directly by the end of the entry
  // and of the one-element list.
  EXPECT_NE(t.find(R"(,"start":[0.0,0.0,0.0]}])"), std::string::npos);
}

}  // namespace

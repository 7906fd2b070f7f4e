// Gap and image decision records: forms and messages, the label rule, and the validity of proofs, edge sets
// and decisions.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/laserscan/modell/gap.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::laserscan::modell;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// 64 hexadecimal digits, the length the proof check asks for; used for source, clip and rgb alike.
#define HEX "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
// A valid proof: a 200 × 100 crop at (10, 20) of a 4000 × 3000 photo, small enough to be handed on
// unscaled, and not a sample.
#define PROOF "[\"" HEX "\", [10, 20, 200, 100], [4000, 3000], [200, 100], \"" HEX "\", \"" HEX "\", false]"
#define EDGES "[[[500, 80]], [], 30, 200]"
#define REPLY R"(["tuer", "Hinweis zur Tür", "Maß vor Ort prüfen"])"
// The exact values are zero and do not match the millimetres. That is fine for the form rows,
// since reading does not compare them, but door_decision below fills its own target because the
// consistency check does.
#define TARGET "[[0, 1, 2], null, null, \"Door\", [1000, 900, 850, 1200], [0, 0, 0, 0]]"
#define TARGET_OUT \
  R"({"place":[0,1,2],"raw":null,"restore":null,"prior":"Door","mm":[1000,900,850,1200],"exact":[0,0,0,0]})"

// Expected columns count UTF-8 bytes, not characters: in {"klasse": "Tür"} the closing quote is
// character 16 but column 17, because ü takes two bytes. The missing approved field is reported at
// the closing brace, so a change to the length of TARGET, PROOF, EDGES or REPLY moves column 503.
// An absent picture is left out when written, whereas an absent source becomes null; the array
// form still needs all seven places of a cut.
const Row rows[] = {
    {"cut_without_picture_and_source",
     outcome<Cut>,
     R"({"label": "Window", "start": 1, "width": 0.9, "sill": 0.85, "height": 1.2})",
     R"({"label":"Window","start":1.0,"width":0.9,"sill":0.85,"height":1.2,"source":null})"},
    {"cut_array_null_ends",
     outcome<Cut>,
     R"([null, "Open", 0, 1, 0, 2, null])",
     R"({"label":"Open","start":0.0,"width":1.0,"sill":0.0,"height":2.0,"source":null})"},
    {"cut_array_six",
     outcome<Cut>,
     R"([null, "Open", 0, 1, 0, 2])",
     "invalid length 6, expected struct Cut with 7 elements at line 1 column 26"},
    {"cut_label_lower_case",
     outcome<Cut>,
     R"([null, "door"])",
     "unknown variant `door`, expected one of `Open`, `Window`, `Door`, `Blocked` at line 1 column 13"},
    {"cut_unknown_key",
     outcome<Cut>,
     R"({"kind": 1})",
     "unknown field `kind`, expected one of `picture`, `label`, `start`, `width`, `sill`, `height`, `source` "
     "at "
     "line 1 column 7"},
    {"target_object", outcome<Target>, TARGET, TARGET_OUT},
    {"target_restore_short",
     outcome<Target>,
     R"([[0, 1, 2], 7, [850], "Door", [0, 0, 0, 0], [0, 0, 0, 0]])",
     "invalid length 1, expected an array of length 2 at line 1 column 20"},
    {"target_exact_negative",
     outcome<Target>,
     R"([[0, 1, 2], 7, null, "Door", [0, 0, 0, 0], [0, -1, 0, 0]])",
     "invalid value: integer `-1`, expected u64 at line 1 column 49"},
    {"decision_version_256",
     outcome<Decision>,
     "[256]",
     "invalid value: integer `256`, expected u8 at line 1 column 4"},
    {"decision_missing_approved",
     outcome<Decision>,
     R"({"version": 1, "target": )" TARGET R"(, "method": "Edges", "proof": )" PROOF R"(, "edges": )" EDGES
     R"(, "answer": )" REPLY R"(, "selected": "Door"})",
     "missing field `approved` at line 1 column 503"},
    {"method_local_object", outcome<ReviewMethod>, R"({"Local": "modell-7b"})", R"({"Local":"modell-7b"})"},
    {"method_local_bare",
     outcome<ReviewMethod>,
     R"("Local")",
     "invalid type: unit variant, expected newtype variant at line 1 column 7"},
    {"method_example_object", outcome<ReviewMethod>, R"({"Example": null})", R"("Example")"},
    {"method_unknown",
     outcome<ReviewMethod>,
     R"("Model")",
     "unknown variant `Model`, expected one of `Edges`, `Local`, `Account`, `Example` at line 1 column 7"},
    {"line_hint_forms_alike",
     outcome<LineHint>,
     R"({"at": 500, "coverage": 80})",
     R"({"at":500,"coverage":80})"},
    {"line_hint_array", outcome<LineHint>, "[500, 80]", R"({"at":500,"coverage":80})"},
    {"line_hint_coverage_256",
     outcome<LineHint>,
     "[500, 256]",
     "invalid value: integer `256`, expected u8 at line 1 column 9"},
    {"line_hint_at_65536",
     outcome<LineHint>,
     "[65536, 1]",
     "invalid value: integer `65536`, expected u16 at line 1 column 6"},
    {"edges_empty",
     outcome<Edges>,
     "[[], [], 0, 255]",
     R"({"vertical":[],"horizontal":[],"middle":0,"rim":255})"},
    {"proof_bounds_three",
     outcome<ImageProof>,
     R"(["", [1, 2, 3]])",
     "invalid length 3, expected an array of length 4 at line 1 column 14"},
    {"reply_tuer",
     outcome<Reply>,
     REPLY,
     R"({"klasse":"tuer","hinweis":"Hinweis zur Tür","pruefen":"Maß vor Ort prüfen"})"},
    {"reply_umlaut_class",
     outcome<Reply>,
     R"({"klasse": "Tür"})",
     "unknown variant `Tür`, expected one of `fenster`, `tuer`, `verdeckt`, `offen` at line 1 column 17"},
    {"reply_two_values",
     outcome<Reply>,
     R"(["offen", "Hinweis"])",
     "invalid length 2, expected struct Reply with 3 elements at line 1 column 20"},
    {"reply_four_values",
     outcome<Reply>,
     R"(["offen", "Hinweis", "Prüfen", ""])",
     "trailing characters at line 1 column 33"},
    {"reply_class_unit_object",
     outcome<Reply>,
     R"({"klasse": {"tuer": null}, "hinweis": "", "pruefen": "Maß"})",
     R"({"klasse":"tuer","hinweis":"","pruefen":"Maß"})"},
    {"reply_extra_key",
     outcome<Reply>,
     R"({"klasse": "offen", "grund": ""})",
     "unknown field `grund`, expected one of `klasse`, `hinweis`, `pruefen` at line 1 column 27"},
    {"cut_label_twice",
     outcome<Cut>,
     R"({"label": "Open", "label": "Door"})",
     "duplicate field `label` at line 1 column 25"},
};
ORTVAL_RECORD_ROWS(GapForms, rows);

// Gives a decision that meets all the rules, as a base from which the tests below break one part
// at a time.
Decision door_decision() {
  Decision d;
  d.version = 1;
  d.target.place = {0, 1, 2};
  d.target.prior = GapLabel::open;
  // Start, width, sill and height in metres. Millimetres and bit patterns come from the same
  // numbers, which keeps the two in agreement.
  double metres[4] = {1.0, 0.9, 0.85, 1.2};
  for (int i = 0; i < 4; ++i) {
    d.target.mm[i] = gap_mm(metres[i]);
    d.target.exact[i] = std::bit_cast<std::uint64_t>(metres[i]);
  }
  d.method = local_method("modell-7b");
  d.proof = json::read<ImageProof>(PROOF).value();
  d.edges = json::read<Edges>(EDGES).value();
  d.answer = json::read<Reply>(REPLY).value();
  d.selected = GapLabel::door;
  // What the door rule makes of the target: start and width stay, the sill drops to 0 and the
  // height becomes 850 + 1200 = 2050.
  d.approved = {1000, 900, 0, 2050};
  return d;
}

TEST(GapLabelRule, WindowRestoresAndDoorStandsOnTheFloor) {
  Target t;
  t.mm = {1000, 900, 850, 1200};
  EXPECT_EQ(apply_gap_label(t, GapLabel::door), (std::array<std::int64_t, 4>{1000, 900, 0, 2050}));
  // Marking a gap as blocked leaves its measures alone.
  EXPECT_EQ(apply_gap_label(t, GapLabel::blocked), t.mm);
  t.mm = {0, 900, 0, 2050};
  // The restore values are used when a door turns back into a window. A few lines on, the prior
  // label is already window, and the same values are ignored.
  t.restore = std::array<std::int64_t, 2>{850, 1200};
  t.prior = GapLabel::door;
  EXPECT_EQ(apply_gap_label(t, GapLabel::window), (std::array<std::int64_t, 4>{0, 900, 850, 1200}));
  t.prior = GapLabel::window;
  EXPECT_EQ(apply_gap_label(t, GapLabel::window), t.mm);
  // Sill plus height would overflow here, so the sum has to stop at the largest value instead of
  // wrapping to a negative height.
  t.mm = {0, 0, INT64_MAX, 5};
  EXPECT_EQ(apply_gap_label(t, GapLabel::door)[3], INT64_MAX);
  // The exact bit pattern of 0.1 m keeps what the millimetres lose.
  EXPECT_EQ(gap_mm(0.1), 100);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(0.1), 4591870180066957722u);
  // Half a millimetre is rounded away from zero, also below it.
  EXPECT_EQ(gap_mm(-0.0005), -1);
  // Saturated beyond the range; a value that is not a number counts as 0.
  EXPECT_EQ(gap_mm(1e300), INT64_MAX);
  EXPECT_EQ(gap_mm(-1e300), INT64_MIN);
  EXPECT_EQ(gap_mm(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(ImageProofValidity, CropAndHandedOnSize) {
  struct Case {
    std::array<std::uint32_t, 4> bounds;
    std::array<std::uint32_t, 2> transmitted;
    bool valid;
  };
  // The handed-on size has to be the one the scaling rule gives: 2000 × 1000 becomes 1024 × 512,
  // so 1000 × 500 is refused despite the right proportions. For 3000 × 40 the rule gives 40 * 1024
  // / 3000, about 14, which is under the 32 pixel minimum.
  const Case cases[] = {
      {{0, 0, 2000, 1000}, {1024, 512}, true},
      {{0, 0, 999, 77}, {999, 77}, true},
      {{0, 0, 3000, 40}, {1024, 14}, false},
      {{0, 0, 31, 500}, {31, 500}, false},
      {{3990, 0, 32, 32}, {32, 32}, false},      // past the right edge
      {{0, 0, 4000, 3000}, {1024, 768}, false},  // the whole photo
      {{0, 0, 2000, 1000}, {1000, 500}, false},
  };
  for (const Case& c : cases) {
    // The checksums stay the same in all cases. The check looks at sizes and form and has no
    // pixels to compare them with.
    ImageProof p = door_decision().proof;
    p.bounds = c.bounds;
    p.transmitted = c.transmitted;
    EXPECT_EQ(is_valid_image_proof(p), c.valid) << c.bounds[2] << "x" << c.bounds[3];
  }
  ImageProof p = door_decision().proof;
  EXPECT_TRUE(is_valid_image_proof(p));
  // Leaves 63 characters, one short of a checksum.
  p.rgb.pop_back();
  EXPECT_FALSE(is_valid_image_proof(p));
  p = door_decision().proof;
  p.original = {16385, 100};
  EXPECT_FALSE(is_valid_image_proof(p));
}

TEST(EdgesValidity, CountsRangesAndOrder) {
  Edges e;
  EXPECT_TRUE(edges_are_valid(e));
  // Positions must strictly ascend, so the same one twice is refused.
  e.vertical = {{300, 80}, {300, 80}};
  EXPECT_FALSE(edges_are_valid(e));
  // Positions are thousandths of the side and end at 1000.
  e.vertical = {{1001, 80}};
  EXPECT_FALSE(edges_are_valid(e));
  // The position 0 is allowed, as the horizontal lines below show; the coverage of 20 is too low.
  e.vertical = {{0, 20}};
  EXPECT_FALSE(edges_are_valid(e));
  // The faulty vertical line has to go first, or it would fail the set whatever the horizontal
  // lines are.
  e.vertical.clear();
  // Nine lines, one over the limit of eight. Their coverage of 36 is high enough, as the set
  // passes once the last one is taken off.
  for (std::uint16_t i = 0; i < 9; ++i) e.horizontal.push_back({static_cast<std::uint16_t>(i * 100), 36});
  EXPECT_FALSE(edges_are_valid(e));
  e.horizontal.pop_back();
  EXPECT_TRUE(edges_are_valid(e));
}

// The JSON values the local model's request and a decision's value tree are built from.
TEST(EvidenceValues, EdgesAndProofAsJsonValues) {
  EXPECT_EQ(json::write(line_hint_to_json_value({500, 72})), R"({"at":500,"coverage":72})");
  Edges e;
  e.rim = 255;
  // Keys of a value tree are sorted, so horizontal comes before vertical, unlike in the written
  // record.
  EXPECT_EQ(json::write(edges_to_json_value(e)), R"({"horizontal":[],"middle":0,"rim":255,"vertical":[]})");
  e.vertical = {{120, 90}, {880, 88}};
  e.horizontal = {{40, 100}};
  e.middle = 31;
  const json::Value v = edges_to_json_value(e);
  EXPECT_EQ(json::write(v),
            R"({"horizontal":[{"at":40,"coverage":100}],"middle":31,"rim":255,)"
            R"("vertical":[{"at":120,"coverage":90},{"at":880,"coverage":88}]})");
  EXPECT_EQ(json::read_parsed<Edges>(v).value(), e);

  const ImageProof proof = door_decision().proof;
  const json::Value p = image_proof_to_json(proof);
  const json::Object* members = p.get<json::Object>();
  // Stops the test if the value is no object, since the pointer is used right below.
  ASSERT_NE(members, nullptr);
  for (const char* key : {"source", "bounds", "original", "transmitted", "clip", "rgb", "sample"})
    EXPECT_TRUE(members->contains(key)) << key;
  // Together with the seven names looked up above, this rules out any further key.
  EXPECT_EQ(members->size(), 7u);
  EXPECT_EQ(json::read_parsed<ImageProof>(p).value(), proof);
}

TEST(DecisionValidity, EachRuleBreaksIt) {
  // The base has to pass first; otherwise the refusals below would prove nothing about the single
  // breach.
  EXPECT_TRUE(is_consistent_decision(door_decision()));
  struct Breach {
    const char* name;
    void (*apply)(Decision&);
  };
  // Each entry disturbs one rule. For instance, 1.0015 m does not round to the 1000 mm on record,
  // and the pattern 0x7ff0000000000000 is infinity as a double, so the exact value is not finite.
  const Breach breaches[] = {
      {"version_2", [](Decision& d) { d.version = 2; }},
      {"approved_not_the_rule", [](Decision& d) { d.approved[2] = 850; }},
      {"exact_not_behind_mm", [](Decision& d) { d.target.exact[0] = std::bit_cast<std::uint64_t>(1.0015); }},
      {"exact_not_finite", [](Decision& d) { d.target.exact[1] = 0x7ff0000000000000u; }},
      {"mm_past_limit",
       [](Decision& d) {
         // Target, approved value and exact metres are moved together: 100000.001 m is 100000001
         // mm. They still agree with one another, which leaves the limit as the one broken rule.
         d.target.mm[0] = d.approved[0] = 100000001;
         d.target.exact[0] = std::bit_cast<std::uint64_t>(100000.001);
       }},
      {"short_hint", [](Decision& d) { d.answer.hinweis = "kurz"; }},
      {"hint_with_override", [](Decision& d) { d.answer.pruefen = "Prüfen \u202E bitte"; }},
      {"empty_model_name", [](Decision& d) { d.method = local_method(""); }},
      {"example_on_a_photo", [](Decision& d) { d.method = FromExample{}; }},
      {"edges_invalid", [](Decision& d) { d.edges.vertical[0].coverage = 20; }},
      {"proof_invalid", [](Decision& d) { d.proof.clip = "offen"; }},
  };
  for (const Breach& b : breaches) {
    Decision d = door_decision();
    b.apply(d);
    EXPECT_FALSE(is_consistent_decision(d)) << b.name;
  }
  Decision d = door_decision();
  d.method = FromExample{};
  // The same example answer that was refused on a photo is accepted once the proof is marked as a
  // sample.
  d.proof.sample = true;
  EXPECT_TRUE(is_consistent_decision(d));
  EXPECT_EQ(gap_label_of(GapClass::verdeckt), GapLabel::blocked);
  EXPECT_EQ(gap_label_of(GapClass::fenster), GapLabel::window);
}

TEST(DecisionValidity, MillimetreBoundsAndAbsentDecision) {
  // 100 km in millimetres; the limit itself is still inside, on both sides of zero.
  constexpr std::int64_t limit = 100000000;
  struct Case {
    std::array<std::int64_t, 4> a, b;
    bool outside;
  };
  // The smallest 64-bit integer has no positive counterpart, so a check through the absolute value
  // would overflow on it. It must count as outside.
  const Case cases[] = {
      {{limit, -limit, 0, 0}, {0, 0, limit, -limit}, false},
      {{limit + 1, 0, 0, 0}, {0, 0, 0, 0}, true},
      {{0, 0, 0, 0}, {0, 0, 0, -limit - 1}, true},
      {{0, 0, 0, std::numeric_limits<std::int64_t>::min()}, {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(mm_values_out_of_range(c.a, c.b), c.outside);

  // A gap without a decision is not at fault; a decision is judged only when there is one.
  EXPECT_FALSE(decision_is_invalid(std::nullopt));
  EXPECT_FALSE(decision_is_invalid(door_decision()));
  Decision broken = door_decision();
  broken.version = 2;
  EXPECT_TRUE(decision_is_invalid(broken));
}

TEST(DecisionWritten, RoundTripInsideACut) {
  // Label, sill and height match what the decision approved, and all optional parts are set, so
  // the trip covers every field of a cut.
  Cut c{door_decision(), GapLabel::door, 1.0, 0.9, 0.0, 2.05, 17};
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, c, pretty));
    auto back = json::read<Cut>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, c);
  }
  std::string compact = json::write(c).value();
  // The picture comes first when it is present, and its own fields follow in declared order, not
  // sorted.
  EXPECT_EQ(compact.substr(0, 45), R"({"picture":{"version":1,"target":{"place":[0,)");
  EXPECT_NE(compact.find(R"("method":{"Local":"modell-7b"})"), std::string::npos);
  // The pretty form opens a text-carrying method on its own lines.
  std::string pretty = json::write_pretty(c).value();
  EXPECT_NE(pretty.find("\"method\": {\n      \"Local\": \"modell-7b\"\n    },"), std::string::npos)
      << pretty;
}

}  // namespace

namespace {

TEST(GapCheck, TargetFromTheGap) {
  Cut gap{std::nullopt, GapLabel::open, 0.1, 0.9, 0.85, 1.2, 42};
  Target t = draft_from_gap({1, 2, 3}, gap);
  // The gap's source 42 turns up as raw, and restore is null because the gap has no earlier
  // decision. The exact values are the bits of the metres; the first is the pattern of 0.1 that
  // the label test also checks.
  EXPECT_EQ(json::write(t).value(),
            R"({"place":[1,2,3],"raw":42,"restore":null,"prior":"Open","mm":[100,900,850,1200],)"
            R"("exact":[4591870180066957722,4606281698874543309,4605831338911806259,4608083138725491507]})");
}

TEST(GapCheck, ModelAnswers) {
  auto example = parse_gap_reply(example_gap_reply);
  ASSERT_TRUE(example);
  EXPECT_EQ(example->klasse, GapClass::verdeckt);
  // White space of any kind around the object is no part of the answer.
  for (const char* around : {" \n", "\u00a0", "\u2003\u3000", "\u2028"}) {
    auto r = parse_gap_reply(around + std::string(example_gap_reply) + around);
    ASSERT_TRUE(r) << around << ": " << r.error().text;
    EXPECT_EQ(r->klasse, GapClass::verdeckt);
  }
  const char* refused = "Kein prüfbarer Bildvorschlag. Die Lücke bleibt unverändert.";
  for (std::string answer :
       {std::string(R"({"klasse":"tuer","hinweis":"kurz","pruefen":"Maß vor Ort prüfen"})"),
        // Eleven characters, but only four once the blanks around them are trimmed.
        std::string(R"({"klasse":"tuer","hinweis":"   kurz    ","pruefen":"Maß vor Ort prüfen"})"),
        std::string(R"({"klasse":"Tür","hinweis":"Hinweis zur Tür","pruefen":"Maß vor Ort prüfen"})"),
        std::string(R"({"klasse":"tuer","hinweis":"Hinweis zur Tür"})"),
        std::string(R"({"klasse":"tuer ","hinweis":"Hinweis zur Tür","pruefen":"Maß vor Ort prüfen"})"),
        std::string(R"({"klasse":"tuer","hinweis":"Hinweis zur Tür","pruefen":"Maß vor Ort prüfen","x":1})"),
        std::string(example_gap_reply) + " {}",
        std::string(R"({"klasse":"tuer","hinweis":"Hinweis \u2066zur Tür","pruefen":"Maß vor Ort prüfen"})"),
        R"({"klasse":"offen","hinweis":")" + std::string(4100, 'x') + R"(","pruefen":"Maß prüfen"})"}) {
    auto r = parse_gap_reply(answer);
    ASSERT_FALSE(r) << answer;
    EXPECT_EQ(r.error().text, refused);
  }
}

// The classification's entry points: the example answer goes through the compact writer byte for byte,
// a class written with a capital is refused, and the unit-object form of a class reads.
TEST(GapCheck, ReplyEntryPointsAndWriters) {
  auto reply = read_gap_reply(example_gap_reply);
  ASSERT_TRUE(reply);
  std::string compact, indented;
  write_gap_reply_compact(*reply, compact);
  // Holds because the example constant is itself written without blanks and with its keys in the
  // declared order; a change to its layout would break this line.
  EXPECT_EQ(compact, example_gap_reply);
  write_gap_reply_indented(*reply, indented);
  // The indented text differs in white space alone and has to read back to the same reply.
  EXPECT_EQ(read_gap_reply(indented).value(), *reply);
  // The value tree sorts its keys, so hinweis comes ahead of klasse.
  EXPECT_EQ(json::write(gap_reply_to_value(*reply)).substr(0, 12), R"({"hinweis":")");
  // The class is matched with its exact spelling, and the error points at the closing quote,
  // column 9.
  EXPECT_EQ(
      read_opening_class(R"("Fenster")").error().text,
      "unknown variant `Fenster`, expected one of `fenster`, `tuer`, `verdeckt`, `offen` at line 1 column 9");
  EXPECT_EQ(read_opening_class(R"({"offen":null})").value(), OpeningClass::offen);
}

}  // namespace

// Identity records, keys, token texts and stored forms, and the check that turns stored entries into the
// identities map.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/identitaet/umstapeln.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::identitaet;
using ortval::gebaeude::Kind;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Reading an entry checks the shape and not the texts, so three empty strings pass;
// build_identity_map judges the content. Revision numbers must be whole and fit 64 bits without
// sign: 18446744073709551615 is the largest accepted. One more no longer parses as an integer, is
// taken as a floating point number and fails by type, while -1 is still an integer and fails by
// value.
const Row record_rows[] = {
    {"entry_object",
     outcome<Entry>,
     R"({"token":"item/17","kind":"WALL","slot":"item/17"})",
     R"({"slot":"item/17","kind":"WALL","token":"item/17"})"},
    {"entry_array",
     outcome<Entry>,
     R"(["item/17","WALL","item/17"])",
     R"({"slot":"item/17","kind":"WALL","token":"item/17"})"},
    {"entry_texts_unchecked", outcome<Entry>, R"(["","",""])", R"({"slot":"","kind":"","token":""})"},
    {"entry_without_token",
     outcome<Entry>,
     R"({"slot":"item/17","kind":"WALL"})",
     "missing field `token` at line 1 column 32"},
    {"entry_short_array",
     outcome<Entry>,
     R"(["item/17","WALL"])",
     "invalid length 2, expected struct Entry with 3 elements at line 1 column 18"},
    {"entry_long_array", outcome<Entry>, R"(["a","b","c","d"])", "trailing characters at line 1 column 14"},
    {"entry_unknown_id",
     outcome<Entry>,
     R"({"slot":"a","kind":"b","token":"c","id":1})",
     "unknown field `id`, expected one of `slot`, `kind`, `token` at line 1 column 39"},
    {"entry_number_token",
     outcome<Entry>,
     R"(["a","b",5])",
     "invalid type: integer `5`, expected a string at line 1 column 10"},
    {"entry_null", outcome<Entry>, "null", "invalid type: null, expected struct Entry at line 1 column 4"},
    {"object_ref_array", outcome<ObjectRef>, R"(["P-1","k00"])", R"({"project":"P-1","token":"k00"})"},
    {"object_ref_duplicate_token",
     outcome<ObjectRef>,
     R"({"project":"P","token":"a","token":"b"})",
     "duplicate field `token` at line 1 column 34"},
    {"object_ref_short",
     outcome<ObjectRef>,
     R"(["P"])",
     "invalid length 1, expected struct ObjectRef with 2 elements at line 1 column 5"},
    {"revision_zero_empty_digest",
     outcome<Revision>,
     R"({"number":0,"digest":""})",
     R"({"number":0,"digest":""})"},
    {"revision_largest",
     outcome<Revision>,
     R"([18446744073709551615,"d"])",
     R"({"number":18446744073709551615,"digest":"d"})"},
    {"revision_negative",
     outcome<Revision>,
     R"({"number":-1,"digest":"d"})",
     "invalid value: integer `-1`, expected u64 at line 1 column 12"},
    {"revision_fraction",
     outcome<Revision>,
     R"({"number":1.0,"digest":"d"})",
     "invalid type: floating point `1.0`, expected u64 at line 1 column 13"},
    {"revision_beyond_u64",
     outcome<Revision>,
     R"([18446744073709551616,"d"])",
     "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 21"},
    {"revision_missing_digest",
     outcome<Revision>,
     R"({"number":3})",
     "missing field `digest` at line 1 column 12"},
};
ORTVAL_RECORD_ROWS(IdentityRecords, record_rows);

TEST(IdentityKeys, CanonicalKeysOnly) {
  for (const char* ok : {"storey/0", "stair/511", "slab/12", "floor/3"})
    EXPECT_TRUE(parse_identity_key(ok)) << ok;
  // Refused are 512, one past the largest number accepted above, a leading zero, a sign, a missing
  // number, trailing text, a capital in the prefix and prefixes outside the four accepted ones.
  // The twenty-digit number exceeds 64 bits and must fail too instead of wrapping round to a small
  // value.
  for (const char* no : {"storey/512",
                         "storey/03",
                         "storey/+3",
                         "storey/-1",
                         "storey/",
                         "storey/+",
                         "item/3",
                         "roof",
                         "roof-slab",
                         "Storey/3",
                         "storey/3x",
                         "storey/99999999999999999999",
                         "cut/3"})
    EXPECT_FALSE(parse_identity_key(no)) << no;
  auto k = parse_identity_key("stair/511");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->prefix, "stair");
  EXPECT_EQ(k->number, 511u);
}

TEST(IdentityKeys, TokenTextsStoredFormsAndReferences) {
  const std::string gen = "k" + std::string(40, 'a');
  // A slot without an entry stands for itself, so an empty map gives the plain numbers and keys
  // back.
  const Identities empty;
  EXPECT_EQ(identity_token_u64(empty, "storey", 3), "3");
  EXPECT_EQ(lookup_identity_key(empty, "storey/3"), "storey/3");
  EXPECT_EQ(item_element_ref(empty, 17), "element/17");
  EXPECT_EQ(storey_ref(empty, 0), "level/0");
  EXPECT_EQ(identity_token_i32(empty, "storey", -1), "-1");

  // Tokens of three forms: one that names another slot with the same prefix, of which just the
  // part behind the slash is shown; a generated one, shown whole; and one a character too long,
  // also shown whole.
  const Identities moved{{"storey/3", "storey/5"}, {"item/17", gen}, {"slab/1", gen + "x"}};
  EXPECT_EQ(identity_token_u64(moved, "storey", 3), "5");
  EXPECT_EQ(identity_token_display(moved, "storey", std::size_t{3}), "5");
  EXPECT_EQ(storey_ref(moved, 3), "level/5");
  EXPECT_EQ(lookup_identity_key(moved, "storey/3"), "storey/5");
  // Derived keys follow the slot they belong to: rooms/3 takes the token of storey/3, and cut/17
  // below takes that of item/17. body/3 is left alone even though storey/3 has an entry.
  EXPECT_EQ(lookup_identity_key(moved, "rooms/3"), "rooms/5");
  EXPECT_EQ(identity_token_u32(moved, "item", 17), gen);
  EXPECT_EQ(identity_token_u32_ref(moved, "item", 17u), gen);
  EXPECT_EQ(item_element_ref(moved, 17), "element/" + gen);
  EXPECT_EQ(lookup_identity_key(moved, "item/17"), gen);
  EXPECT_EQ(lookup_identity_key(moved, "cut/17"), "cut/" + gen);
  EXPECT_EQ(lookup_identity_key(moved, "flight/2"), "flight/2");
  EXPECT_EQ(lookup_identity_key(moved, "roof"), "roof");
  EXPECT_EQ(lookup_identity_key(moved, "body/3"), "body/3");
  // A token of another form is taken whole.
  EXPECT_EQ(identity_token_u64(moved, "slab", 1), gen + "x");

  // Without house there is one storey; a house without storeys has none.
  EXPECT_EQ(storey_index_for_token("0", empty, 1), 0u);
  EXPECT_EQ(storey_index_for_token("1", empty, 1), std::nullopt);
  EXPECT_EQ(storey_index_for_token("0", empty, 0), std::nullopt);
  EXPECT_EQ(storey_index_for_token(std::nullopt, empty, 4), std::nullopt);
  // Storey 5 has no entry, so its own text is 5 as well, yet the answer is 3, the slot that the
  // map gives this token to. A map from build_identity_map cannot hold this tie, as it refuses a
  // token used twice.
  EXPECT_EQ(storey_index_for_token("5", moved, 6), 3u);
  EXPECT_EQ(storey_index_for_token("3", moved, 6), std::nullopt);  // storey 3 is now called 5
}

TEST(IdentityKeys, ElementKeysOfAModel) {
  ModelOutline none{false, {}, {}, {{4, Kind::window}, {2, Kind::air}}};
  EXPECT_EQ(list_model_element_keys(none),
            (ElementKeys{{"item/2", "AIRTERMINAL"}, {"item/4", "WINDOW"}, {"storey/0", "BUILDINGSTOREY"}}));
  // Storey 1 has a floor finish, which gives floor/1, and a stair starts at storey 0, which gives
  // stair/0. Each storey adds a storey and a slab key, and the house as a whole adds roof and
  // roof-slab.
  ModelOutline house{true, {false, true}, {0}, {{7, Kind::light}}};
  EXPECT_EQ(list_model_element_keys(house),
            (ElementKeys{{"floor/1", "COVERING"},
                         {"item/7", "LIGHTFIXTURE"},
                         {"roof", "ROOF"},
                         {"roof-slab", "SLAB"},
                         {"slab/0", "SLAB"},
                         {"slab/1", "SLAB"},
                         {"stair/0", "STAIR"},
                         {"storey/0", "BUILDINGSTOREY"},
                         {"storey/1", "BUILDINGSTOREY"}}));
}

// A house of six storeys without finishes and stairs, with one wall 17 and one door 18 (a line 18 before
// the door gives way to it, as a later item of the same number does).
ModelOutline six_storeys_outline() {
  // This gives sixteen keys: six storeys, six slabs, roof, roof-slab, and the items 17 and 18.
  // item/17 is the smallest as text, which the rows below rely on.
  return ModelOutline{
      true, std::vector<bool>(6, false), {}, {{18, Kind::line}, {17, Kind::wall}, {18, Kind::door}}};
}
ElementKeys six_storeys() {
  return list_model_element_keys(six_storeys_outline());
}

// All entries of six_storeys() as unmapped, with the given changes applied (an empty token drops the entry).
std::vector<Entry> entries_with(std::vector<Entry> changes) {
  std::vector<Entry> out;
  for (const auto& [slot, kind] : six_storeys()) {
    // A token equal to its slot means the slot is unmapped, and build_identity_map leaves such a
    // slot out of its result.
    Entry e{slot, kind, slot};
    bool drop = false;
    // A change applies where its slot is one of the model; any other slot is passed over without
    // notice, so rows that need a foreign slot add the entry themselves. An empty kind keeps the
    // kind of the model.
    for (const Entry& c : changes)
      if (c.slot == slot) {
        if (c.token.empty()) drop = true;
        e.token = c.token;
        if (!c.kind.empty()) e.kind = c.kind;
      }
    if (!drop) out.push_back(e);
  }
  return out;
}

// Turns either outcome into one string, so a row can expect a map or a refusal in the same field.
// The pairs come in key order, which makes the text repeatable.
std::string map_text(const grundlage::Result<Identities>& m) {
  if (!m) return m.error().text;
  std::string s;
  for (const auto& [slot, token] : *m) s += slot + "=" + token + ";";
  return s;
}

struct MapRow {
  const char* name;
  std::vector<Entry> entries;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the row name with it; otherwise a
// failing parameter would show as raw bytes.
void PrintTo(const MapRow& r, std::ostream* os) {
  *os << r.name;
}

class IdentityMap : public ::testing::TestWithParam<MapRow> {};
// Checked against the slots as text and against the model outline: the same map or the same message.
TEST_P(IdentityMap, BuiltOrRefused) {
  EXPECT_EQ(map_text(build_identity_map(GetParam().entries, six_storeys())), GetParam().expected);
  EXPECT_EQ(map_text(build_identity_map(GetParam().entries, six_storeys_outline())), GetParam().expected);
}

// Both are k and forty more characters, differing in the last. They must stand above map_rows,
// because dynamic initialisation at namespace scope runs in the order of the definitions and the
// rows copy them.
const std::string gen_a = "k" + std::string(39, '0') + "a";
const std::string gen_b = "k" + std::string(39, '0') + "b";
// Where two entries claim one token, the refusal names the later one. In token_used_twice,
// storey/3 takes the token storey/5, and the message falls on storey/5, which still claims its
// own. The swap passes because each token is then used once. If several entries are missing, the
// smallest slot as text is named: roof ahead of storey/4.
const MapRow map_rows[] = {
    {"all_unmapped", entries_with({}), ""},
    {"swap_storeys",
     entries_with({{"storey/3", "", "storey/5"}, {"storey/5", "", "storey/3"}}),
     "storey/3=storey/5;storey/5=storey/3;"},
    {"generated_item_and_roof",
     entries_with({{"item/17", "", gen_a}, {"roof", "", gen_b}}),
     "item/17=" + gen_a + ";roof=" + gen_b + ";"},
    {"token_used_twice",
     entries_with({{"storey/3", "", "storey/5"}}),
     "Die Objektkennung für storey/5 ist ungültig oder doppelt."},
    {"generated_used_twice",
     entries_with({{"item/17", "", gen_a}, {"item/18", "", gen_a}}),
     "Die Objektkennung für item/18 ist ungültig oder doppelt."},
    {"other_prefix",
     entries_with({{"storey/3", "", "slab/3"}}),
     "Die Objektkennung für storey/3 ist ungültig oder doppelt."},
    {"item_slot_as_token",
     entries_with({{"item/17", "", "item/18"}}),
     "Die Objektkennung für item/17 ist ungültig oder doppelt."},
    {"generated_upper_case",
     entries_with({{"item/17", "", "k" + std::string(39, '0') + "A"}}),
     "Die Objektkennung für item/17 ist ungültig oder doppelt."},
    {"generated_forty_characters",
     entries_with({{"item/17", "", "k" + std::string(39, '0')}}),
     "Die Objektkennung für item/17 ist ungültig oder doppelt."},
    {"wrong_kind",
     entries_with({{"item/18", "WINDOW", "item/18"}}),
     "Objektverweis item/18 ist doppelt, unbekannt oder vom falschen Typ."},
    {"unknown_slot",
     [] {
       auto e = entries_with({});
       e.push_back({"storey/6", "BUILDINGSTOREY", "storey/6"});
       return e;
     }(),
     "Objektverweis storey/6 ist doppelt, unbekannt oder vom falschen Typ."},
    {"slot_twice",
     [] {
       auto e = entries_with({});
       e.push_back(e.front());
       return e;
     }(),
     "Objektverweis item/17 ist doppelt, unbekannt oder vom falschen Typ."},
    {"item_missing", entries_with({{"item/18", "", ""}}), "Für item/18 fehlt die Objektkennung."},
    {"item_number_not_canonical",
     [] {
       auto e = entries_with({});
       // Read as a number, 017 would be 17. The entry goes first so that mistaking it for item/17
       // would move the refusal to the real item/17 and fail the row.
       e.insert(e.begin(), {"item/017", "WALL", "item/017"});
       return e;
     }(),
     "Objektverweis item/017 ist doppelt, unbekannt oder vom falschen Typ."},
    {"item_number_beyond_32_bits",
     [] {
       auto e = entries_with({});
       // This is 2^32 + 17, which cut to 32 bits would become 17. It also goes first, so such a
       // cut would show in the message.
       e.insert(e.begin(), {"item/4294967313", "WALL", "item/4294967313"});
       return e;
     }(),
     "Objektverweis item/4294967313 ist doppelt, unbekannt oder vom falschen Typ."},
    {"item_kind_of_the_earlier_number",
     entries_with({{"item/18", "LINE", "item/18"}}),
     "Objektverweis item/18 ist doppelt, unbekannt oder vom falschen Typ."},
    {"smallest_missing_named",
     entries_with({{"storey/4", "", ""}, {"roof", "", ""}}),
     "Für roof fehlt die Objektkennung."},
    {"no_entries", {}, "Für item/17 fehlt die Objektkennung."},
};
// The row names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, IdentityMap, ::testing::ValuesIn(map_rows),
                         [](const auto& i) { return std::string(i.param.name); });

// Items are found by number in a table where the ids are dense and by search where they are sparse: both
// give what the slots as text give, for a full set of entries, an absent id, a taken one and a wrong kind.
TEST(IdentityMap, DenseAndSparseItemIdsAgreeWithTheSlotsAsText) {
  for (std::uint32_t far : {40u, 4000000u}) {
    ModelOutline outline{true, {false}, {}, {{far, Kind::wall}, {3, Kind::door}, {12, Kind::line}}};
    ElementKeys slots = list_model_element_keys(outline);
    std::vector<Entry> all;
    // item/3 alone gets a token of another form; the rest stand for themselves, so the full set
    // must yield just that one pair.
    for (const auto& [slot, kind] : slots) all.push_back({slot, kind, slot == "item/3" ? gen_a : slot});
    auto with = [&](Entry e) {
      auto out = all;
      out.push_back(std::move(e));
      return out;
    };
    // The ids next to far test the edges of the range: far + 1 lies beyond the largest id, far - 1
    // inside it but unused. The repeats of 12 and 3 have the right kind and an unused token, so
    // the second use of the slot is the sole ground for refusal. The last set lacks item/12, the
    // smallest slot as text.
    for (const auto& entries : {all,
                                with({"item/" + std::to_string(far - 1), "WALL", gen_b}),
                                with({"item/" + std::to_string(far + 1), "WALL", gen_b}),
                                with({"item/12", "LINE", gen_b}),
                                with({"item/3", "DOOR", gen_b}),
                                std::vector<Entry>(all.begin() + 1, all.end())}) {
      EXPECT_EQ(map_text(build_identity_map(entries, outline)), map_text(build_identity_map(entries, slots)))
          << far;
    }
    EXPECT_EQ(map_text(build_identity_map(all, outline)), "item/3=" + gen_a + ";");
  }
}

TEST(IdentityKeys, GeneratedTokensAreWellFormedAndUniqueAcrossThreads) {
  // Each thread fills its own list, so no lock is needed. The outer vector has its size before the
  // threads start and is not resized, which keeps the captured references valid.
  std::vector<std::vector<std::string>> made(4);
  std::vector<std::thread> threads;
  for (auto& list : made)
    threads.emplace_back([&list] {
      for (int i = 0; i < 500; ++i) list.push_back(new_identity_token());
    });
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : made)
    for (const std::string& t : list) {
      EXPECT_TRUE(is_generated_token(t)) << t;
      all.insert(t);
    }
  EXPECT_EQ(all.size(), 2000u);
  // A generated token is accepted for any slot and read back whole.
  std::string t = new_identity_token();
  auto m = build_identity_map(entries_with({{"storey/2", "", t}}), six_storeys());
  ASSERT_TRUE(m) << m.error().text;
  EXPECT_EQ(identity_token_u64(*m, "storey", 2), t);
}

TEST(IdentityMap, RenewalFollowsSlotPositions) {
  const std::string gen = "k" + std::string(40, '1');
  const Identities old_map{{"item/17", gen}, {"storey/3", "storey/5"}, {"storey/5", "storey/3"}};
  ElementKeys after = list_model_element_keys(ModelOutline{
      true, std::vector<bool>(5, false), {}, {{17, Kind::wall}, {18, Kind::window}, {19, Kind::line}}});
  Identities renewed = renew_identity_map(old_map, six_storeys(), after);
  ASSERT_EQ(renewed.size(), 4u);
  EXPECT_EQ(renewed.at("item/17"), gen);
  // The token storey/5 stays with storey/3 although there is no slot storey/5 any more: a token is
  // an identity and need not match a current slot.
  EXPECT_EQ(renewed.at("storey/3"), "storey/5");
  EXPECT_TRUE(is_generated_token(renewed.at("item/18")));  // door became window
  EXPECT_TRUE(is_generated_token(renewed.at("item/19")));  // new
  EXPECT_NE(renewed.at("item/18"), renewed.at("item/19"));
  EXPECT_FALSE(renewed.contains("storey/5"));  // vanished
  // Nothing changed: the same map.
  EXPECT_EQ(renew_identity_map(old_map, six_storeys(), six_storeys()), old_map);
}

TEST(IdentityMap, RestackingCarriesStoreyIdentities) {
  const std::string gen = "k" + std::string(40, '2');
  // Three storeys, a floor finish on storey 1, a stair from storey 0; storey 2 already came from elsewhere.
  ElementKeys before =
      list_model_element_keys(ModelOutline{true, {false, true, false}, {0}, {{17, Kind::wall}}});
  const Identities old_map{{"item/17", gen}, {"slab/2", "slab/0"}, {"slab/0", "slab/2"}};
  // New order: old 2, old 0, old 1, then a new storey on top; the stair now starts at storey 1.
  ElementKeys after =
      list_model_element_keys(ModelOutline{true, {false, false, true, false}, {1}, {{17, Kind::wall}}});
  // The position in the list is the new storey and the value the old one it came from; no value
  // marks a new storey. So {2, 0, 1, none} puts old storey 2 at the bottom.
  auto m = restack_identity_entries(old_map, before, after, {2, 0, 1, std::nullopt});
  ASSERT_TRUE(m) << m.error().text;
  EXPECT_EQ(identity_token_u64(*m, "storey", 0), "2");
  EXPECT_EQ(identity_token_u64(*m, "storey", 1), "0");
  EXPECT_EQ(identity_token_u64(*m, "storey", 2), "1");
  EXPECT_FALSE(m->contains("slab/0"));  // old slab/2 carried token slab/0, now its own slot
  // New storey 1 was old storey 0, and the old map gave slab/0 the token slab/2, so that token
  // moves on. Tokens are carried, not recomputed from the position.
  EXPECT_EQ(m->at("slab/1"), "slab/2");
  EXPECT_EQ(m->at("floor/2"), "floor/1");
  EXPECT_EQ(m->at("stair/1"), "stair/0");
  EXPECT_EQ(m->at("item/17"), gen);
  EXPECT_TRUE(is_generated_token(m->at("storey/3")));
  EXPECT_TRUE(is_generated_token(m->at("slab/3")));
  EXPECT_FALSE(m->contains("roof"));
  EXPECT_EQ(storey_index_for_token("0", *m, 4), 1u);
  // Two new storeys claiming one old storey: refused by the map check.
  auto twice = restack_identity_entries(old_map, before, after, {0, 0, 1, 2});
  ASSERT_FALSE(twice);
  // Slots 0 and 1 both take the token of old slab/0, which is slab/2; slab/1 comes second and is
  // named. The storeys clash too, but slab sorts ahead of storey.
  EXPECT_EQ(twice.error().text, "Die Objektkennung für slab/1 ist ungültig oder doppelt.");
}

}  // namespace

namespace {

// The outline form against the text form on the same models: equal maps, generated tokens aside, and equal
// refusals.
TEST(IdentityMap, RestackingByOutlineMatchesTheTextForm) {
  const std::string g1 = "k" + std::string(40, '3'), g2 = "k" + std::string(40, '4');
  const ModelOutline before{true,
                            {false, true, false},
                            {0},
                            {{17, Kind::wall}, {18, Kind::door}, {19, Kind::line}, {600, Kind::window}}};
  // Against before, 18 turns from door to window, 19 is gone, and 20 is new and listed twice,
  // where the later kind counts. The order of the items differs as well, so the outline form
  // cannot rely on it.
  const ModelOutline after{
      true,
      {false, false, true, false},
      {1},
      {{600, Kind::window}, {17, Kind::wall}, {18, Kind::window}, {20, Kind::line}, {20, Kind::wall}}};
  using Mapping = std::vector<std::optional<std::size_t>>;
  // No expected maps are written down here: the text form is the measure, and a case passes when
  // both forms agree, refusals included.
  const struct {
    const char* name;
    Identities old_map;
    Mapping mapping;
  } cases[] = {
      {"carried",
       {{"item/17", g1}, {"item/600", g2}, {"slab/2", "slab/0"}, {"slab/0", "slab/2"}},
       {2, 0, 1, std::nullopt}},
      {"unmapped", {}, {0, 1, 2, std::nullopt}},
      {"kind changed", {{"item/18", g1}}, {0, 1, 2, std::nullopt}},
      {"vanished and odd slots",
       {{"item/19", g1}, {"item/07", g2}, {"item/17", "item/17"}},
       {0, 1, 2, std::nullopt}},
      {"storey claimed twice", {{"item/17", g1}}, {0, 0, 1, 2}},
      {"token used twice", {{"item/17", g1}, {"item/600", g1}}, {0, 1, 2, std::nullopt}},
      {"item and storey share a token", {{"item/17", g1}, {"storey/1", g1}}, {0, 1, 2, std::nullopt}},
      {"item token not generated", {{"item/17", "slab/1"}}, {0, 1, 2, std::nullopt}},
  };
  for (const auto& c : cases) {
    const auto text = restack_identity_entries(
        c.old_map, list_model_element_keys(before), list_model_element_keys(after), c.mapping);
    const auto outline = restack_identity_entries(c.old_map, before, after, c.mapping);
    ASSERT_EQ(text.has_value(), outline.has_value()) << c.name;
    if (!text) {
      EXPECT_EQ(outline.error().text, text.error().text) << c.name;
      continue;
    }
    // Fresh tokens differ from call to call and cannot be compared by value. The check against the
    // old map sets them apart from g1 and g2, which also have the generated form but must be
    // carried over unchanged.
    auto fresh = [&](const std::string& token) {
      return is_generated_token(token) &&
             std::ranges::none_of(c.old_map, [&](const auto& entry) { return entry.second == token; });
    };
    ASSERT_EQ(outline->size(), text->size()) << c.name;
    for (const auto& [slot, token] : *text) {
      const auto found = outline->find(slot);
      ASSERT_NE(found, outline->end()) << c.name << " " << slot;
      if (fresh(token))
        EXPECT_TRUE(fresh(found->second)) << c.name << " " << slot;
      else
        EXPECT_EQ(found->second, token) << c.name << " " << slot;
    }
  }
  // Many new items: each its own fresh token.
  ModelOutline many = after;
  for (std::uint32_t id = 1000; id < 1300; ++id) many.items.push_back({id, Kind::line});
  const auto grown = restack_identity_entries({}, before, many, {0, 1, 2, std::nullopt});
  ASSERT_TRUE(grown) << grown.error().text;
  std::set<std::string> tokens;
  for (std::uint32_t id = 1000; id < 1300; ++id) {
    const std::string& token = grown->at("item/" + std::to_string(id));
    EXPECT_TRUE(is_generated_token(token));
    // insert gives false in second for a token already seen, so the 300 new items need 300
    // distinct tokens.
    EXPECT_TRUE(tokens.insert(token).second) << id;
  }
}

}  // namespace

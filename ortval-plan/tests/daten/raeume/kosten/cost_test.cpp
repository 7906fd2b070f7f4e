// Cost assumptions and priced positions: read and written forms, the rate check with its three messages and
// the stored-position check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/daten/raeume/kosten/cost.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::raeume::kosten;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// A rate read from `{}` is written with all its fields. A missing price appears as null rather
// than being left out, and the threshold keeps its decimal point.
constexpr const char* kEmptyRate = R"({"unit":null,"currency":"","date":"","source":"","threshold":0.0})";
// The one written form that both the object row and the eleven-element array row must reach. The
// inputs give the volume as 2 and leave `charge` out or null; the output has 2.0 and an explicit
// null. The literals join without a gap, so a space added at a break would fail the comparison.
constexpr const char* kPosition =
    R"({"key":"layer/item/7/Kern/175.000/1","id":7,"label":"Kalksandstein","volume":2.0,"mm":175.0,"area":11.5,)"
    R"("edge":false,"opening":false,"billed":2.12,"rate":{"unit":10.0,"currency":"EUR","date":"2024-01-31",)"
    R"("source":"Angebot 4","threshold":1.0},"charge":null})";

// A row holds its name, the type to read, the input and the expected result, which is either the
// written text or the error message. Columns count the characters read up to the error: for
// `{"rates":[{}]}` that is 9, just before the bracket, and for `{"rate":{}}` it is 7, just after
// the key. Fields left out of a rate take defaults, whereas a position without `billed` is refused
// and one without `charge` is not. An id must fit 32 bits and be written as an integer, so
// 4294967296 and 3.0 both fail.
const Row record_rows[] = {
    {"costs_empty_object", outcome<Costs>, "{}", R"({"rates":{}})"},
    {"costs_empty_array", outcome<Costs>, "[]", R"({"rates":{}})"},
    {"costs_rates_in_key_order",
     outcome<Costs>,
     R"({"rates":{"open/item/9":{},"layer/item/3":[5]}})",
     R"({"rates":{"layer/item/3":{"unit":5.0,"currency":"","date":"","source":"","threshold":0.0},)"
     R"("open/item/9":{"unit":null,"currency":"","date":"","source":"","threshold":0.0}}})"},
    {"costs_later_key_wins",
     outcome<Costs>,
     R"({"rates":{"a":[1],"a":[2]}})",
     R"({"rates":{"a":{"unit":2.0,"currency":"","date":"","source":"","threshold":0.0}}})"},
    // Rates are keyed by cost key; a bare list of rates would lose the keys, so it is not a form of them.
    {"costs_rates_as_list",
     outcome<Costs>,
     R"({"rates":[{}]})",
     "invalid type: sequence, expected a map at line 1 column 9"},
    {"costs_unknown_key",
     outcome<Costs>,
     R"({"rate":{}})",
     "unknown field `rate`, expected `rates` at line 1 column 7"},
    {"rate_empty_object", outcome<Rate>, "{}", kEmptyRate},
    {"rate_unit_null_currency",
     outcome<Rate>,
     R"({"unit":null,"currency":"EUR"})",
     R"({"unit":null,"currency":"EUR","date":"","source":"","threshold":0.0})"},
    {"rate_one_element_array",
     outcome<Rate>,
     "[12.5]",
     R"({"unit":12.5,"currency":"","date":"","source":"","threshold":0.0})"},
    {"rate_six_elements", outcome<Rate>, R"([1,"EUR","","",0,0])", "trailing characters at line 1 column 18"},
    {"rate_unknown_key",
     outcome<Rate>,
     R"({"price":1})",
     "unknown field `price`, expected one of `unit`, `currency`, `date`, `source`, `threshold` at line 1 "
     "column 8"},
    {"rate_null_threshold",
     outcome<Rate>,
     R"({"threshold":null})",
     "invalid type: null, expected f64 at line 1 column 17"},
    {"position_object_without_charge",
     outcome<Position>,
     R"({"key":"layer/item/7/Kern/175.000/1","id":7,"label":"Kalksandstein","volume":2,"mm":175,"area":11.5,)"
     R"("edge":false,"opening":false,"billed":2.12,"rate":[10,"EUR","2024-01-31","Angebot 4",1]})",
     kPosition},
    {"position_array_eleven",
     outcome<Position>,
     R"(["layer/item/7/Kern/175.000/1",7,"Kalksandstein",2,175,11.5,false,false,2.12,)"
     R"([10,"EUR","2024-01-31","Angebot 4",1],null])",
     kPosition},
    {"position_array_ten",
     outcome<Position>,
     R"(["k",7,"l",0,0,0,false,true,1,{}])",
     "invalid length 10, expected struct Position with 11 elements at line 1 column 33"},
    {"position_without_billed",
     outcome<Position>,
     R"({"key":"k","id":1,"label":"l","volume":0,"mm":0,"area":0,"edge":false,"opening":true,"rate":{}})",
     "missing field `billed` at line 1 column 95"},
    {"position_id_negative",
     outcome<Position>,
     R"({"id":-1})",
     "invalid value: integer `-1`, expected u32 at line 1 column 8"},
    {"position_id_2_to_32",
     outcome<Position>,
     R"({"id":4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 16"},
    {"position_id_float",
     outcome<Position>,
     R"({"id":3.0})",
     "invalid type: floating point `3.0`, expected u32 at line 1 column 9"},
    {"position_edge_null",
     outcome<Position>,
     R"({"edge":null})",
     "invalid type: null, expected a boolean at line 1 column 12"},
};
ORTVAL_RECORD_ROWS(CostRecords, record_rows);

TEST(CostRecords, RoundTripAndNonFiniteRefused) {
  // The values are picked to strain the text form: 0.1 has no exact binary value, the source holds
  // quotes that need escaping and letters outside ASCII, and the second rate has no price.
  // Equality afterwards is exact.
  Costs costs{{{"layer/k/1", Rate{0.1, "CHF", "2000-02-29", "Offerte \"12\" · Ä", 1000}},
               {"open/x", default_rate()}}};
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(costs) : json::write(costs);
    // Both results are asserted before they are dereferenced, so a failure shows the error text
    // instead of reading a value that is not there.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Costs>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, costs);
  }
  // A volume that is not a number would be written as null, which no longer reads back: refused.
  Position p{"k", 1, "l", std::nan(""), 0, 0, false, false, 0, default_rate(), std::nullopt};
  EXPECT_FALSE(json::write(p));
}

// Turns the check's result into one string, so that accepted and refused rates can share a table.
std::string rate_check(Rate r) {
  auto c = check_cost_rate(r);
  return c ? "ok" : c.error().text;
}

// The three messages have a fixed precedence: numbers first, then the form of the texts, then what
// a price needs. `threshold_nan_without_price` shows that the number check applies even when there
// is no price, and `currency_four_letters` gets the second message although EURO is no valid
// currency for the third check either.
TEST(CostRates, CheckedInOrder) {
  // Given for a price outside 0 to 100000000, a threshold above 1000, or either one not being a
  // number. The upper limits themselves pass: 1000 is accepted and 1000.5 is refused.
  constexpr const char* range = "Preis oder Öffnungsgrenze prüfen.";
  // Given for texts that cannot be stored as they are: a source of 501 bytes, one with a line feed
  // or the control character U+0085, one with the byte 0xFF, which does not occur in UTF-8, or a
  // currency or date that is too long.
  constexpr const char* source = "Quellenangabe prüfen.";
  // Applies once there is a price. It then asks for three capital letters, a source that is more
  // than blanks, where the no-break space counts as blank, and a real calendar day from 1900 on.
  // 1900-02-29 fails because 1900 was no leap year, while 2000-02-29 passes. Without a price, the
  // currency "eu" and the date "x" are let through.
  constexpr const char* missing = "Für den Preis fehlen Quelle, Währung oder gültiges Datum (JJJJ-MM-TT).";
  // Passes as it stands, so a refused case built from it fails because of the one field it
  // changes.
  const Rate priced{100, "EUR", "2024-02-29", "Angebot 4", 2.5};
  struct Case {
    const char* name;
    Rate rate;
    const char* expected;
  };
  // Changes a copy, so the cases do not affect one another.
  auto with = [&](auto change) {
    Rate r = priced;
    change(r);
    return r;
  };
  const Case cases[] = {
      {"priced", priced, "ok"},
      {"default", default_rate(), "ok"},
      {"price_at_limit", with([](Rate& r) { r.unit = 100000000; }), "ok"},
      {"price_past_limit", with([](Rate& r) { r.unit = 100000000.01; }), range},
      {"price_negative", with([](Rate& r) { r.unit = -0.01; }), range},
      {"price_nan", with([](Rate& r) { r.unit = std::nan(""); }), range},
      {"threshold_at_limit", with([](Rate& r) { r.threshold = 1000; }), "ok"},
      {"threshold_past_limit", with([](Rate& r) { r.threshold = 1000.5; }), range},
      {"threshold_nan_without_price", Rate{std::nullopt, "", "", "", std::nan("")}, range},
      {"source_501_bytes", with([](Rate& r) { r.source = std::string(501, 's'); }), source},
      {"source_line_feed", with([](Rate& r) { r.source = "a\nb"; }), source},
      {"source_c1_control", with([](Rate& r) { r.source = "a\u0085b"; }), source},
      {"source_malformed", with([](Rate& r) { r.source = "a\xff"; }), source},
      {"currency_four_letters", with([](Rate& r) { r.currency = "EURO"; }), source},
      {"date_eleven_bytes", with([](Rate& r) { r.date = "2024-02-299"; }), source},
      {"currency_small", with([](Rate& r) { r.currency = "eur"; }), missing},
      {"currency_two", with([](Rate& r) { r.currency = "EU"; }), missing},
      {"source_blank", with([](Rate& r) { r.source = " \u00a0 "; }), missing},
      {"source_blank_without_price", Rate{std::nullopt, "eu", "x", "   ", 0}, "ok"},
      {"date_2023_02_29", with([](Rate& r) { r.date = "2023-02-29"; }), missing},
      {"date_1899_12_31", with([](Rate& r) { r.date = "1899-12-31"; }), missing},
      {"date_1900_02_29", with([](Rate& r) { r.date = "1900-02-29"; }), missing},
      {"date_2000_02_29", with([](Rate& r) { r.date = "2000-02-29"; }), "ok"},
      {"date_empty", with([](Rate& r) { r.date = ""; }), missing},
  };
  for (const Case& c : cases) EXPECT_EQ(rate_check(c.rate), c.expected) << c.name;
}

TEST(CostPositions, StoredPositionLimits) {
  // An opening with no price and no charge. Volume and thickness are zero, which the check
  // accepts.
  const Position good{"open/item/9", 9, "Fenster", 0, 0, 1.8, false, true, 1, default_rate(), std::nullopt};
  EXPECT_TRUE(check_position_record(good));
  // Gives the check's result for a changed copy of `good`. Some changes are expected to pass,
  // because they sit exactly on a limit.
  auto bad = [&](auto change) {
    Position p = good;
    change(p);
    return check_position_record(p);
  };
  // The longest key and the longest label are accepted together; the next two lines go one past
  // each limit on its own.
  EXPECT_TRUE(bad([](Position& p) { p.key = std::string(500, 'k'), p.label = std::string(200, 'l'); }));
  EXPECT_FALSE(bad([](Position& p) { p.key = std::string(501, 'k'); }));
  EXPECT_FALSE(bad([](Position& p) { p.label = std::string(201, 'l'); }));
  // Negative zero compares equal to zero and passes. The next line shows that there is no
  // tolerance below zero: even -1e-300 is refused.
  EXPECT_TRUE(bad([](Position& p) { p.volume = -0.0; }));
  EXPECT_FALSE(bad([](Position& p) { p.volume = -1e-300; }));
  // Infinity is not below zero and NaN fails any ordering, so a test for negative values alone
  // would miss one or both. The check has to ask for finite numbers as well.
  EXPECT_FALSE(bad([](Position& p) { p.mm = std::numeric_limits<double>::infinity(); }));
  EXPECT_FALSE(bad([](Position& p) { p.area = std::nan(""); }));
  EXPECT_FALSE(bad([](Position& p) { p.billed = -1; }));
  EXPECT_FALSE(bad([](Position& p) { p.rate.unit = 10; }));  // a price without source, currency and date
  EXPECT_TRUE(bad([](Position& p) { p.charge = -5; }));      // the amount plays no part
}

}  // namespace

namespace {
using namespace ortval::raeume::kosten;

// A rate with everything a price needs, so it passes the rate check for prices within range. With
// the default threshold of 0, no opening of positive area is measured over.
Rate priced(double unit, double threshold = 0) {
  return {unit, "EUR", "2024-05-02", "Angebot 7", threshold};
}

TEST(CostPricing, MeasurementRuleRoundingAndRecords) {
  // Only the opening up to the limit is measured over: 0.2 m × 2.5 m².
  const Quantity layer{.key = "layer/1/Ziegel/200/1",
                       .label = "Ziegel",
                       .openings = {{3, 2.5}, {4, 2.6}},
                       .unit = "m³",
                       .quantity = 4,
                       .thickness = 0.2,
                       .group = QuantityGroup::WallLayers,
                       .nr = 1};
  // The opening of 2.5 m² equals the limit and still counts, giving 4 + 0.2 × 2.5 = 4.5. The one
  // of 2.6 m² stays deducted; adding it too would give 5.02.
  EXPECT_DOUBLE_EQ(billed_quantity(layer, priced(10, 2.5)), 4.5);
  // The volume comes last: (0.2 + 0.3) + 0.1 is 0.6, (0.1 + 0.2) + 0.3 is one step above it.
  const Quantity order{.openings = {{1, 0.2}, {2, 0.3}}, .quantity = 0.1, .thickness = 1};
  // Compared exactly on purpose: `EXPECT_DOUBLE_EQ` allows a few steps of rounding and would not
  // notice a changed order of addition.
  EXPECT_EQ(billed_quantity(order, priced(10, 1)), 0.6);
  const Quantity billed{.quantity = 3.335};
  EXPECT_EQ(position_charge(billed, priced(10)), 33.35);
  const Quantity half{.quantity = 0.125};
  EXPECT_EQ(position_charge(half, priced(0.1)), 0.01);  // 1.25 cents: away from zero
  // Without a price there is no charge at all, which is different from a charge of zero.
  EXPECT_EQ(position_charge(billed, default_rate()), std::nullopt);
  // The price itself is fine here, but the small letters make the rate fail its check, and a
  // refused rate yields no charge.
  Rate bad = priced(10);
  bad.currency = "eur";
  EXPECT_EQ(position_charge(billed, bad), std::nullopt);

  Costs costs;
  // A key that is not in the table gets the default rate instead of an error. Once the rate is
  // stored under the layer's own key, the record below picks it up.
  EXPECT_EQ(rate_for_position(layer, costs), default_rate());
  costs.rates[layer.key] = priced(12.5, 2.5);
  const Position p = to_position_record(layer, costs, 20);
  EXPECT_EQ(p.volume, 4);
  // The quantity holds its thickness in metres, the record in millimetres: 0.2 becomes 200.
  EXPECT_EQ(p.mm, 200);
  EXPECT_FALSE(p.edge);
  EXPECT_FALSE(p.opening);
  // The charge uses the billed quantity, not the plain volume: 4.5 × 12.5 = 56.25, where the
  // volume of 4 would give 50.
  EXPECT_EQ(p.charge, 56.25);
  // The group is the same as for `layer`, but thickness, unit and number are left at their
  // defaults, and the record is marked as an edge. The group alone therefore does not decide the
  // flag.
  const Position edge = to_position_record({.quantity = 1, .group = QuantityGroup::WallLayers}, costs, 1);
  EXPECT_TRUE(edge.edge);
  const Position opening = to_position_record({.quantity = 1, .group = QuantityGroup::Openings}, costs, 1);
  EXPECT_TRUE(opening.opening);
  // An opening's quantity is not a volume, so the 1 must not turn up here. The same holds for the
  // demolition quantity of 3 below, which sets neither flag.
  EXPECT_EQ(opening.volume, 0);
  const Position removal = to_position_record({.quantity = 3, .group = QuantityGroup::Demolition}, costs, 1);
  EXPECT_FALSE(removal.edge || removal.opening);
  EXPECT_EQ(removal.volume, 0);
}

TEST(CostPricing, CostCheckAndListNumbers) {
  Costs costs;
  EXPECT_TRUE(check_costs(costs));
  // An empty key is refused even though the rate stored under it is acceptable.
  costs.rates[""] = default_rate();
  EXPECT_EQ(check_costs(costs).error().text, "Ungültige Preisposition.");
  // The empty key has to go first, or its message would be the one reported in the next check.
  costs.rates.clear();
  costs.rates["a"] = priced(1);
  // The price makes a source necessary, and blanks do not count as one. The message of the rate
  // check comes through unchanged.
  costs.rates["a"].source = "  ";
  EXPECT_EQ(check_costs(costs).error().text,
            "Für den Preis fehlen Quelle, Währung oder gültiges Datum (JJJJ-MM-TT).");
  // List numbers have a decimal comma and five places, padded with zeros.
  EXPECT_EQ(format_list_number(12.5), "12,50000");
  EXPECT_EQ(format_list_number(0), "0,00000");
  EXPECT_EQ(format_list_number(-1.25), "-1,25000");
  EXPECT_EQ(format_opening_entries({{7, 2.25}}), std::vector<std::string>{"7 = 2,25000 m²"});
}

TEST(CostPricing, LimitsOfTheRateTable) {
  Costs costs;
  const Rate plain = default_rate();
  // The keys are distinct, so the table holds exactly 50000 rates, the largest size accepted.
  // `emplace` would skip a key already present, and "layer/x" cannot clash with a numbered one.
  for (std::size_t i = 0; i < 50000; ++i) costs.rates.emplace("layer/" + std::to_string(i), plain);
  EXPECT_TRUE(check_costs(costs));
  costs.rates.emplace("layer/x", plain);
  EXPECT_EQ(check_costs(costs).error().text, "Zu viele Preispositionen.");

  // The lengths just outside the allowed range of 1 to 500. Each rate is acceptable in itself, so
  // the message can only come from the key.
  const std::pair<std::string, const char*> keys[] = {{"", "Ungültige Preisposition."},
                                                      {std::string(501, 'k'), "Ungültige Preisposition."}};
  for (const auto& [key, message] : keys)
    EXPECT_EQ(check_costs(Costs{{{key, plain}}}).error().text, message) << key.size();
  EXPECT_TRUE(check_costs(Costs{{{std::string(500, 'k'), plain}}}));
  // A rate the rate check refuses gives its message.
  Rate bad = plain;
  // Both the price and the currency are wrong. Comparing with the rate check's own text, not a
  // literal, ties the two functions together whatever the wording.
  bad.unit = -1;
  bad.currency = "euro";
  const auto own = check_cost_rate(bad);
  ASSERT_FALSE(own);
  EXPECT_EQ(check_costs(Costs{{{"open/1", bad}}}).error().text, own.error().text);
}

}  // namespace

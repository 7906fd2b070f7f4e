#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "Grundlage/json/value.hpp"

#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/project_row.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/streamed.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

using namespace ortval;
using namespace ortval::modellkern;
using namespace ortval::modellkern::abbild;

namespace {

StoreImage encoded(const fixtures::HouseFixture& h) {
  auto image = build_model_image(h.working, gebaeude::clone_model(h.model));
  if (!image) throw std::runtime_error(image.error().text);
  auto store = encode_store_image(*image);
  if (!store) throw std::runtime_error(store.error().text);
  return *store;
}

// Rewrites the object body of one row.
void edit_body(StoreImage& s, const std::string& token, const std::function<void(speicher::Object&)>& fn) {
  auto o = grundlage::json::read<speicher::Object>(s.rows.at(token).body);
  fn(*o);
  s.rows.at(token).body = *gebaeude::encode_object_body(*o);
}

}  // namespace

TEST(ModelImage, RoundTripIsStableAndSorted) {
  auto h = store_testing::project(3);
  auto first = encoded(h);
  EXPECT_EQ(*gebaeude::encode_json_value(*grundlage::json::parse_value(first.body)), first.body);
  EXPECT_EQ(first.body.rfind("{\"book\":", 0), 0u);
  auto d = decode_project_store(first, nullptr);
  ASSERT_TRUE(d) << d.error().text;
  EXPECT_TRUE(gebaeude::same_items(d->items, h.working));
  EXPECT_TRUE(gebaeude::models_equal(d->model, h.model));
  EXPECT_EQ(encoded({d->model, d->items}), first);
  EXPECT_EQ(first.rows.at("9").host, "1");
  EXPECT_TRUE(roundtrip_model_image(h.working, h.model)->content_digest.size() == 64);
}

// Ids are unsigned 32-bit in the rows as in the model: 2^31 and above neither wrap nor collide.
TEST(ModelImage, HighIdsStayUnsigned) {
  fixtures::HouseFixture h;
  h.model.meta.uid = "ORTVAL-TEST";
  h.working = {fixtures::wall(4294967295u, {0, 0}, {5, 0}),
               fixtures::window(2147483648u, {1, 0}, {2, 0}, 4294967295u)};
  auto s = encoded(h);
  EXPECT_EQ(s.rows.at("4294967295").local_id, 4294967295u);
  EXPECT_EQ(s.rows.at("2147483648").host, "4294967295");
  auto d = decode_project_store(s, nullptr);
  ASSERT_TRUE(d) << d.error().text;
  EXPECT_TRUE(gebaeude::same_items(d->items, h.working));
}

TEST(ModelImage, WithoutHouseOneStoreyAndItsEntry) {
  fixtures::HouseFixture h;
  h.model.meta.uid = "ORTVAL-TEST";
  h.working = fixtures::four_walls(1);
  auto s = encoded(h);
  EXPECT_NE(s.body.find("\"levels\":[[1,2,3,4]]"), std::string::npos);
  EXPECT_NE(
      s.body.find("\"other\":[{\"kind\":\"BUILDINGSTOREY\",\"slot\":\"storey/0\",\"token\":\"storey/0\"}]"),
      std::string::npos);
}

TEST(ModelImage, EncodeLimits) {
  fixtures::HouseFixture h;
  h.model.meta.uid = "ORTVAL-TEST";
  h.working = {fixtures::wall(1, {0, 0}, {0.0009, 0})};
  auto image = build_model_image(h.working, h.model);
  // The storey check may already refuse such a wall; either way the axis is never stored.
  if (image) {
    EXPECT_EQ(encode_store_image(*image).error().text,
              "Für den lokalen Bezug ist eine gültige Wandachse nötig.");
  }
  h.working = {fixtures::wall(1, {0, 0}, {0.001, 0})};
  EXPECT_TRUE(encode_store_image(*build_model_image(h.working, h.model)));
}

struct Damage {
  const char* name;
  std::function<void(StoreImage&)> damage;
  std::string message;
};

TEST(ModelImage, DecodeRefusesInconsistentRows) {
  const Damage rows[] = {
      {"same_id_twice",
       [](StoreImage& s) {
         auto r = s.rows.at("2");
         s.rows.erase("2");
         edit_body(s, "3", [](speicher::Object& o) { o.item.id = 4; });
         s.rows.at("3").local_id = 4;
         s.rows.emplace("2x", r);
       },
       "Doppelte Kennung in den Objektzeilen."},
      {"kind_text",
       [](StoreImage& s) { s.rows.at("2").kind = "LINE"; },
       "Objektkennung, Typ oder Geschoss ist widersprüchlich."},
      {"storey_past_end",
       [](StoreImage& s) { s.rows.at("2").storey = 7; },
       "Objektkennung, Typ oder Geschoss ist widersprüchlich."},
      {"wrong_storey",
       [](StoreImage& s) { s.rows.at("2").storey = 1; },
       "Ein Objekt steht im falschen Geschoss."},
      {"missing_in_levels",
       [](StoreImage& s) {
         auto p = s.body.find("[1,2,3,4,9]");
         s.body.replace(p, 11, "[1,2,3,4,8]");
       },
       "Die Zeichenreihenfolge verweist auf ein fehlendes Objekt."},
      {"levels_count",
       [](StoreImage& s) {
         auto p = s.body.find("[1,2,3,4,9]");
         s.body.replace(p, 11, "[1,2,3,4]");
       },
       "Die Geschossstruktur der Projektdatei ist beschädigt."},
      {"center_off",
       [](StoreImage& s) {
         edit_body(
             s, "9", [](speicher::Object& o) { std::get<gebaeude::Opening>(o.parameters).center += 2e-8; });
       },
       "Die lokalen Maße der Öffnung 9 stimmen nicht mit der Wand überein."},
      {"tangent_off",
       [](StoreImage& s) {
         edit_body(
             s, "1", [](speicher::Object& o) { std::get<gebaeude::Frame>(o.parameters).tangent.y = 1e-11; });
       },
       "Die gespeicherte Wandachse ist widersprüchlich."},
      {"tangent_within",
       [](StoreImage& s) {
         edit_body(
             s, "1", [](speicher::Object& o) { std::get<gebaeude::Frame>(o.parameters).tangent.y = 1e-13; });
       },
       ""},
      {"other_project",
       [](StoreImage& s) {
         edit_body(s, "9", [](speicher::Object& o) {
           std::get<gebaeude::Opening>(o.parameters).host.project = "X";
         });
       },
       "Die Bauteilparameter passen nicht zum Objekttyp."},
      {"wall_as_drawing",
       [](StoreImage& s) {
         edit_body(s, "1", [](speicher::Object& o) { o.parameters = gebaeude::NoParameters{}; });
       },
       "Die Bauteilparameter passen nicht zum Objekttyp."},
      {"body_not_json",
       [](StoreImage& s) { s.rows.at("1").body = "{"; },
       "Ungültige Parameter in der Projektdatei. "},
  };
  auto h = store_testing::project(2);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto s = encoded(h);
    row.damage(s);
    auto d = decode_project_store(s, nullptr);
    if (row.message.empty()) {
      EXPECT_TRUE(d) << d.error().text;
    } else {
      ASSERT_FALSE(d);
      EXPECT_TRUE(d.error().text.starts_with(row.message)) << d.error().text;
    }
  }
}

// More rows than one parse block go to a team of threads: the project comes back whole, and of two broken
// rows the first in token order decides, in one block or in the next.
TEST(ModelImage, DecodeAcrossParseBlocks) {
  auto h = store_testing::large_project(19000);
  const auto clean = encoded(h);
  ASSERT_GT(clean.rows.size(), 16384u);
  auto d = decode_project_store(clean, nullptr);
  ASSERT_TRUE(d) << d.error().text;
  EXPECT_TRUE(gebaeude::same_items(d->items, h.working));
  EXPECT_TRUE(gebaeude::models_equal(d->model, h.model));
  auto token_at = [&](std::size_t k) { return std::next(clean.rows.begin(), std::ptrdiff_t(k))->first; };
  auto bad_body = [](StoreImage& s, const std::string& t) { s.rows.at(t).body = "{"; };
  auto bad_kind = [](StoreImage& s, const std::string& t) { s.rows.at(t).kind = "DIM"; };
  const std::string body_text = "Ungültige Parameter in der Projektdatei. ";
  const std::string kind_text = "Objektkennung, Typ oder Geschoss ist widersprüchlich.";
  using Break = void (*)(StoreImage&, const std::string&);
  struct Case {
    std::size_t first;
    Break first_break;
    std::size_t second;
    Break second_break;
    std::string message;
  };
  const std::size_t last = clean.rows.size() - 1;
  const Case cases[] = {
      {100, bad_kind, 17000, bad_body, kind_text},
      {16383, bad_body, 16384, bad_kind, body_text},
      {16500, bad_kind, 18000, bad_body, kind_text},
      {17000, bad_body, last, bad_kind, body_text},
      {last, bad_body, last, bad_body, body_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    auto s = clean;
    c.first_break(s, token_at(c.first));
    c.second_break(s, token_at(c.second));
    auto r = decode_project_store(s, nullptr);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with(c.message)) << r.error().text;
  }
}

TEST(ModelImage, ChangedRowsAreTheWallAndItsOpenings) {
  auto h = store_testing::project(2);
  auto s = encoded(h);
  auto items = h.working;
  EXPECT_TRUE(
      std::get<ChangedRows>(*encode_changed_rows(s.rows, h.working, items, h.model, s.body.size())).empty());
  items[0].height = 2.4;  // the window's host
  auto changed =
      std::get<ChangedRows>(*encode_changed_rows(s.rows, h.working, items, h.model, s.body.size()));
  ASSERT_EQ(changed.size(), 1u);  // the window's parameters do not depend on the height
  items[0].a.x = -1;              // moves the wall's origin, so the window's centre along it
  changed = std::get<ChangedRows>(*encode_changed_rows(s.rows, h.working, items, h.model, s.body.size()));
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].first, "1");
  EXPECT_EQ(changed[1].first, "9");
  // Rows that grow are held to the limit with the project row, as a read of the file holds them.
  std::uint64_t rows_bytes = 0;
  for (const auto& [token, row] : s.rows) rows_bytes += row.body.size();
  EXPECT_EQ(fixtures::message(encode_changed_rows(
                s.rows, h.working, items, h.model, speicher::max_body_total - rows_bytes)),
            "Die Projektdaten überschreiten das Formatlimit.");
  items.pop_back();
  EXPECT_TRUE(std::holds_alternative<FullEncodingNeeded>(
      *encode_changed_rows(s.rows, h.working, items, h.model, s.body.size())));
}

// The rows of a change are checked only where the change touched the model, with the whole check's
// verdict: a fault in a changed item is still found and named as the whole check names it.
TEST(ModelImage, ChangedRowsAreRefusedAsTheWholeCheckRefusesThem) {
  auto h = store_testing::project(3);
  auto s = encoded(h);
  auto whole = [&](const Items& items) {
    auto r = check_loaded_model(items, h.model);
    return r ? fixtures::message(check_derived_parts(items, h.model)) : fixtures::message(r);
  };
  struct Case {
    std::function<void(Items&)> change;
    const char* expected;  // empty: a fault, named as the whole check names it
  };
  const Case cases[] = {
      {[](Items& w) { w[0].height = 2.4; }, "ok"},
      {[](Items& w) { w[0].height = 2.6; },
       "EG · Wand 1 ragt über die lichte Höhe von 2.500 m. Zuerst die Geschosshöhe ändern."},
      {[](Items& w) {
         w.back().a.x = 9.5;  // the window past its wall's end
         w.back().b.x = 10.5;
       },
       ""},
      {[](Items& w) { w[1].b = w[1].a; }, ""},  // a wall too short
  };
  for (const auto& c : cases) {
    Items items = h.working;
    c.change(items);
    std::string expected = whole(items);
    if (*c.expected)
      EXPECT_EQ(expected, c.expected);
    else
      EXPECT_NE(expected, "ok");
    auto r = encode_changed_rows(s.rows, h.working, items, h.model, s.body.size());
    EXPECT_EQ(r ? "ok" : r.error().text, expected);
    if (r) {
      EXPECT_FALSE(std::get<ChangedRows>(*r).empty());
    }
  }
}

// A save checks the model without building an image's indexes: the same verdict as building the image,
// an item token taken twice in the house included, and the same rows as encoding the image from the tokens
// the check gave, a mapped host wall's token in its window's row included.
TEST(ModelImage, TheCheckBeforeEncodingRefusesWhatTheImageRefuses) {
  auto h = store_testing::project(3);
  auto& upper = h.model.house->levels[2];
  auto upper_items = upper.plan->items;
  upper_items.push_back(fixtures::window(209, {2, 0}, {3, 0}, 201));
  gebaeude::store_plan(upper, std::move(upper_items));
  auto image = build_model_image(h.working, gebaeude::clone_model(h.model));
  ASSERT_TRUE(image);
  EXPECT_EQ(encode_store_image(h.working, h.model, *check_image_model(h.working, h.model)),
            encode_store_image(*image));
  const char* twice = "Eine Objektkennung ist im Gebäude doppelt belegt.";
  struct Case {
    identitaet::Identities mapped;
    const char* expected;
  };
  const Case cases[] = {
      {{{"item/1", "kfresh"}, {"item/201", "kupper"}}, "ok"},
      {{{"item/1", "2"}}, twice},                         // item 2's own token
      {{{"item/1", "k-a"}, {"item/201", "k-a"}}, twice},  // on two storeys
  };
  for (const auto& c : cases) {
    auto m = gebaeude::clone_model(h.model);
    for (const auto& [slot, token] : c.mapped) m.identities[slot] = token;
    EXPECT_EQ(fixtures::message(build_model_image(h.working, gebaeude::clone_model(m))), c.expected);
    auto tokens = check_image_model(h.working, m);
    EXPECT_EQ(fixtures::message(tokens), c.expected);
    if (!tokens) continue;
    auto rows = encode_store_image(h.working, m, *tokens);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows, encode_store_image(*build_model_image(h.working, gebaeude::clone_model(m))));
    EXPECT_EQ(rows->rows.at("9").host, "kfresh");    // window 9 on wall 1
    EXPECT_EQ(rows->rows.at("209").host, "kupper");  // on the third storey
  }
}

// Made in token order on threads of its own, the image is that of encode_store_image, byte for byte, over
// storeys and many chunks of rows. A row failing far into the token order fails the gate with the message
// the encoding in drawing order gives, and a new file written through the gate is never created.
TEST(StreamedEncode, GivesTheEncodedImageAndFailsAsTheEncodingFails) {
  auto h = store_testing::large_project(6000, 3);
  auto tokens = check_image_model(h.working, h.model);
  ASSERT_TRUE(tokens);
  auto whole = encode_store_image(h.working, h.model, *tokens);
  ASSERT_TRUE(whole);
  StreamedEncode streamed(h.working, h.model);
  ASSERT_TRUE(streamed.start(std::move(*tokens)));
  EXPECT_EQ(fixtures::message(streamed.wait(whole->rows.size())), "ok");
  EXPECT_EQ(streamed.take_image(), *whole);

  // The check would refuse the window off its wall's axis; with the tokens it gave for the intact model,
  // only the encoding is left to refuse it.
  auto bad = h.working;
  bad.back().a.y = bad.back().b.y = 1e-7;  // window 9: its token comes last
  auto expected = encode_store_image(bad, h.model, *check_image_model(h.working, h.model));
  ASSERT_FALSE(expected);
  StreamedEncode failing(bad, h.model);
  ASSERT_TRUE(failing.start(*check_image_model(h.working, h.model)));
  store_testing::Folder f;
  auto created = speicher::create_project_file(f.at("p.oplan"), failing.image(), {}, &failing);
  EXPECT_EQ(fixtures::message(created), expected.error().text);
  EXPECT_EQ(fixtures::message(failing.wait(whole->rows.size())), expected.error().text);
  EXPECT_EQ(f.entries(), 0);
}

TEST(ModelImage, DecodeRefusesADetailOfAMissingItem) {
  auto h = store_testing::project();
  auto store = encoded(h);
  auto header = grundlage::json::read<speicher::Header>(store.body);
  ASSERT_TRUE(header);
  header->book.walls[424242] = detail::Spec{};
  store.body = *gebaeude::encode_json_value(*grundlage::json::parse_value(*grundlage::json::write(*header)));
  auto d = decode_project_store(store, nullptr);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().text,
            "Ein Verweis aus Technik oder Detailplanung führt zu einem fehlenden oder unpassenden Bauteil.");
}

// A loaded model is refused by its record checks, the project data of every plan state included.
TEST(ModelImage, TheLoadedModelCheckRefusesBrokenRecords) {
  auto h = store_testing::project(2);
  const gebaeude::Item& wall = h.working.front();
  const std::string wall_label = (wall.id < 10 ? "W-0" : "W-") + std::to_string(wall.id);
  struct Case {
    std::function<void(projekt::Book&)> change;
    std::string expected;
    bool on_save = true;  // a save refuses it too, so that it never writes what a load refuses
  };
  const Case cases[] = {
      {[](projekt::Book&) {}, "ok"},
      {[](projekt::Book& m) { m.meta.scale = 75; }, "Ausgabesprache, Blattformat oder Maßstab ungültig."},
      {[](projekt::Book& m) {
         m.releases.push_back({m.meta, std::nullopt, m.meta, "Index B"});
         m.releases.back().result.date = "2026-13-01";
       },
       "Ein gültiges Datum als JJJJ-MM-TT eingeben."},
      {[](projekt::Book& m) {
         m.releases.assign(101, {m.meta, std::nullopt, m.meta, "Index B"});
       },
       "Zu viele Planstände."},
      // The opening templates come before the plan states.
      {[](projekt::Book& m) {
         m.profiles.push_back(
             serie::Profile{.name = "", .kind = gebaeude::Kind::door, .width = 900, .height = 2100});
         m.releases.assign(101, {m.meta, std::nullopt, m.meta, "Index B"});
       },
       "Für jede Öffnungsvorlage einen Namen mit 1 bis 40 Zeichen wählen.",
       false},
      {[](projekt::Book& m) {
         m.section = gebaeude::Axis{{0, 0}, {0.049, 0}};
       },
       "Die gespeicherte Schnittlinie ist ungültig.",
       false},
      // A typed wall without its own build-up record deviates from its type.
      {[&wall](projekt::Book& m) {
         m.types.definitions[1] = typen::Definition{
             .kind = gebaeude::Kind::wall,
             .name = "AW 36",
             .mm = {wall.thick * 1000, wall.height * 1000, 0},
             .assembly = detail::assembly_from_spec(
                 detail::template_spec_for_thickness(static_cast<float>(wall.thick * 1000)))};
         m.types.links[wall.id] = typen::Link{.source = 1, .local = 0};
         m.types.last = 1;
         m.walls.erase(wall.id);
       },
       "Wand " + wall_label + " weicht ohne lokale Ausnahme vom Aufbau „AW 36“ ab.",
       false},
  };
  for (const auto& c : cases) {
    auto model = gebaeude::clone_model(h.model);
    c.change(model);
    EXPECT_EQ(fixtures::message(check_loaded_model(h.working, model)), c.expected);
    if (c.on_save) {
      EXPECT_EQ(fixtures::message(check_image_model(h.working, model)), c.expected);
      EXPECT_EQ(fixtures::message(build_model_image(h.working, gebaeude::clone_model(model))), c.expected);
    }
  }
}

// A project file without its own key takes a name-based one from its text, so that opening the same file
// twice gives the same key.
TEST(ProjectModel, AFileWithoutKeyTakesANameBasedKeyFromItsText) {
  const auto read = load_project_model(R"({"items": []})");
  ASSERT_TRUE(read) << read.error().text;
  EXPECT_EQ(read->model.meta.uid, "O-ALT-13cee91496f55c60af2f683ea0e63215");
}

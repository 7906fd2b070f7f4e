// The build-up assistant's rules: the material order read from the text, the answer check step by step,
// the note cleaning, the limits and the legend the model reads.
#include <limits>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/baustoff.hpp"

namespace {

namespace json = grundlage::json;
using namespace ortval::assistenz;
using ortval::detail::CoreSystem;

DetailOrder wall_order(std::string request = "") {
  DetailOrder o;
  // Equal ids make this an order for the wall itself; window_order changes the id to 8 and keeps
  // wall 7.
  o.basis.id = o.basis.wall = 7;
  o.basis.wall_height = 2750;
  o.basis.thickness = 360;
  o.request = std::move(request);
  return o;
}

DetailOrder window_order() {
  DetailOrder o = wall_order();
  o.basis.id = 8;
  o.basis.width = 1200;
  o.basis.height = 1400;
  return o;
}

// Runs the material check on a proposal that differs from the existing wall only in class and
// insulation. An empty result means accepted. Class 1 is reinforced concrete and class 2 is CLT;
// wood true means wood fibre, false mineral wool.
std::string material(const std::string& request, std::size_t old_class, bool old_wood, std::size_t new_class,
                     bool new_wood) {
  DetailOrder o = wall_order(request);
  set_material_class(o.spec, old_class);
  o.spec.wood = old_wood;
  Spec p = o.spec;
  set_material_class(p, new_class);
  p.wood = new_wood;
  return check_material_order(o, p).value_or("");
}

TEST(MaterialOrder, Table) {
  const std::string negation =
      "Verneinung im Baustoffauftrag. Material und Dämmstoff einzeln angeben und gesondert prüfen.";
  // The insulation already is wood fibre, so only the load-bearing layer is reported, along with
  // the key and value the model has to supply.
  EXPECT_EQ(material("Tragschicht aus Brettsperrholz, Dämmung Holzfaser verwenden", 0, true, 0, true),
            "Tragschicht Brettsperrholz fehlt. In set den Schlüssel material mit dem Wert CLT angeben.");
  EXPECT_EQ(material("Verwende Holzfaser", 0, false, 0, false),
            "Dämmstoff Holzfaser fehlt. In set den Schlüssel wood mit dem booleschen Wert true angeben.");
  // The outcome of a negated order depends on the proposal: changing to the excluded mineral wool
  // is refused, while changing from it to wood fibre passes below.
  EXPECT_EQ(material("Keine Mineralwolle verwenden", 0, true, 0, false), negation);
  EXPECT_EQ(material("Keine Mineralwolle verwenden", 0, false, 0, true), "");
  // The word "ohne" belongs to the plaster in its own clause and must not cancel the demand for
  // mineral wool that follows.
  EXPECT_EQ(material("Dämmung 200 mm, ohne den Putz zu ändern, verwende Mineralwolle", 0, true, 0, true),
            "Dämmstoff Mineralwolle fehlt. In set den Schlüssel wood mit dem booleschen Wert false angeben.");
  // Two alternatives in a question leave the choice open, so even a changed class passes. The next
  // line shows that a question about one material isn't a demand either.
  EXPECT_EQ(material("Verwende Holzfaser oder Mineralwolle?", 0, true, 4, false), "");
  EXPECT_EQ(material("Verwende Holzfaser?", 0, false, 0, false), "");
  EXPECT_EQ(material("Materialien beibehalten", 2, true, 2, true), "");
  // Keeping the materials binds the class as well: going from class 2 to class 1 is refused
  // although the insulation is unchanged.
  EXPECT_EQ(material("Materialien beibehalten", 2, true, 1, true),
            "Material und Dämmstoff des Bestands unverändert lassen.");
  // Without a text there is nothing to hold the proposal to, so class and insulation may both
  // change.
  EXPECT_EQ(material("", 0, false, 3, true), "");
  // The compound has to be read as one material of its own; its parts Holz and Beton must not be
  // taken as separate demands.
  EXPECT_EQ(material("Wand mit Holz-Beton-Verbund", 0, false, 0, false),
            "Tragschicht Holz-Beton-Verbund fehlt. In set den Schlüssel material mit dem Wert "
            "TIMBER_CONCRETE_COMPOSITE "
            "angeben.");
  EXPECT_EQ(material("Wand mit hbvx", 0, false, 0, false), "");
  EXPECT_EQ(material("Usa cemento armato o muratura", 2, false, 2, false),
            "");  // two classes: the choice stays open
}

TEST(MaterialOrder, CapitalsReadTheSameUnderATurkishDefaultLocale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale before = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  const std::string got = material("KEINE MINERALWOLLE VERWENDEN", 0, true, 0, false);
  // The default locale is shared by the whole process, so it is put back before the result is
  // compared and before other tests run.
  icu::Locale::setDefault(before, status);
  EXPECT_EQ(got,
            "Verneinung im Baustoffauftrag. Material und Dämmstoff einzeln angeben und gesondert prüfen.");
}

std::string answer(const DetailOrder& o, const std::string& text) {
  auto r = apply_buildup_answer(o, text);
  return r ? "ok" : r.error().text;
}

// Reason and check are valid here, so the set alone decides the outcome.
std::string reply(const std::string& set) {
  return "{\"set\":" + set + ",\"reason\":\"Kurz.\",\"check\":\"Anschluss prüfen?\"}";
}

TEST(BuildupAnswer, Table) {
  DetailOrder clt = wall_order();
  clt.spec.system = CoreSystem::clt;
  // An empty expected text stands for the unreadable-answer message, of which only the start is
  // compared. The answer with both core and wood wrong fixes which of the two is reported.
  // Material keys are case-sensitive, whole numbers and decimals both count as numbers, and a byte
  // order mark before the object is tolerated while words after it are not.
  const std::pair<std::string, std::string> on_wall[] = {
      {reply("{\"projection\":50}"), "Fensterparameter ohne Fenster."},
      {reply("{}"), "Keine Maße geändert. Einen konkreten Alternativvorschlag ausarbeiten."},
      {reply("{\"material\":\"clt\"}"), "Unbekannter Baustoffschlüssel."},
      {reply("{\"material\":2}"), "Baustoffschlüssel fehlt."},
      {reply("{\"core\":\"180\"}"), "Zahl erwartet."},
      {reply("{\"core\":\"180\",\"wood\":1}"), "Zahl erwartet."},
      {reply("{\"wood\":1}"), "Ungültiger Dämmstoff."},
      {reply("{\"depth\":1}"), "Unbekannter Parameter."},
      {reply("{\"concrete\":\"ja\"}"), "Ungültiger Baustoff."},
      {reply("{\"material\":\"CLT\",\"concrete\":true}"),
       "Die Tragschicht nur mit einem Baustoffschlüssel angeben."},
      {reply("{\"core\":180}"), "ok"},
      {reply("{\"core\":180.0}"), "ok"},
      {reply("{\"core\":400}"), "Tragschicht liegt außerhalb des Zeichenbereichs 100 bis 320."},
      {"\xEF\xBB\xBF " + reply("{\"concrete\":true}"), "ok"},
      {"  " + reply("{\"core\":180}") + " Danke.", ""},
      {"{\"set\":{\"core\":180},\"reason\":\" \",\"check\":\"x\"}",
       "Begründung oder Prüfpunkt fehlt bzw. ist zu lang."},
  };
  for (const auto& [text, expected] : on_wall) {
    const std::string got = answer(wall_order(), text);
    if (expected.empty())
      EXPECT_TRUE(got.starts_with("Antwort nicht lesbar. ")) << got;
    else
      EXPECT_EQ(got, expected) << text;
  }
  // The same concrete key is accepted for the standard wall in the table above. On a CLT wall it
  // would leave the system untouched, so the material key is demanded instead.
  EXPECT_EQ(answer(clt, reply("{\"concrete\":true}")),
            "Für diesen Wandtyp den Baustoffschlüssel material angeben.");
  // The projection that the wall order refused is allowed here, because this order belongs to a
  // window.
  auto window = apply_buildup_answer(window_order(), reply("{\"projection\":50}"));
  ASSERT_TRUE(window.has_value()) << window.error().text;
  EXPECT_EQ(window->spec.projection, 50.0f);
  // The model's proposal is kept beside the spec, and both start out equal.
  EXPECT_EQ(window->suggested, window->spec);
  EXPECT_TRUE(window->model_mark);
  auto concrete = apply_buildup_answer(wall_order(), reply("{\"concrete\":true}"));
  // The concrete key leads to class 1, the same class that the key REINFORCED_CONCRETE stands for.
  EXPECT_EQ(material_class(concrete->spec), 1u);
}

TEST(BuildupAnswer, SlabOrderTargets) {
  DetailOrder o = wall_order();
  o.slab_order = std::pair<float, float>{30, 55};
  // Targets are compared as numbers, so 30.0 satisfies 30.
  EXPECT_EQ(answer(o, reply("{\"impact\":30.0,\"screed\":55}")), "ok");
  EXPECT_EQ(answer(o, reply("{\"impact\":31,\"screed\":55}")),
            "Nur impact = 30 und screed = 55 in set eintragen.");
  // Leaving out one of the two targets is refused as well. The message writes 12.5 with a point,
  // the form JSON needs, so the model can copy it into its answer.
  o.slab_order = std::pair<float, float>{12.5f, 55};
  EXPECT_EQ(answer(o, reply("{\"screed\":55}")), "Nur impact = 12.5 und screed = 55 in set eintragen.");
}

TEST(BuildupAnswer, NoteCleaning) {
  EXPECT_EQ(clean_note_text(std::string(360, 'a')).value(), std::string(360, 'a'));
  // 360 characters is the last accepted length. A longer note is refused, not shortened.
  EXPECT_FALSE(clean_note_text(std::string(361, 'a')).has_value());
  // Outer blanks are removed and the parameter key is replaced by its German name.
  EXPECT_EQ(clean_note_text(" recess anpassen ").value(), "Einrückung anpassen");
  // A key isn't replaced in every position: in this sentence it stays as written.
  EXPECT_EQ(clean_note_text("Die recess.").value(), "Die recess.");
  EXPECT_EQ(clean_note_text("slope und projection prüfen").value(), "Neigung und Überstand prüfen");
}

TEST(BuildupLimits, WindowAndFloorRules) {
  Spec s;
  EXPECT_EQ(check_buildup_limits(s, window_order().basis), std::nullopt);
  Spec deep = s;
  // A recess of 600 mm is still within the drawing range; it fails only together with the wall
  // thickness and the frame.
  deep.recess = 600;
  EXPECT_EQ(check_buildup_limits(deep, window_order().basis),
            "Der Rahmen ragt über die innere Bezugsebene. Einrückung oder Rahmentiefe anpassen.");
  // The same spec passes for a wall, where no frame is drawn and the window rules don't apply.
  EXPECT_EQ(check_buildup_limits(deep, wall_order().basis), std::nullopt);
  Spec thick_glass = s;
  // Both values are allowed on their own, but a 60 mm glass unit doesn't fit a frame that is just
  // as deep.
  thick_glass.glass = 60;
  thick_glass.frame = 60;
  EXPECT_EQ(check_buildup_limits(thick_glass, window_order().basis),
            "Glaspaket und Rahmentiefe passen im Modell nicht zusammen.");
  Basis narrow = window_order().basis;
  // The height stays at 1400 mm, so the width alone makes the opening too small.
  narrow.width = 154;
  EXPECT_EQ(check_buildup_limits(s, narrow), "Öffnung zu klein für die gezeichnete Rahmengeometrie.");
  Basis low = wall_order().basis;
  low.wall_height = 330;
  EXPECT_EQ(check_buildup_limits(s, low), "Bodenaufbau überschreitet die Wandhöhe.");
  // Figures that are not numbers fit nothing.
  Basis unknown = window_order().basis;
  // An ordered comparison with NaN is false, so a check that only asks whether the height is below
  // the minimum would let this value through.
  unknown.height = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(check_buildup_limits(s, unknown), "Öffnung zu klein für die gezeichnete Rahmengeometrie.");
  unknown = wall_order().basis;
  unknown.wall_height = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(check_buildup_limits(s, unknown), "Bodenaufbau überschreitet die Wandhöhe.");
  Spec mixed = s;
  // This contradictory state, a CLT system with the concrete flag set, is classed by its system.
  // The low wall is used again below to show that the contradiction is reported before the wall
  // height.
  mixed.system = CoreSystem::clt;
  mixed.concrete = true;
  EXPECT_EQ(material_class(mixed), 2u);
  EXPECT_EQ(check_buildup_limits(mixed, low), "Widersprüchliche Baustoffschlüssel in der Tragschicht.");
}

TEST(BuildupParameters, TableAndLegend) {
  EXPECT_EQ(parameter_row("outside"), 0u);
  EXPECT_EQ(parameter_row("ground"), 16u);
  // Keys must match in case: core is a parameter, Core is not.
  EXPECT_EQ(parameter_row("Core"), std::nullopt);
  std::size_t wall_rows = 0;
  // Each row that isn't a window row adds 1. The total of 10 equals the number of limits a wall
  // order sends, and the other 7 of the 17 rows belong to windows.
  for (std::size_t i = 0; i < ortval::detail::detail_parameters.size(); ++i) wall_rows += !is_window_row(i);
  EXPECT_EQ(wall_rows, 10u);
  EXPECT_EQ(
      json::write(material_legend()),
      "{\"core\":\"Dicke der Tragschicht in mm\",\"inside\":\"Innenputz in mm\",\"insulation\":\"Dicke des "
      "Dämmstoffs in mm\",\"material\":{\"art\":\"Tragschicht\",\"werte\":[[\"MASONRY\",\"Mauerwerk\"],"
      "[\"REINFORCED_CONCRETE\",\"Stahlbeton\"],[\"CLT\",\"Brettsperrholz\"],[\"STEEL_STUD_WALL\","
      "\"Stahlständer\"],"
      "[\"TIMBER_CONCRETE_COMPOSITE\",\"Holz-Beton-Verbund\"]]},\"outside\":\"Außenputz in "
      "mm\",\"wood\":{\"art\":"
      "\"Dämmstoff unabhängig von der "
      "Tragschicht\",\"werte\":[[true,\"Holzfaser\"],[false,\"Mineralwolle\"]]}}");
}

}  // namespace

namespace {

// The written forms of the build-up records: key sets, order, number forms, and the readers taking them back.
TEST(BuildupWriters, SpecForms) {
  Spec s;
  s.core = 175;
  // 0.1 has no exact float value, which separates the two writers: the text writer gives the short
  // form 0.1, while the value holds the float widened to double, 0.10000000149011612.
  s.gap = 0.1f;
  std::string text;
  write_spec_json(text, s);
  EXPECT_TRUE(text.starts_with(R"({"concrete":false,"wood":false,"core":175.0,)")) << text;
  EXPECT_NE(text.find(R"("gap":0.1,)"), std::string::npos) << text;
  EXPECT_EQ(text.find(' '), std::string::npos);
  const json::Value v = spec_to_value(s);
  const json::Object& o = *v.get<json::Object>();
  // 17 dimensions plus concrete and wood. The system is written only when it is set, which makes
  // 20 members further down.
  EXPECT_EQ(o.size(), 19u);
  EXPECT_EQ(*o.at("gap").get<double>(), 0.10000000149011612);
  EXPECT_EQ(json::write(v).find(R"("gap":0.10000000149011612)") != std::string::npos, true);
  EXPECT_NE(json::write(v).find(R"("core":175.0)"), std::string::npos);
  // The short form loses nothing: reading 0.1 back as float gives the same value again.
  EXPECT_EQ(json::read<Spec>(text).value(), s);
  EXPECT_TRUE(spec_to_value(std::optional<Spec>{}).is_null());

  s.system = StructuralSystem::clt;
  text.clear();
  write_spec_json(text, s);
  EXPECT_TRUE(text.starts_with(R"({"concrete":false,"system":"clt","wood":false,)")) << text;
  EXPECT_EQ(spec_to_value(s).get<json::Object>()->size(), 20u);

  // JSON has no NaN, so both writers give null.
  s.slope = std::numeric_limits<float>::quiet_NaN();
  text.clear();
  write_spec_json(text, s);
  EXPECT_NE(text.find(R"("slope":null)"), std::string::npos) << text;
  EXPECT_TRUE(spec_to_value(s).get<json::Object>()->at("slope").is_null());
}

TEST(BuildupWriters, NoteForms) {
  Note n;
  n.id = 8;
  n.wall = 7;
  n.changes = {"Dämmung 160 → 180 mm"};
  n.suggested = Spec{};
  // The origin is left out while it is empty; once it is set below, the count rises to 13.
  EXPECT_EQ(note_to_value(n).get<json::Object>()->size(), 12u);
  std::string text;
  write_note_json(text, n);
  EXPECT_TRUE(text.starts_with(R"({"suggested":{"concrete":false,)")) << text;
  EXPECT_EQ(json::read<Note>(text).value(), n);

  n.origin = {"Modellvorschlag"};
  const json::Value v = note_to_value(n);
  EXPECT_EQ(v.get<json::Object>()->size(), 13u);
  // The source is written even though its basis was never filled in, with id 0.
  EXPECT_EQ(*v.get<json::Object>()->at("source").get<json::Object>()->at("id").get<std::uint64_t>(), 0u);
  text.clear();
  write_note_json(text, n);
  // The origin is put in front of the suggested spec, which came first in the note without an
  // origin.
  EXPECT_TRUE(text.starts_with(R"({"origin":["Modellvorschlag"],"suggested":)")) << text;
  EXPECT_EQ(json::read<Note>(text).value(), n);
}

}  // namespace

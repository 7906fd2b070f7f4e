// The room-depth files of a solved series built from a small hand-made model: file sets with and without
// adjustment and distances, the verdict of every point, the CSV number forms, the key order of the JSON
// files, the evidence quoting and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"

#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

namespace {
using namespace ortval::bildserie;
namespace raumlage = duzurazoruz::raumlage;

// The frames use 'a', 'b' and 'd', so this print can't be mistaken for a frame's in the expected
// files. It comes back as "quelle" in Raumtiefe.json and as the last column of Punkte-Meter.csv.
const std::string kSource(64, 'c');

raumlage::Sight sight(std::uint64_t camera, std::uint32_t feature, raumlage::Vec2 pixel) {
  return {camera, {feature, {}, pixel}, 0.5};
}

// The point is seen by cameras 0 to views - 1, and camera c holds feature 10 + c, so the feature
// number in an expected row tells which camera it came from. The shared pixel is no projection of
// `xyz`; angle and peak are set by hand too, not derived from the sights.
raumlage::Track track(raumlage::Vec3 xyz, std::size_t views, double angle = 12, double peak = 0.5) {
  raumlage::Track t{{}, xyz, angle, peak};
  for (std::size_t c = 0; c < views; ++c)
    t.views.push_back(sight(c, static_cast<std::uint32_t>(10 + c), {100.25, 200}));
  return t;
}

// Three frames (the second a video frame at 1500 ms) and six points: one of each verdict, and the clean
// points 2 and 4 one unit apart.
struct Fixture {
  Selection selection;
  Reconstruction r;
  std::vector<Visibility> sights;
  Fixture() {
    for (char c : {'a', 'b', 'd'})
      selection.frames.push_back({std::string(64, c), {}, {640, 480}, {}, {}, {}});
    // Only this frame gets a time, so the camera rows show both forms: "1500" for the second image
    // and an empty cell for the others.
    selection.frames[1].time_ms = 1500;
    r.version = 1;
    r.source = kSource;
    const raumlage::Mat3 one{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The cameras stand at x = 0, 0.5 and 1 with no rotation. The first one sits at the origin, so
    // going over to its frame leaves the points' directions unchanged and only the scale shows in
    // the metric file.
    for (std::uint32_t i = 0; i < 3; ++i)
      r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, one});
    // The view counts are 3, 3, 2, 3, 2 and 3. Cameras 0 and 1 therefore see six points each and
    // camera 2 sees four, sixteen sights together. Changing a count shifts the expected rows of
    // the camera and the observation files.
    r.model.points = {track({0, 0, 2}, 3, 2),
                      track({0.5, 0, 2}, 3),
                      track({1, 0, 2}, 2, 12, 1.6),
                      track({1.5, 0, 2}, 3),
                      track({0, 1, 2}, 2),
                      track({2, 1, 2}, 3)};
    r.model.steps.resize(2);
    // Only the first step rejects pairs, so the exclusion file holds two rows, both for images 1
    // to 2, and the step from 2 to 3 adds none.
    r.model.steps[0].rejected = {{4, raumlage::Reason::Angle}, {9, raumlage::Reason::Inconsistent}};
    r.model.steps[0].first = 1, r.model.steps[0].last = 2;
    r.model.steps[1].first = 2, r.model.steps[1].last = 3;
    // One entry per point, in the order of `r.model.points`. The first list names cameras with a
    // depth jump, the third those with a sight conflict, both zero-based: point 1 has both in
    // camera 1, point 6 only a jump in camera 2. The expected verdicts follow these entries: point
    // 5 with the first flag alone is "Zwei Ansichten", point 3 with both flags is "Kleine Basis".
    sights = {{{1}, {}, {1}, false, false},
              {},
              {{}, {}, {}, true, true},
              {},
              {{}, {}, {}, true, false},
              {{2}, {}, {}, false, false}};
    // `reconstruction_stages` is given only the selection, so it has to find the reconstruction
    // there. A test that changes `r` and wants the stages to see it must assign `depth` again.
    selection.depth = r;
  }
};

// Keeps the order of the files, so comparing the result checks the order as well as the names.
std::vector<std::string> names(const ReportFiles& files) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(f.name);
  return out;
}

// Splits at CR LF and drops the line ends. The last CR LF opens no further entry, so the size is
// the header plus the data rows, and an empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    // Without this break `end + 2` would wrap round from npos to 1, and the loop would start again
    // near the beginning of the text.
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// The reference points into `files`, which must outlive it. A missing name records a failure but
// does not stop the test; the static empty string keeps the returned reference valid in that case.
const std::string& file(const ReportFiles& files, const std::string& name) {
  for (const auto& f : files)
    if (f.name == name) return f.bytes;
  ADD_FAILURE() << name << " missing";
  static const std::string none;
  return none;
}

// `a` and `b` are point numbers counted from one, as in the CSV files. The fixed 1 is the
// uncertainty in millimetres. `synthetic` gives the source "Synthetische Referenz"; without it
// `laser` chooses between "Laserdistanz" and "Bandmaß".
Reading reading(std::uint64_t a, std::uint64_t b, Purpose purpose, double mm, std::string evidence,
                bool laser = true, bool synthetic = false) {
  return {{a, b}, purpose, laser, synthetic, mm, 1, std::move(evidence)};
}

TEST(RoomDepthFiles, RelativeFilesOfAPlainModel) {
  Fixture f;
  auto files = build_room_depth_files(f.selection, f.r, f.sights);
  ASSERT_TRUE(files) << files.error().text;
  EXPECT_EQ(names(*files),
            (std::vector<std::string>{"Raumtiefe.json",
                                      "Punkte-relativ.csv",
                                      "Kameras-relativ.csv",
                                      "Beobachtungen.csv",
                                      "Ausschluesse.csv"}));

  const auto points = lines(file(*files, "Punkte-relativ.csv"));
  ASSERT_EQ(points.size(), 7u);
  EXPECT_EQ(points[0], "Nr;X_rel;Y_rel;Z_rel;Bilder;Winkel_grad;Fehler_max_px;Pruefung");
  // Coordinates take the shortest form, the angle six decimals and the error seven. Point 1 has a
  // depth jump and a sight conflict in the same image, and the conflict is the verdict that is
  // reported.
  EXPECT_EQ(points[1], "1;0;0;2;3;2.000000;0.5000000;Sichtkonflikt");
  EXPECT_EQ(points[2], "2;0.5;0;2;3;12.000000;0.5000000;Mehrfach beobachtet");
  EXPECT_EQ(points[3], "3;1;0;2;2;12.000000;1.6000000;Kleine Basis");
  EXPECT_EQ(points[5], "5;0;1;2;2;12.000000;0.5000000;Zwei Ansichten");
  EXPECT_EQ(points[6], "6;2;1;2;3;12.000000;0.5000000;Tiefensprung");

  const auto cameras = lines(file(*files, "Kameras-relativ.csv"));
  ASSERT_EQ(cameras.size(), 4u);
  // The 6 counts the sights of this camera. The two semicolons in a row are the empty time cell of
  // a still frame.
  EXPECT_EQ(cameras[1], "1;" + std::string(64, 'a') + ";;0;0;0;6;0.5000000;0.5000000");
  EXPECT_EQ(cameras[2], "2;" + std::string(64, 'b') + ";1500;0.5;0;0;6;0.5000000;0.5000000");

  const auto views = lines(file(*files, "Beobachtungen.csv"));
  // The header plus one row for each sight, 3 + 3 + 2 + 3 + 2 + 3 = 16.
  ASSERT_EQ(views.size(), 1u + 16u);
  EXPECT_EQ(views[0], "Punkt;Bild;Merkmal;U_px;V_px;Restfehler_px;Tiefensprung;Sichtkonflikt");
  EXPECT_EQ(views[1], "1;1;10;100.25;200;0.5;false;false");
  // Camera index 1 becomes image 2. The two flags belong to the single sight, not to the point:
  // the same point's row for image 1 has both false.
  EXPECT_EQ(views[2], "1;2;11;100.25;200;0.5;true;true");
  EXPECT_EQ(views[16], "6;3;12;100.25;200;0.5;true;false");

  EXPECT_EQ(file(*files, "Ausschluesse.csv"),
            "Von;Bis;Paar;Grund\r\n1;2;4;Zu spitzer Schnittwinkel\r\n1;2;9;Widersprüchliche Beobachtung\r\n");

  const std::string& json = file(*files, "Raumtiefe.json");
  ASSERT_FALSE(json.empty());
  EXPECT_EQ(json.back(), '}');
  // `rfind` with position 0 tests for a prefix only. The checks that follow pin the alphabetical
  // key order at the top level and, searching on from "poses", inside a pose.
  EXPECT_EQ(json.rfind("{\n  \"achsen\": ", 0), 0u) << json.substr(0, 40);
  EXPECT_LT(json.find("\"achsen\""), json.find("\"basis\""));
  EXPECT_GT(json.find("\"version\": 1\n}"), json.find("\"sicht\""));
  const auto pose = json.find("\"poses\"");
  EXPECT_LT(json.find("\"center\"", pose), json.find("\"frame\"", pose));
  EXPECT_LT(json.find("\"frame\"", pose), json.find("\"rotation\"", pose));
  auto value = grundlage::json::parse_value(json);
  ASSERT_TRUE(value) << value.error().text;
  const auto& o = *value->get<grundlage::json::Object>();
  EXPECT_EQ(o.at("quelle"), grundlage::json::Value(kSource));
  EXPECT_EQ(o.at("sicht").get<grundlage::json::Array>()->size(), 6u);
  // Index 1 is the second camera: image number, count of sights and its two error values.
  EXPECT_EQ(grundlage::json::write(o.at("bildfehler").get<grundlage::json::Array>()->at(1)), "[2,6,0.5,0.5]");

  // Pure: the same inputs give the same bytes.
  EXPECT_EQ(*files, build_room_depth_files(f.selection, f.r, f.sights).value());
  // Five sight entries for six points: the lists must match in length, or the build is refused as
  // a whole.
  f.sights.pop_back();
  EXPECT_EQ(build_room_depth_files(f.selection, f.r, f.sights).error().text, "Sichtprüfung fehlt.");
}

TEST(RoomDepthFiles, AdjustmentFilesAndTheStagesTheyNeed) {
  Fixture f;
  f.r.adjustment.emplace();
  f.r.adjustment->version = 3;
  // Each entry holds image, count, RMS and P95 before the adjustment. Only two are given for three
  // cameras, so the table has to stop at the shorter list.
  f.r.adjustment->before = {{1, 3, 0.8, 1.25}, {2, 5, 0.4, 0.6}};
  auto files = build_room_depth_files(f.selection, f.r, f.sights);
  ASSERT_TRUE(files) << files.error().text;
  EXPECT_EQ(names(*files).size(), 7u);
  const auto rows = lines(file(*files, "Ausgleich.csv"));
  ASSERT_EQ(rows.size(), 3u);  // the shorter of the two camera lists
  EXPECT_EQ(rows[0],
            "Bild;Messungen;RMS_vorher_px;RMS_nachher_px;P95_vorher_px;P95_nachher_px;Differenz_RMS_px");
  // The count 3 comes from the `before` entry, not from the six sights of the model. The
  // difference is after minus before and is computed here in the same way, because 0.5 - 0.8 in
  // doubles is not exactly -0.3 and the shortest form shows the extra digits.
  EXPECT_EQ(rows[1], "1;3;0.8;0.5;1.25;0.5;" + shortest_text(0.5 - 0.8));
  // Here "version" stands before "original_cameras", so unlike Raumtiefe.json this file is not in
  // alphabetical key order.
  EXPECT_EQ(file(*files, "Ausgleich.json").rfind("{\n  \"version\": 3,\n  \"original_cameras\"", 0), 0u);

  // With distances the stages are compared, which needs the series' lens.
  f.r.measures = {reading(2, 4, Purpose::scale, 2000, "Laser")};
  f.selection.depth = f.r;
  // The fixture sets no lens. Distances together with an adjustment are what call for one; each of
  // the two alone builds without it.
  EXPECT_EQ(build_room_depth_files(f.selection, f.r, f.sights).error().text, kNoLensText);
}

TEST(RoomDepthFiles, DistancesScaleTheModel) {
  Fixture f;
  // The first reading sets the scale: points 2 and 4 are one unit apart, so 2000 mm makes two
  // metres per unit. The other two are controls, which are compared with the scaled model but do
  // not change it.
  f.r.measures = {reading(2, 4, Purpose::scale, 2000, "Laser"),
                  reading(1, 4, Purpose::building, 3001, "=SUM(A1)", false, true),
                  reading(2, 1, Purpose::detail, 999.5, "Band \"rot\"", false)};
  f.selection.depth = f.r;
  auto files = build_room_depth_files(f.selection, f.r, f.sights);
  ASSERT_TRUE(files) << files.error().text;
  // There is no adjustment here, so the Ausgleich files are absent and no lens is needed although
  // distances are present.
  EXPECT_EQ(names(*files),
            (std::vector<std::string>{"Raumtiefe.json",
                                      "Punkte-relativ.csv",
                                      "Kameras-relativ.csv",
                                      "Beobachtungen.csv",
                                      "Ausschluesse.csv",
                                      "Massbelege.json",
                                      "Bildstrecken.csv",
                                      "Punkte-Meter.csv"}));
  const auto lengths = lines(file(*files, "Bildstrecken.csv"));
  ASSERT_EQ(lengths.size(), 4u);
  EXPECT_EQ(lengths[0],
            "Punkt_A;Punkt_B;Rolle;Quelle;Beleg;Messung_mm;Unsicherheit_mm;Modell_mm;Differenz_mm;Stand");
  EXPECT_EQ(lengths[1].rfind("2;4;Skalierung;Laserdistanz;\"Laser\";2000;1;2000;0;", 0), 0u) << lengths[1];
  // Points 1 and 4 are 1.5 units apart, which gives 3000 mm; model minus measurement is 3000 -
  // 3001 = -1. The apostrophe keeps a spreadsheet from reading the evidence as a formula.
  EXPECT_EQ(lengths[2].rfind("1;4;Kontrolle Gebäude;Synthetische Referenz;\"'=SUM(A1)\";3001;1;3000;-1;", 0),
            0u)
      << lengths[2];
  // Half a unit gives 1000 mm, so the difference is 1000 - 999.5 = 0.5. Quotes inside the evidence
  // are doubled, as CSV needs.
  EXPECT_EQ(lengths[3].rfind("2;1;Kontrolle Detail;Bandmaß;\"Band \"\"rot\"\"\";999.5;1;1000;0.5;", 0), 0u)
      << lengths[3];

  // Two metres per unit, in the first camera's frame.
  const auto metric = lines(file(*files, "Punkte-Meter.csv"));
  ASSERT_EQ(metric.size(), 7u);
  EXPECT_EQ(metric[0], "Nr;X_m;Y_m;Z_m;Bilder;Sichtpruefung;Ausgangsbild;Quelle_SHA256");
  // Point 2 at (0.5, 0, 2) times two is (1, 0, 4).
  EXPECT_EQ(metric[2], "2;1;0;4;3;Mehrfach beobachtet;1;" + kSource);

  auto evidence = grundlage::json::parse_value(file(*files, "Massbelege.json"));
  ASSERT_TRUE(evidence) << evidence.error().text;
  const auto& o = *evidence->get<grundlage::json::Object>();
  EXPECT_EQ(o.at("ausgeglichen"), grundlage::json::Value(false));
  const auto& check = *o.at("pruefung").get<grundlage::json::Object>();
  EXPECT_NE(file(*files, "Massbelege.json").find("\"scale\": 2"), std::string::npos);
  EXPECT_EQ(check.at("references"), grundlage::json::Value(1));
  EXPECT_EQ(check.at("controls"), grundlage::json::Value(2));
  EXPECT_EQ(o.at("strecken").get<grundlage::json::Array>()->size(), 3u);

  // Without a scaling distance the comparison stays, the metric points go.
  f.r.measures = {reading(2, 4, Purpose::building, 2001, "Laser")};
  files = build_room_depth_files(f.selection, f.r, f.sights);
  ASSERT_TRUE(files) << files.error().text;
  EXPECT_EQ(names(*files).back(), "Bildstrecken.csv");
  EXPECT_EQ(lines(file(*files, "Bildstrecken.csv"))[1],
            "2;4;Kontrolle Gebäude;Laserdistanz;\"Laser\";2001;1;;;Maßstab fehlt");

  // A scaling distance to a point with a sight warning is refused with the scale check's message.
  f.r.measures = {reading(1, 2, Purpose::scale, 1000, "Laser")};
  const auto refused = build_room_depth_files(f.selection, f.r, f.sights);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text.find("mindestens drei Ansichten ohne Sichtwarnung"), std::string::npos);
}

TEST(RoomDepthFiles, EvidenceQuoting) {
  // The apostrophe is added only when the first character is =, +, - or @; an equals sign further
  // in, as in "x=1", is left alone. Empty evidence still gives a pair of quotes, not an empty
  // cell.
  const std::pair<const char*, const char*> cases[] = {
      {"", "\"\""},
      {"Laser", "\"Laser\""},
      {"a\"b", "\"a\"\"b\""},
      {"=1+1", "\"'=1+1\""},
      {"-3", "\"'-3\""},
      {"+3", "\"'+3\""},
      {"@x", "\"'@x\""},
      {"x=1", "\"x=1\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quoted_evidence(text), quoted) << text;
}

TEST(RoomDepthFiles, NumberForms) {
  EXPECT_EQ(shortest_text(3.0), "3");
  // Small values are written out in full and never with an exponent.
  EXPECT_EQ(shortest_text(1e-7), "0.0000001");
  EXPECT_EQ(shortest_text(std::nan("")), "NaN");
  EXPECT_EQ(shortest_text(-HUGE_VAL), "-inf");
  EXPECT_EQ(fixed_text(2, 6), "2.000000");
  EXPECT_EQ(fixed_text(0.5, 7), "0.5000000");
}

TEST(StageForms, JsonOfRowsChecksAndStages) {
  namespace json = grundlage::json;
  // Without a scale `mm` and `error` stay in the object as null, whereas an absent `sight` drops
  // its key altogether. The next case shows the key when there is a text.
  EXPECT_EQ(
      json::write(scale_check_row_to_json({std::nullopt, std::nullopt, "Maßstab fehlt", true, std::nullopt})),
      "{\"error\":null,\"mm\":null,\"status\":\"Maßstab fehlt\",\"warning\":true}");
  EXPECT_EQ(
      json::write(scale_check_row_to_json({1000.5, 0.5, "Lage prüfen", true, "Punkt 2 · Zwei Ansichten"})),
      "{\"error\":0.5,\"mm\":1000.5,\"sight\":\"Punkt 2 · Zwei Ansichten\",\"status\":\"Lage prüfen\","
      "\"warning\":true}");
  EXPECT_TRUE(scale_check_to_json(nullptr).is_null());
  // The last member holds either a message or a scale check. A message goes to "hinweis" and
  // leaves "auswertung" null; the `fine` stage below shows the reverse.
  const StageSummary failed{"Ausgleich", 0.25, std::nullopt, std::string("Maßstab unplausibel.")};
  EXPECT_EQ(
      json::write(stage_summary_to_json(failed)),
      "{\"auswertung\":null,\"hinweis\":\"Maßstab unplausibel.\",\"p95_absolut_mm\":null,\"rms_px\":0.25,"
      "\"stand\":\"Ausgleich\"}");
  const StageSummary fine{"Ausgangslage", 0.5, 1.5, ScaleCheck{std::nullopt, {}, 0, 1, 0}};
  EXPECT_EQ(json::write(stage_summary_to_json(fine)),
            "{\"auswertung\":{\"controls\":1,\"references\":0,\"rows\":[],\"scale\":null,\"within\":0},"
            "\"hinweis\":null,"
            "\"p95_absolut_mm\":1.5,\"rms_px\":0.5,\"stand\":\"Ausgangslage\"}");
}

TEST(StageForms, StagesNeedAReconstruction) {
  Fixture f;
  f.selection.depth.reset();
  EXPECT_EQ(reconstruction_stages(f.selection).error().text, "Geometrie fehlt.");
  // Distances but neither refinement nor adjustment: nothing to compare, no files.
  f.r.measures = {reading(2, 4, Purpose::scale, 2000, "Laser")};
  f.selection.depth = f.r;
  // An empty list counts as success, unlike the missing reconstruction above, so callers must tell
  // "nothing to compare" from a refusal.
  EXPECT_TRUE(reconstruction_stages(f.selection).value().empty());
  EXPECT_TRUE(build_track_files(f.selection, f.r).value().empty());
}

// Seven points seen cleanly by three cameras with sights of 0.4 px; distances in metres per unit of one.
Reconstruction seen_points(char print) {
  Reconstruction r;
  r.source = std::string(64, print);
  const raumlage::Mat3 one{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (std::uint32_t i = 0; i < 3; ++i) r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, one});
  for (const raumlage::Vec3& xyz : {raumlage::Vec3{0, 0, 2},
                                    {0.5, 0.3, 2},
                                    {1.0, -0.3, 2.2},
                                    {1.5, 0.2, 2},
                                    {0.2, -0.4, 2.1},
                                    {0.8, 0.5, 1.9},
                                    {1.2, 0, 2.3}}) {
    raumlage::Track t{{}, xyz, 12, 0.4};
    for (std::uint64_t c = 0; c < 3; ++c)
      t.views.push_back({c, {0, {(xyz[0] - 0.5 * c) / xyz[2], xyz[1] / xyz[2]}, {}}, 0.4});
    r.model.points.push_back(t);
  }
  return r;
}

// Point numbers count from one, so 0 would wrap round and index far outside the points. The factor
// 1000 turns units of one metre into millimetres.
double model_mm(const Reconstruction& r, std::uint64_t a, std::uint64_t b) {
  const auto& p = r.model.points[a - 1].xyz;
  const auto& q = r.model.points[b - 1].xyz;
  return 1000 * std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(ImageMeasureSummary, P95OfTheControlsAndTheSightRms) {
  Reconstruction r = seen_points('a');
  // The scaling distance is the model's own length, so the scale comes out as 1 and the controls'
  // differences are just the offsets added below.
  r.measures = {reading(1, 2, Purpose::scale, model_mm(r, 1, 2), "Passmaß")};
  // Twenty controls off by ±0.1 … ±2.0 mm: the P95 is the 19th smallest absolute difference.
  for (std::uint64_t a = 1; a <= 7; ++a)
    for (std::uint64_t b = a + 1; b <= 7; ++b)
      if (a != 1 || b != 2) {
        // The size is read before the push and runs from 1 to 20: the first control is off by
        // +0.1, the second by -0.2, the last by -2.0. The changing sign makes sure absolute values
        // are ranked; ranked with their signs, the 19th would be 1.7 instead of 1.9.
        const double off = 0.1 * static_cast<double>(r.measures.size()) * (r.measures.size() % 2 ? 1 : -1);
        r.measures.push_back(reading(a,
                                     b,
                                     Purpose::building,
                                     model_mm(r, a, b) + off,
                                     "Kontrolle " + std::to_string(a) + "-" + std::to_string(b)));
      }
  // Seven points form 21 pairs: one sets the scale and 20 are controls.
  ASSERT_EQ(r.measures.size(), 21u);
  auto summary = summarize_image_measures(r);
  ASSERT_TRUE(summary) << summary.error().text;
  ASSERT_TRUE(summary->p95);
  EXPECT_NEAR(*summary->p95, 1.9, 1e-6);
  EXPECT_NEAR(summary->rms_px, 0.4, 1e-12);
  ASSERT_TRUE(summary->check.scale);
  EXPECT_NEAR(*summary->check.scale, 1, 1e-9);
  EXPECT_EQ(summary->check.controls, 20u);

  // A scaling distance alone has no control to take a P95 of.
  r.measures.resize(1);
  summary = summarize_image_measures(r);
  ASSERT_TRUE(summary) << summary.error().text;
  EXPECT_FALSE(summary->p95);

  // The scale check's refusal comes back as it is.
  r.measures[0].ends = {3, 3};
  EXPECT_EQ(summarize_image_measures(r).error().text, "Zwei verschiedene Raumpunkte als A und B markieren.");
}

TEST(ImageMeasureSummary, ObservationsAppendedToTheFieldBookInOneGo) {
  namespace aufmass = ortval::aufmass;
  std::vector<Reconstruction> series{seen_points('a'), Reconstruction{}, seen_points('b')};
  series[0].measures = {reading(1, 2, Purpose::scale, 1000, "Passmaß A")};
  series[2].measures = {reading(1, 2, Purpose::scale, 1000, "Passmaß B"),
                        reading(3, 4, Purpose::detail, 800, "Detail B")};
  // A series without points is passed over, even with readings its model cannot hold.
  series[1].source = std::string(64, 'd');
  // Points 1 and 2 do not exist in this empty model. The append below succeeds only because the
  // series is skipped before its readings are looked up.
  series[1].measures = {reading(1, 2, Purpose::scale, 1000, "Ohne Punkte")};
  aufmass::SurveyObservation hand;
  hand.id = "hand-1";
  hand.role = aufmass::ObservationRole::building;
  hand.source = aufmass::Source::tape;
  hand.evidence = "Handmaß";
  hand.location = "EG · Flur";
  hand.frame = "G1";
  hand.segment = aufmass::Points{{0, 0, 0}, {1.2, 0, 0}, true};
  hand.measured_mm = 1200;
  hand.sigma_mm = 1;
  const aufmass::Survey book{{hand}};
  // The hand-made entry has to pass by itself first, so that a later refusal can only come from
  // what is appended.
  ASSERT_TRUE(aufmass::check_field_book(book)) << aufmass::check_field_book(book).error().text;

  aufmass::Survey grown = book;
  ASSERT_TRUE(append_image_measure_observations(series, grown));
  // The hand entry, one reading of the first series, none of the second and two of the third.
  ASSERT_EQ(grown.observations.size(), 4u);
  EXPECT_EQ(grown.observations[0].id, "hand-1");
  // The id joins the series' source with the two point numbers. Both series measure points 1 and
  // 2, and only the source keeps their ids apart.
  EXPECT_EQ(grown.observations[1].id, "bildmass-" + std::string(64, 'a') + "-1-2");
  EXPECT_EQ(grown.observations[3].id, "bildmass-" + std::string(64, 'b') + "-3-4");

  // A refusal of any series, or of the field book as a whole, appends nothing.
  std::vector<Reconstruction> broken = series;
  // The broken reading is the very last one, after two good ones. Comparing `kept` with `book`
  // shows that those were not left behind in the field book.
  broken[2].measures[1].ends = {4, 4};
  aufmass::Survey kept = book;
  EXPECT_EQ(append_image_measure_observations(broken, kept).error().text,
            "Zwei verschiedene Raumpunkte als A und B markieren.");
  EXPECT_EQ(kept, book);
  EXPECT_FALSE(append_image_measure_observations(series, grown));  // the same ids again
  EXPECT_EQ(grown.observations.size(), 4u);
}

}  // namespace

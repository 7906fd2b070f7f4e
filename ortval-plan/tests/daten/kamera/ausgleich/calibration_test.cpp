// Camera calibration on synthetic views of the test field with a known lens, beside OpenCV on the same
// marks; the refusals of the inputs; the check's figures; profile and catalogue rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"

namespace {
using namespace ortval::kamera;

// The principal point lies 5 px right of and 2 px above the image centre and fx differs from fy,
// so a solver that merely assumed a centred lens would miss the 3 px tolerance on cx.
const Lens truth{{1600, 1200}, 1400, 1395, 805, 598, -0.12, 0.05, 0.001, -0.0008};

// Free of distortion and centred, for the parallel views: without any tilt they cannot pin down
// the lens, however exact the marks are.
const Lens pinhole{{1600, 1200}, 1400, 1400, 800, 600, 0, 0, 0, 0};

// Eight tilted views that together reach into every corner of the image.
const std::vector<Pose> views = {
    {0.35, 0.10, 0.02, -1.2, -0.9, 10.5},
    {-0.30, 0.25, -0.05, 1.3, 0.8, 11.0},
    {0.10, -0.40, 0.08, 1.4, -1.0, 10.0},
    {-0.25, -0.30, 0.00, -1.5, 1.1, 11.5},
    {0.45, 0.00, -0.10, 0.0, 0.0, 9.5},
    {0.00, 0.45, 0.05, -0.3, 0.4, 10.8},
    {-0.40, 0.05, 0.12, 0.6, -0.5, 10.2},
    {0.20, 0.30, -0.03, -0.8, 1.2, 12.0},
};

// Builds 64 lower-case hex digits that differ per photo, as equal digests and upper-case digits
// are refused. k = 0 ends in 01 and k = 15 in 10; two digits suffice up to k = 254.
std::string digest_of(std::size_t k) {
  std::string hex = "0123456789abcdef";
  std::string digest(62, '0');
  digest += hex[(k + 1) / 16];
  digest += hex[(k + 1) % 16];
  return digest;
}

// Projects the grid through the given lens for each pose and uses the results as measured centres.
// The fixed seed repeats the same noise on each run; with noise_px 0 nothing is drawn and the
// centres are the exact projections.
std::vector<Photo> render(const Lens& lens, const std::vector<Pose>& poses, double noise_px) {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, noise_px);
  std::vector<Photo> photos;
  for (std::size_t k = 0; k < poses.size(); ++k) {
    Photo photo{"feld-" + std::to_string(k + 1) + ".jpg", digest_of(k), lens.size, {}};
    for (int i = 0; i < grid_marks; ++i) {
      const auto px = project_grid_mark(lens, poses[k], i);
      EXPECT_TRUE(px.has_value());
      photo.centers.push_back(
          {(*px)[0] + (noise_px > 0 ? noise(rng) : 0), (*px)[1] + (noise_px > 0 ? noise(rng) : 0)});
    }
    photos.push_back(photo);
  }
  return photos;
}

// Success becomes an empty text, so a table row can compare one string whether or not a profile
// came back.
std::string error_of(const grundlage::Result<Profile>& r) {
  return r ? "" : r.error().text;
}

TEST(Calibration, RecoversTheLensAndAgreesWithOpenCV) {
  const auto photos = render(truth, views, 0.2);
  // The padded label checks that surrounding blanks are trimmed before the profile is stored.
  const auto profile =
      calibrate_camera("  Kamera A  ", 2.5, ProfileOrigin::measured, photos, grundlage::new_cancel_flag());
  ASSERT_TRUE(profile) << profile.error().text;
  const Lens& l = profile->lens;
  EXPECT_EQ(profile->label, "Kamera A");
  EXPECT_EQ(profile->samples.size(), photos.size());
  EXPECT_EQ(profile->spacing_mm, 2.5);
  EXPECT_NEAR(l.fx, truth.fx, 0.005 * truth.fx);
  EXPECT_NEAR(l.fy, truth.fy, 0.005 * truth.fy);
  EXPECT_NEAR(l.cx, truth.cx, 3);
  EXPECT_NEAR(l.cy, truth.cy, 3);
  EXPECT_NEAR(l.k1, truth.k1, 0.01);
  EXPECT_NEAR(l.k2, truth.k2, 0.03);
  EXPECT_NEAR(l.p1, truth.p1, 0.001);
  EXPECT_NEAR(l.p2, truth.p2, 0.001);
  const auto check = check_calibration(l, profile->samples);
  ASSERT_TRUE(check) << check.error().text;
  // The 48 marks of a photo split into 37 that drive the fit and 11 held back as control, so eight
  // photos give 296 and 88 points.
  EXPECT_EQ(check->fit_points, 37 * photos.size());
  EXPECT_EQ(check->control_points, 11 * photos.size());
  EXPECT_LT(check->p95_px, 1.0);

  const auto dir = ortval::test_files::make_temp_folder("kamera");
  std::ofstream input(dir / "marks.json");
  // Seventeen significant digits carry a double through text unchanged, so both solvers work on
  // identical marks.
  input.precision(17);
  input << R"({"size": [1600, 1200], "fit": [)";
  // first is 1 only before the first number is written, which ties the comma to what was written
  // and not to the mark's index, since control marks are skipped.
  for (int i = 0, first = 1; i < grid_marks; ++i)
    if (!is_control_mark(i)) input << (first-- > 0 ? "" : ",") << i;
  input << R"(], "photos": [)";
  for (std::size_t k = 0; k < photos.size(); ++k) {
    input << (k ? "," : "") << "[";
    for (int i = 0; i < grid_marks; ++i)
      input << (i ? "," : "") << "[" << photos[k].centers[i][0] << "," << photos[k].centers[i][1] << "]";
    input << "]";
  }
  input << "]}";
  // Closing flushes the file before the script opens it.
  input.close();
  std::istringstream oracle(grundlage::testing::command_output("/usr/bin/python3 '" CALIBRATION_ORACLE "' '" +
                                                               (dir / "marks.json").string() + "'"));
  // Removed ahead of the assertions that follow, so a failing comparison does not leave the folder
  // behind.
  std::filesystem::remove_all(dir);
  // rms starts at 0 and stays there if the script printed nothing, which the assertion below then
  // reports.
  double rms = 0, fx = 0;
  oracle >> rms >> fx;
  ASSERT_GT(rms, 0) << "OpenCV oracle did not run";
  EXPECT_NEAR(check->rms_px, rms, 0.05 * rms);
  // 0.2 % of fx is about 2.8 px, tighter than the 7 px allowed against the true lens, because both
  // solvers see the same noise.
  EXPECT_NEAR(l.fx, fx, 0.002 * fx);
}

TEST(Calibration, RefusesItsInputs) {
  const auto good = render(truth, views, 0);
  struct Case {
    const char* name;
    std::vector<Photo> photos;
    const char* message;
  };
  // Hands each row its own altered copy of the exact photos, so one change does not leak into the
  // next row.
  auto with = [&](auto change) {
    auto photos = good;
    change(photos);
    return photos;
  };
  // Several rows also fix the order of the checks. The 25 photos repeat the first one's digest,
  // yet the count is reported; the 63 px wide images no longer contain their marks, yet the size
  // is. A mark at x = 1600 in a 1600 px wide image already counts as outside.
  const Case cases[] = {
      {"four", with([](auto& p) { p.resize(4); }), "Fünf bis 24 Aufnahmen desselben Messfelds wählen."},
      {"twentyfive",
       with([](auto& p) {
         while (p.size() < 25) p.push_back(p[0]);
       }),
       "Fünf bis 24 Aufnahmen desselben Messfelds wählen."},
      {"same_digest",
       with([](auto& p) { p[3].digest = p[1].digest; }),
       "Dasselbe Foto wurde mehrfach gewählt."},
      {"other_size",
       with([](auto& p) {
         // The larger size keeps the marks inside the image, so the differing size is what remains
         // to be refused.
         p[2].size = {1700, 1300};
       }),
       "Unterschiedliche Bildgrößen. Für jedes Objektiv und jede Auflösung ein eigenes Profil anlegen."},
      {"slash_in_name",
       with([](auto& p) { p[0].name = "a/b.jpg"; }),
       "Angaben zum Foto oder Messfeld fehlen."},
      {"upper_hex", with([](auto& p) { p[0].digest[5] = 'A'; }), "Angaben zum Foto oder Messfeld fehlen."},
      {"47_marks", with([](auto& p) { p[0].centers.pop_back(); }), "Angaben zum Foto oder Messfeld fehlen."},
      {"tiny_image",
       with([](auto& p) {
         // Changed on all photos alike, as a single one would be refused for differing sizes
         // instead.
         for (auto& q : p) q.size = {63, 1200};
       }),
       "Bildgröße ungültig."},
      {"outside",
       with([](auto& p) { p[1].centers[47][0] = 1600; }),
       "Messpunkte fehlen, liegen außerhalb des Bildes oder sind zu dicht beieinander."},
      {"close",
       with([](auto& p) {
         p[1].centers[47] = {p[1].centers[0][0] + 2.9, p[1].centers[0][1]};
       }),
       "Messpunkte fehlen, liegen außerhalb des Bildes oder sind zu dicht beieinander."},
      {"rows_swapped",
       with([](auto& p) {
         // Exchanges marks 8 to 15 with 16 to 23. The set of points stays the same, so bounds and
         // spacing still hold and just the order is wrong.
         for (int c = 0; c < 8; ++c) std::swap(p[0].centers[8 + c], p[0].centers[16 + c]);
       }),
       "Das Raster ist gespiegelt oder enthält eine falsche Punktreihenfolge."},
      {"parallel_views",
       render(pinhole,
              {{0, 0, 0, -1, -1, 10},
               {0, 0, 0, 1, 1, 11},
               {0, 0, 0, 1, -1, 12},
               {0, 0, 0, -1, 1, 10.5},
               {0, 0, 0, 0, 0, 9.5}},
              0),
       "Bildachsen nicht ausreichend unabhängig. Messfeld aus schrägen Blickrichtungen aufnehmen."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of(calibrate_camera("K", 2.5, ProfileOrigin::measured, c.photos, {})), c.message)
        << c.name;

  // The flag is set before the call, so even photos that would calibrate end in the cancel
  // message.
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(error_of(calibrate_camera("K", 2.5, ProfileOrigin::measured, good, cancel)),
            "Berechnung abgebrochen.");
}

TEST(Calibration, PhotoCheckEdges) {
  const auto photo = render(truth, views, 0)[0];
  // A grid listed mirrored throughout has all its cells of one sign.
  auto mirrored = photo;
  // Runs over half the columns, swapping 0 with 7 up to 3 with 4; going on to the last column
  // would swap them back.
  for (int r = 0; r < grid_rows; ++r)
    for (int c = 0; c < grid_columns / 2; ++c)
      std::swap(mirrored.centers[8 * r + c], mirrored.centers[8 * r + 7 - c]);
  EXPECT_TRUE(validate_calibration_photo(mirrored));
  // Mark 47 belongs to no tested cell: only the spacing rule sees it.
  auto close = photo;
  close.centers[47] = {close.centers[0][0] + 3.0, close.centers[0][1]};
  EXPECT_TRUE(validate_calibration_photo(close));
  // 3.0 px from mark 0 passes and 2.9 px does not, so the spacing limit lies between the two.
  close.centers[47][0] -= 0.1;
  EXPECT_FALSE(validate_calibration_photo(close));
}

TEST(Calibration, RobustCostCapsOutliers) {
  const auto photos = render(truth, views, 0);
  // Layout of the parameter vector: four lens values divided by the image width, with fy and cy
  // also divided by 1600 and not by the height, then the four distortion terms as they are, then
  // six numbers per pose in photo order. Eight views make 8 + 8 * 6 = 56 entries, and fx enters as
  // 1400 / 1600 = 0.875.
  std::vector<double> p{truth.fx / 1600,
                        truth.fy / 1600,
                        truth.cx / 1600,
                        truth.cy / 1600,
                        truth.k1,
                        truth.k2,
                        truth.p1,
                        truth.p2};
  for (const Pose& v : views) p.insert(p.end(), v.begin(), v.end());
  EXPECT_NEAR(calibration_cost(photos, p), 0, 1e-12);
  auto moved = photos;
  moved[2].centers[0][0] += 10;  // a fit mark
  // A plain squared error would add 10 * 10 = 100; the robust cost stops at 36, so one bad mark
  // cannot drag the whole fit.
  EXPECT_NEAR(calibration_cost(moved, p), 36, 1e-6);
}

TEST(Calibration, CheckFigures) {
  auto photos = render(truth, views, 0);
  std::vector<Sample> samples;
  // Photo and pose belong together by index; a mismatch would show up as large residuals.
  for (std::size_t k = 0; k < photos.size(); ++k) samples.push_back({photos[k], views[k]});
  // Control marks 3 px off on every photo: p95 over the limit while the fit stays exact.
  auto off = samples;
  // Shifts just the control marks, by 2.5 px in x. The fit residual therefore stays 0,00 while p95
  // and maximum both read 2,50 in the message.
  for (auto& s : off)
    for (int i = 0; i < grid_marks; ++i)
      if (is_control_mark(i)) s.photo.centers[i][0] += 2.5;
  const auto refused = check_calibration(truth, off);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "Die Bildprüfung weicht zu stark ab. Anpassung 0,00 px, Kontrolle p95 2,50 px, Maximum 2,50 px. "
            "Punktzuordnung prüfen.");
  // One rotation for all views: the field was not tilted in two directions.
  auto flat = samples;
  // The shifts and distances still differ between the views. The marks are projected again for the
  // new poses, so the residuals stay at zero and the refusal comes from the equal tilt.
  for (auto& s : flat) {
    s.pose[0] = 0.3, s.pose[1] = 0.2, s.pose[2] = 0;
    for (int i = 0; i < grid_marks; ++i) s.photo.centers[i] = *project_grid_mark(truth, s.pose, i);
  }
  EXPECT_EQ(check_calibration(truth, flat).error().text,
            "Das Feld in zwei Richtungen kippen. Gleichartige Ansichten reichen nicht aus.");
  // Far away in the middle of the image: no coverage of its edges.
  auto middle = samples;
  // The tilts stay varied, so the rule above is met. At distance 40 instead of about 10 the field
  // shrinks to roughly a quarter and sits near the centre, for instance with a shift of -1.5
  // reduced to -0.45.
  for (auto& s : middle) {
    s.pose[3] *= 0.3, s.pose[4] *= 0.3, s.pose[5] = 40;
    for (int i = 0; i < grid_marks; ++i) s.photo.centers[i] = *project_grid_mark(truth, s.pose, i);
  }
  EXPECT_EQ(check_calibration(truth, middle).error().text,
            "Die Bildränder fehlen. Das Messfeld auch in den Ecken aufnehmen.");
}

// Puts the true lens and poses straight into a profile without running a calibration, so its
// evidence fits exactly and a test can break one rule at a time.
Profile measured_profile(std::string label) {
  auto photos = render(truth, views, 0);
  std::vector<Sample> samples;
  for (std::size_t k = 0; k < photos.size(); ++k) samples.push_back({photos[k], views[k]});
  return {std::move(label), truth, ProfileOrigin::measured, 2.5, samples};
}

TEST(CameraProfiles, ProfileRules) {
  const char* mismatch = "Kameraprofil und Nachweis passen nicht zusammen.";
  struct Case {
    const char* name;
    void (*change)(Profile&);
    const char* message;
  };
  // Spacing is valid from 1 to 500 inclusive. A measured profile must carry a spacing and samples,
  // a manual one neither of them. The trailing blank is refused here, whereas calibrate_camera
  // trims it.
  const Case cases[] = {
      {"measured", [](Profile&) {}, ""},
      {"spacing_1", [](Profile& p) { p.spacing_mm = 1; }, ""},
      {"spacing_500", [](Profile& p) { p.spacing_mm = 500; }, ""},
      {"spacing_0_5", [](Profile& p) { p.spacing_mm = 0.5; }, mismatch},
      {"spacing_501", [](Profile& p) { p.spacing_mm = 501; }, mismatch},
      {"no_spacing", [](Profile& p) { p.spacing_mm.reset(); }, mismatch},
      {"manual",
       [](Profile& p) { p.origin = ProfileOrigin::manual, p.spacing_mm.reset(), p.samples.clear(); },
       ""},
      {"manual_spacing", [](Profile& p) { p.origin = ProfileOrigin::manual, p.samples.clear(); }, mismatch},
      {"manual_sample",
       [](Profile& p) { p.origin = ProfileOrigin::manual, p.spacing_mm.reset(), p.samples.resize(1); },
       mismatch},
      {"label_81",
       [](Profile& p) { p.label = std::string(81, 'x'); },
       "Dem Kameraprofil eine Bezeichnung geben."},
      {"label_blank_end",
       [](Profile& p) { p.label = "Kamera "; },
       "Dem Kameraprofil eine Bezeichnung geben."},
      {"four_samples",
       [](Profile& p) { p.samples.resize(4); },
       "Fünf bis 24 Aufnahmen aus unterschiedlichen Perspektiven verwenden."},
      {"pose_nan",
       [](Profile& p) { p.samples[1].pose[4] = NAN; },
       "Aufnahme, Bildformat oder Kamerapose ist ungültig."},
  };
  for (const Case& c : cases) {
    // Built anew for each row, since the change works in place.
    Profile p = measured_profile("Kamera");
    c.change(p);
    const auto r = validate_camera_profile(p);
    EXPECT_EQ(r ? "" : r.error().text, c.message) << c.name;
  }
}

TEST(CameraProfiles, Catalog) {
  Catalog catalog;
  EXPECT_TRUE(validate_camera_catalog(catalog));
  // An empty catalogue is valid with active 0, but 1 points past its end. It has to go back to 0
  // before the first insert.
  catalog.active = 1;
  EXPECT_EQ(validate_camera_catalog(catalog).error().text,
            "Höchstens 16 Kameraprofile pro Projekt. Aktives Profil prüfen.");
  catalog.active = 0;
  auto a = upsert_camera_profile(catalog, measured_profile("Kamera Ä"));
  ASSERT_TRUE(a) << a.error().text;
  auto b = upsert_camera_profile(*a, measured_profile("Zweite"));
  ASSERT_TRUE(b);
  // A newly added profile becomes the active one.
  EXPECT_EQ(b->active, 1u);
  // Matches the first entry although the case differs, even in the umlaut. The entry is therefore
  // replaced at index 0 and made active, and the size stays at two.
  Profile replaced = measured_profile("kamera ä");
  replaced.spacing_mm = 3;
  auto c = upsert_camera_profile(*b, replaced);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->items.size(), 2u);
  EXPECT_EQ(c->active, 0u);
  EXPECT_EQ(c->items[0].spacing_mm, 3);
  EXPECT_EQ(b->items[0].spacing_mm, 2.5);  // the given catalogue is unchanged
  EXPECT_EQ(find_profile_by_label(*c, "ZWEITE"), 1u);

  Catalog full = *c;
  // Two entries exist already, so k = 2 to 15 fills the catalogue to exactly 16 and puts each
  // label at the index it names. A new label would be the 17th.
  for (int k = 2; k < 16; ++k) full.items.push_back(measured_profile("K" + std::to_string(k)));
  EXPECT_TRUE(validate_camera_catalog(full));
  EXPECT_EQ(upsert_camera_profile(full, measured_profile("Neu")).error().text,
            "Höchstens 16 Kameraprofile pro Projekt. Aktives Profil prüfen.");
  // Entry 5 was K5 and now clashes with entry 2; the count is still 16, so the name is the rule
  // that fails.
  full.items[5].label = "K2";
  EXPECT_EQ(validate_camera_catalog(full).error().text, "Eindeutige Namen für die Kameraprofile wählen.");
}

}  // namespace

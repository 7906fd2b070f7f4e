// Image evidence of a gap on a drawn window photo: sizes of previews and crops, the crop rectangle rules,
// the contrast edges and the edge rule, and the check of an original against its proof.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/daten/laserscan/modell/bild/bild.hpp"

namespace {
using namespace ortval::laserscan::modell;

// A light wall with a window: dark frame and central mullion, grey panes. Frame lines are 12 px wide.
RgbImage window_photo() {
  RgbImage im{640, 480, std::vector<std::uint8_t>(640 * 480 * 3, 200)};
  // Paints a half-open rectangle: x1 and y1 are the first column and row left unpainted, so 200 to
  // 440 covers 240 columns.
  auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t v) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) im.rgb[(static_cast<std::size_t>(y) * 640 + x) * 3 + c] = v;
  };
  // The frame is filled whole and the panes are painted over it, so this order matters. What stays
  // dark is 212 - 200 = 12 px at the side and 326 - 314 = 12 px for the mullion.
  fill(200, 100, 440, 380, 40);   // frame
  fill(212, 112, 314, 368, 120);  // left pane
  fill(326, 112, 428, 368, 120);  // right pane
  return im;
}

// Adds an opaque alpha byte to each RGB triple, because the encoder takes RGBA. With alpha 255 the
// colours must come back unchanged when the photo is prepared.
std::vector<std::uint8_t> png_of(const RgbImage& im) {
  plattform::bild::Image rgba{static_cast<int>(im.width), static_cast<int>(im.height), {}};
  for (std::size_t i = 0; i < im.rgb.size(); i += 3)
    rgba.rgba.insert(rgba.rgba.end(), {im.rgb[i], im.rgb[i + 1], im.rgb[i + 2], 255});
  return plattform::bild::encode_png(rgba).value();
}

// An empty string stands for success, which lets the tables below hold "" for cases that must
// pass.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(PhotoCrop, SizesAndRectangles) {
  using Size = std::array<std::uint32_t, 2>;
  // The longer side is brought to the limit and the other follows: 3000 * 1344 / 4000 = 1008.
  EXPECT_EQ(fitted_size(4000, 3000, preview_limit), (Size{1344, 1008}));
  // A side that lies exactly on the limit is not scaled.
  EXPECT_EQ(fitted_size(1344, 900, preview_limit), (Size{1344, 900}));
  EXPECT_EQ(fitted_size(2048, 512, crop_limit), (Size{1024, 256}));
  EXPECT_EQ(fitted_size(1000, 40, crop_limit), (Size{1000, 40}));
  // 60 * 1024 / 2000 = 30.72 is rounded to 31, which is below the 32 pixels a crop needs. The wide
  // photo at the end of this test runs into that.
  EXPECT_EQ(fitted_size(2000, 60, crop_limit), (Size{1024, 31}));

  const std::string inside = "Mindestens 32 × 32 Pixel innerhalb des Fotos wählen.";
  struct Case {
    std::array<std::uint32_t, 4> rect;
    std::string expected;
  };
  // Rectangles are x, y, width, height. 340 + 301 = 641 is one past the 640 px photo. In 32 bits,
  // 0xFFFFFFF0 + 64 would wrap to 48 and seem to fit, so the bounds check must hold without that
  // wrap.
  const Case cases[] = {
      {{10, 10, 300, 200}, ""},
      {{10, 10, 31, 200}, inside},
      {{340, 10, 301, 200}, inside},
      {{0xFFFFFFF0u, 0, 64, 64}, inside},
      {{0, 0, 640, 480}, "Nur den Bereich am Bauteil einrahmen. Das vollständige Bild bleibt lokal."},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(check_crop_bounds(c.rect, 640, 480)), c.expected);

  LoadedPhoto wide{
      std::string(64, 'a'), RgbImage{2100, 100, std::vector<std::uint8_t>(2100 * 100 * 3, 90)}, {}, false};
  // The rectangle itself is within the photo and at least 32 px on both sides, so the refusal
  // comes from the scaled size of 1024 × 31.
  EXPECT_EQ(error_of(cut_image_crop(wide, {0, 0, 2000, 60})), "Der Ausschnitt ist zu schmal.");
}

TEST(PhotoCrop, TransparentPixelsStandOnWhite) {
  // Opaque black but for the first two pixels: red at half cover, and a fully transparent one.
  plattform::bild::Image rgba{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 0)};
  // Alpha is the fourth byte of a pixel, hence the start at 3. The buffer was filled with zeros,
  // so without this loop the black pixels would be transparent and turn white.
  for (std::size_t i = 3; i < rgba.rgba.size(); i += 4) rgba.rgba[i] = 255;
  // Must follow the loop above, which would otherwise set the alpha of these two pixels back to
  // 255.
  std::copy_n(std::array<std::uint8_t, 8>{255, 0, 0, 128, 10, 20, 30, 0}.begin(), 8, rgba.rgba.begin());
  auto photo = prepare_review_photo(plattform::bild::encode_png(rgba).value(), nullptr);
  ASSERT_TRUE(photo) << photo.error().text;
  // Half-covered red keeps 255 in red, and the white behind it adds 255 * 127 / 255 = 127 to green
  // and blue. The second pixel has alpha 0, so its 10, 20, 30 vanish and white remains; the third
  // stays black.
  EXPECT_EQ(std::vector<std::uint8_t>(photo->image.rgb.begin(), photo->image.rgb.begin() + 9),
            (std::vector<std::uint8_t>{255, 127, 127, 255, 255, 255, 0, 0, 0}));
}

TEST(PhotoCrop, WindowPhotoGivesFramedEdgesAndItsProof) {
  const auto bytes = png_of(window_photo());
  auto photo = prepare_review_photo(bytes, nullptr);
  ASSERT_TRUE(photo) << photo.error().text;
  EXPECT_EQ(photo->image, window_photo());
  // 640 is below the preview limit of 1344, so the preview keeps the photo's width.
  EXPECT_EQ(photo->preview.width, 640u);
  EXPECT_FALSE(photo->sample);

  // Leaves 40 px of wall around the frame on all four sides: 200 - 160 and 480 - 440 across, 100 -
  // 60 and 420 - 380 down.
  auto crop = cut_image_crop(*photo, {160, 60, 320, 360});
  ASSERT_TRUE(crop) << crop.error().text;
  // Both sides are under the crop limit, so the crop is handed on unscaled.
  EXPECT_EQ(crop->proof.transmitted, (std::array<std::uint32_t, 2>{320, 360}));
  EXPECT_EQ(crop->proof.original, (std::array<std::uint32_t, 2>{640, 480}));
  EXPECT_TRUE(is_valid_image_proof(crop->proof));
  EXPECT_TRUE(edges_are_valid(crop->edges));
  // Frame sides at crop x 40 and 280 (of 320), the mullion from 154 to 166, top and bottom at y 40 and 320
  // (of 360); an edge lies on either side of its step, at most 4 % of the side from it.
  auto near = [](const std::vector<LineHint>& list, int at) {
    // Positions are thousandths of the crop's side, so 40 stands for the 4 %. More than one line
    // may lie near a step, and one is enough.
    return std::any_of(
        list.begin(), list.end(), [&](const LineHint& l) { return std::abs(l.at - at) <= 40; });
  };
  // 40 of 320 px gives 125 and 280 of 320 gives 875; the mullion's middle, 160 of 320, gives 500.
  // Down the side, 40 of 360 gives 111 and 320 of 360 gives 889.
  EXPECT_TRUE(near(crop->edges.vertical, 125));
  EXPECT_TRUE(near(crop->edges.vertical, 875));
  EXPECT_TRUE(near(crop->edges.vertical, 500));
  EXPECT_TRUE(near(crop->edges.horizontal, 111));
  EXPECT_TRUE(near(crop->edges.horizontal, 889));
  // The edges are the same in both calls, so the sill height in millimetres alone turns the answer
  // from window to open.
  EXPECT_EQ(classify_gap_by_edges(crop->edges, 850).klasse, GapClass::fenster);
  EXPECT_EQ(classify_gap_by_edges(crop->edges, 100).klasse, GapClass::offen);
  // Outside the frame the crop shows bare wall, whose brightness is 200.
  EXPECT_EQ(crop->edges.rim, 200);

  // The same file again gives the same pixels; the proof holds only for its own original and pixels.
  const ortval::test_files::TempFolder folder("ortval-bild");
  const auto path = folder / "bild.png";
  // PNG data contains zero bytes, so the view is built with an explicit length and not from a
  // terminated string.
  ortval::test_files::write_new_file(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  auto again = load_photo_file(path.string(), nullptr);
  auto rechecked = run_original_check(crop->proof, path.string(), nullptr);
  auto stopped_flag = grundlage::new_cancel_flag();
  // Cancelled before the check starts, so the call has to look at the flag itself and answer with
  // the stop message instead of a proof.
  stopped_flag->cancel();
  auto stopped = run_original_check(crop->proof, path.string(), stopped_flag);
  // All three calls that read the file lie above; it must not be removed before they have run.
  std::filesystem::remove(path);
  ASSERT_TRUE(rechecked) << rechecked.error().text;
  EXPECT_EQ(rechecked->proof.rgb, crop->proof.rgb);
  EXPECT_EQ(rechecked->proof.transmitted, crop->proof.transmitted);
  EXPECT_EQ(error_of(stopped), "Gestoppt.");
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_TRUE(check_original_for_proof(crop->proof, *again));
  // Without a path there is nothing to read, and the check answers with its own message.
  EXPECT_EQ(error_of(run_original_check(crop->proof, std::nullopt, nullptr)), "Kein Original gewählt.");
  LoadedPhoto other = *again;
  // Swaps the first character for one that surely differs, whatever the checksum starts with.
  other.source[0] = other.source[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(error_of(check_original_for_proof(crop->proof, other)),
            "Andere Aufnahme. Die Prüfsumme des Originals weicht ab.");
  LoadedPhoto touched = *again;
  // Flips the lowest bit of red at x 300, y 100, a frame pixel inside the crop: 40 becomes 41. The
  // stored checksum of the source stays as it was, so the comparison of the crop's pixels has to
  // notice it.
  touched.image.rgb[(100 * 640 + 300) * 3] ^= 1;
  EXPECT_EQ(error_of(check_original_for_proof(crop->proof, touched)),
            "Die Bildpixel im Ausschnitt weichen ab.");
  EXPECT_EQ(error_of(load_photo_file("/nonexistent/ortval/bild.png", nullptr)), "Bild nicht lesbar.");
  // A named pipe is no photo and must not hold the reader until someone writes to it.
  const ortval::test_files::TempFolder pipe_folder("ortval-bild");
  const auto pipe = pipe_folder / "bild.fifo";
  // Opening a pipe for reading normally blocks until a writer opens it, which is why the load
  // below runs inside without_waiting.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto piped = ortval::test_files::without_waiting(
      pipe, [&] { return error_of(load_photo_file(pipe.string(), nullptr)); });
  // An empty result means that the call did not return by itself. It has to be ruled out before
  // the text is read.
  ASSERT_TRUE(piped) << "waited on the pipe";
  EXPECT_EQ(*piped, "Bild nicht lesbar.");
  std::filesystem::remove(pipe);
}

// Images of vertical boundaries: one per step in brightness, at most eight, kept 4 % apart.
TEST(ContrastEdges, BoundariesCountedAndSpaced) {
  // Builds a picture from step columns: n counts the steps at or left of x, and the brightness is
  // 220 for odd n and 30 for even n. With the single step 260, columns 0 to 259 are dark and the
  // rest light.
  auto stripes = [](std::uint32_t w, std::uint32_t h, std::vector<std::uint32_t> steps) {
    RgbImage im{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 3)};
    for (std::uint32_t x = 0; x < w; ++x) {
      const auto n = std::count_if(steps.begin(), steps.end(), [&](std::uint32_t s) { return x >= s; });
      for (std::uint32_t y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c) im.rgb[(std::size_t{y} * w + x) * 3 + c] = n % 2 ? 220 : 30;
    }
    return im;
  };
  // Without a step there is no edge, and the inner and outer brightness are both that of the even
  // fill.
  const Edges flat = extract_edge_hints(stripes(120, 80, {}));
  EXPECT_TRUE(flat.vertical.empty() && flat.horizontal.empty());
  EXPECT_EQ(flat.middle, 30);
  EXPECT_EQ(flat.rim, 30);
  const Edges one = extract_edge_hints(stripes(520, 100, {260}));
  ASSERT_EQ(one.vertical.size(), 1u);
  // The step runs over the full height, hence a coverage of 100 percent.
  EXPECT_EQ(one.vertical[0].coverage, 100);
  // Adding half the width before dividing rounds to the nearest thousandth: 258260 / 520 gives
  // 496.
  EXPECT_EQ(one.vertical[0].at, (258u * 1000 + 260) / 520);  // the lowest of the columns within 2 px
  EXPECT_TRUE(one.horizontal.empty());
  std::vector<std::uint32_t> nine;
  // The nine steps lie 10 % apart, well over the 4 % spacing, so it is the cap of eight that drops
  // one.
  for (std::uint32_t k = 1; k <= 9; ++k) nine.push_back(k * 100);
  const Edges many = extract_edge_hints(stripes(1000, 60, nine));
  EXPECT_EQ(many.vertical.size(), 8u);
  EXPECT_TRUE(edges_are_valid(many));
  // The picture does have a step at column 1, but at 2 × 2 pixels no edge is reported.
  EXPECT_TRUE(extract_edge_hints(stripes(2, 2, {1})).vertical.empty());
  RgbImage short_buffer = stripes(520, 100, {260});
  // The width and height now promise twice as many bytes as the buffer holds. The extractor has to
  // notice this before it indexes pixels, and answers with empty edges.
  short_buffer.rgb.resize(short_buffer.rgb.size() / 2);
  EXPECT_EQ(extract_edge_hints(short_buffer), Edges{});
  EXPECT_EQ(edge_summary_text(Edges{{}, {}, 0, 255}),
            "0 senkrechte und 0 waagrechte Kanten. Helligkeit innen 0 / außen 255.");
}

TEST(EdgeRule, Classes) {
  // Middle and rim brightness are fixed at 80 and 190, so the classes below depend on the lines
  // and the sill alone.
  auto edges = [](std::vector<LineHint> v, std::vector<LineHint> h) { return Edges{v, h, 80, 190}; };
  // Has what the window rule asks for: side lines near both ends, a bar near the middle, and lines
  // near top and bottom. The bar's coverage of 46 is the lowest that passes here, as the case with
  // 45 shows.
  const Edges framed = edges({{120, 90}, {500, 46}, {880, 90}}, {{150, 90}, {900, 90}});
  struct Case {
    const char* name;
    Edges e;
    std::int64_t sill;
    GapClass expected;
  };
  // Apart from the first, each case shifts one condition. A bar at 380 still counts as central
  // while 621 does not, and a horizontal line at 500 cannot stand in for the one near the top.
  const Case cases[] = {
      {"framed window", framed, 850, GapClass::fenster},
      {"sill at 100 mm", framed, 100, GapClass::offen},
      {"bar too faint",
       edges({{120, 90}, {500, 45}, {880, 90}}, {{150, 90}, {900, 90}}),
       850,
       GapClass::offen},
      {"bar at 621", edges({{120, 90}, {621, 90}, {880, 90}}, {{150, 90}, {900, 90}}), 850, GapClass::offen},
      {"bar at 380",
       edges({{120, 90}, {380, 90}, {880, 90}}, {{150, 90}, {900, 90}}),
       850,
       GapClass::fenster},
      {"no top rim", edges({{120, 90}, {500, 90}, {880, 90}}, {{500, 90}, {900, 90}}), 850, GapClass::offen},
  };
  for (const Case& c : cases) {
    Reply r = classify_gap_by_edges(c.e, c.sill);
    EXPECT_EQ(r.klasse, c.expected) << c.name;
    // This advice is the same for whichever class comes out.
    EXPECT_EQ(r.pruefen, "Öffnung, Verdeckung und Lage am Original vor Ort prüfen.");
  }
  EXPECT_EQ(classify_gap_by_edges(framed, 850).hinweis,
            "Seitliche und waagrechte Randkanten mit mittigem Steg. Brüstung 850 mm.");
  // When the window rule does not apply, the hint is the plain edge summary, and the sill is not
  // mentioned.
  EXPECT_EQ(classify_gap_by_edges(Edges{{}, {}, 81, 192}, 0).hinweis,
            "0 senkrechte und 0 waagrechte Kanten. Helligkeit innen 81 / außen 192.");
  EXPECT_EQ(review_method_label(local_method("ortval-local")), "Lokale KI · ortval-local");
  EXPECT_EQ(review_method_label(ReviewMethod(FromEdges{})), "Kantenprüfung · lokal");
  EXPECT_EQ(review_method_label(ReviewMethod(FromExample{})), "Simulierte Antwort · offline");
}

// A gap of the recipe with a review proposal on a crop of the window photo, adopted as each class.
TEST(GapDecision, AdoptedClassesAndRefusals) {
  const LoadedPhoto photo{std::string(64, 'c'), window_photo(), {}, false};
  const ImageCrop crop = cut_image_crop(photo, {160, 60, 320, 360}).value();
  // Starts 10 px further left but ends at the same right edge, 150 + 330 = 480. It shows the same
  // window, yet its proof belongs to another rectangle.
  const ImageCrop earlier = cut_image_crop(photo, {150, 60, 330, 360}).value();
  auto gap = [](GapLabel label, double sill, double height) {
    return Cut{std::nullopt, label, 1.25, 1.01, sill, height, 3};
  };
  const Reply answer{GapClass::fenster, "Brüstung 850 mm mit Pfosten.", "Öffnungsmaß vor Ort messen."};
  // The place {0, 1, 0} names room 0, wall 1, cut 0; the rooms built near the end of this test put
  // the gap exactly there. Edge checking is the default method.
  auto proposal = [&](const Cut& g, const ImageCrop& c, ReviewMethod m = ReviewMethod(FromEdges{})) {
    return Proposal{draft_from_gap({0, 1, 0}, g), std::move(m), answer, c.proof};
  };
  struct Case {
    const char* name;
    Cut gap;
    GapLabel chosen;
    // Sill and height in millimetres that a door gets back when it becomes a window again.
    std::optional<std::array<std::int64_t, 2>> restore;
    double sill, height;  // after adoption
    std::string expected;
  };
  const std::string incomplete = "Die Bildprüfung ist unvollständig.";
  // A door reaches down to the floor and keeps its head: 0.85 + 1.2 gives a height of 2.05 on sill
  // 0. Without stored values, a door turned into a window keeps its measures. The refused last
  // case must leave sill 0.2 and height 2.0 as they were.
  const Case cases[] = {
      {"window to door", gap(GapLabel::window, 0.85, 1.2), GapLabel::door, {}, 0, 2.05, ""},
      {"door to window restored", gap(GapLabel::door, 0, 2.1), GapLabel::window, {{900, 1200}}, 0.9, 1.2, ""},
      {"door to window without restore", gap(GapLabel::door, 0, 2.1), GapLabel::window, {}, 0, 2.1, ""},
      {"same class", gap(GapLabel::window, 0.85, 1.2), GapLabel::window, {}, 0.85, 1.2, ""},
      {"door on a sill stays a door",
       gap(GapLabel::door, 0.2, 2.0),
       GapLabel::door,
       {},
       0.2,
       2.0,
       incomplete},
  };
  for (const Case& c : cases) {
    // Adoption changes the gap in place, so each case works on its own copy.
    Cut g = c.gap;
    Proposal p = proposal(g, crop);
    // Set after the draft was made, since a draft of a gap without an earlier decision carries no
    // restore values.
    p.target.restore = c.restore;
    auto r = adopt_gap_decision(p, g, crop, c.chosen);
    EXPECT_EQ(error_of(r), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(g.sill, c.sill) << c.name;
    EXPECT_DOUBLE_EQ(g.height, c.height) << c.name;
    // A gap carries a picture decision exactly when the adoption succeeded.
    EXPECT_EQ(g.picture.has_value(), c.expected.empty()) << c.name;
    if (c.expected.empty()) {
      EXPECT_EQ(g.label, c.chosen);
      // Approved values are in the order start, width, sill, height, in millimetres, and have to
      // agree with the metres now in the gap.
      EXPECT_EQ(g.picture->approved[2], std::llround(c.sill * 1000)) << c.name;
      EXPECT_EQ(g.picture->approved[3], std::llround(c.height * 1000)) << c.name;
      // The target keeps the measures from before the adoption, so the decision records both
      // states.
      EXPECT_EQ(g.picture->target.mm, p.target.mm);
    }
  }

  const std::string changed = "Ausschnitt oder Lücke geändert. Erneut prüfen.";
  Cut g = gap(GapLabel::window, 0.85, 1.2);
  const Proposal p = proposal(g, crop);
  std::vector<Choice> rooms(1);
  rooms[0].walls.resize(2);
  // The gap sits on the second wall because the draft's place says wall 1.
  rooms[0].walls[1].cuts = {g};
  ASSERT_TRUE(find_gap_for_draft(p.target, rooms));
  // One millimetre is enough: the start goes from 1250 to 1251 mm and the draft no longer matches,
  // neither for the lookup nor for the adoption.
  rooms[0].walls[1].cuts[0].start += 0.001;
  EXPECT_EQ(error_of(find_gap_for_draft(p.target, rooms)),
            "Andere Lücke oder Maße. Den Ausschnitt neu zuordnen.");
  EXPECT_EQ(error_of(adopt_gap_decision(p, rooms[0].walls[1].cuts[0], crop, GapLabel::door)), changed);
  // The gap is unchanged here, but the proposal was made on the earlier rectangle and so does not
  // fit the crop at hand.
  EXPECT_EQ(error_of(adopt_gap_decision(proposal(g, earlier), g, crop, GapLabel::door)), changed);
  // An example answer cannot be adopted on a photo that is not marked as a sample.
  EXPECT_EQ(
      error_of(adopt_gap_decision(proposal(g, crop, ReviewMethod(FromExample{})), g, crop, GapLabel::door)),
      incomplete);
  // The refused adoptions above were given this gap and must not have left a decision in it.
  EXPECT_FALSE(g.picture);
  EXPECT_EQ(
      gap_question_text(p.target),
      "Öffnung in der Wand prüfen. Breite 1010 mm, Höhe 1200 mm, Brüstung 850 mm. Welche Einordnung ist mit "
      "dem Bild vereinbar?");
}

}  // namespace

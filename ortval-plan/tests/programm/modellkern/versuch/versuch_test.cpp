// The store trial toolkit and run: rounding, the bounded reader, table cells, item comparison, slab area
// and the reference window; the slanted-profile case; a small office park through the whole store road,
// a missing park reported in its row, and the report files read back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/programm/modellkern/versuch/kernprobe.hpp"
#include "ortval-plan/src/programm/modellkern/versuch/speicherprobe.hpp"
#include "ortval-plan/src/programm/modellkern/versuch/werkzeug.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::modellkern::versuch {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string and no error,
// so a missing report shows up later as a failed parse or a text that is not found.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TrialToolkit, RoundingCellsAndTheReader) {
  // Times go to two decimals of a millisecond, halves upwards: 25 µs is 0.025 ms and becomes 0.03,
  // where rounding halves to even would give 0.02. The last case, 1234.564 ms, rounds down.
  EXPECT_DOUBLE_EQ(rounded_ms(25us), 0.03);
  EXPECT_DOUBLE_EQ(rounded_ms(15us), 0.02);
  EXPECT_DOUBLE_EQ(rounded_ms(1234564us), 1234.56);

  // Table cells use the decimal comma, and whole numbers stay ungrouped. A key that is absent
  // gives the text "null" instead of failing, which is how the row of a failed park can still fill
  // its cells.
  const json::Object o{{"n", std::uint64_t(107904)}, {"half", 0.5}, {"ms", 12.5}};
  EXPECT_EQ(case_value_text(o, "n"), "107904");
  EXPECT_EQ(case_value_text(o, "half"), "0,5");
  EXPECT_EQ(case_value_text(o, "ms"), "12,5");
  EXPECT_EQ(case_value_text(o, "missing"), "null");

  const ortval::test_files::TempFolder f("ortval-versuch");
  const fs::path big = f.path() / "gross.json";
  { std::ofstream(big) << ""; }
  // The file must exist before it can be resized, hence the empty write first. Growing it this way
  // takes it one byte past the limit without writing 256 MiB of data.
  fs::resize_file(big, source_limit + 1);
  EXPECT_EQ(read_source_file(big.string()).error().text, "Die Quelldatei ist größer als 256 MiB.");
  // The same file cut to three bytes is accepted. The reader hands back the raw bytes and does not
  // ask whether they are JSON.
  fs::resize_file(big, 3);
  EXPECT_EQ(read_source_file(big.string())->size(), 3u);
  const auto missing = read_source_file((f.path() / "fehlt.json").string());
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().text.ends_with("(No such file or directory)")) << missing.error().text;
  EXPECT_EQ(missing.error().text.find("fehlt.json"), std::string::npos) << "the system's text alone";
  const auto unreadable = read_source_file("/proc/self/mem");  // opens, but its first read fails
  ASSERT_FALSE(unreadable);
  // A failure after opening puts the path in front of the reason, unlike the failed open above,
  // whose text leaves the file name out.
  EXPECT_TRUE(unreadable.error().text.starts_with("/proc/self/mem · ")) << unreadable.error().text;
  // Opening a pipe for reading normally blocks until a writer appears. The outer result tells
  // whether the reader came back at all, the inner one is the reader's own answer, which must be a
  // refusal.
  const fs::path pipe = f.path() / "rohr.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto piped =
      ortval::test_files::without_waiting(pipe, [&] { return read_source_file(pipe.string()); });
  ASSERT_TRUE(piped) << "waited on the pipe";
  EXPECT_FALSE(*piped);
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(TrialToolkit, ItemComparisonSlabAreaAndReferenceWindow) {
  gebaeude::Items before = fixtures::four_walls(1);
  before.push_back(fixtures::window(50, {2, 0}, {3.5, 0}, 1));
  gebaeude::Items moved = before;
  // Both ends move by 0.125, which binary floating point holds exactly, so the shifted coordinates
  // carry no rounding error into the comparison.
  moved.back().a.x += 0.125;
  moved.back().b.x += 0.125;
  // With the flag false the two lists must be equal, and the id does not matter. With it true, the
  // item with the given id must be the one that moved: the same lists fail for id 1.
  EXPECT_TRUE(only_item_changed(before, before, false, 0));
  EXPECT_FALSE(only_item_changed(before, moved, false, 50));
  EXPECT_TRUE(only_item_changed(before, moved, true, 50));
  EXPECT_FALSE(only_item_changed(before, moved, true, 1));
  // The window keeps its allowed shift but also changes its host. Any difference beyond the shift
  // has to be refused, as has a list that lost an item.
  gebaeude::Items rehosted = moved;
  rehosted.back().host = 2;
  EXPECT_FALSE(only_item_changed(before, rehosted, true, 50));
  EXPECT_FALSE(only_item_changed(before, gebaeude::Items(before.begin(), before.end() - 1), true, 50));
  EXPECT_TRUE(only_item_changed({}, {}, false, 0));

  // The same 5 by 4 outline in both directions of travel: the area must come out positive either
  // way. The opening is given by two corners, (1, 1) and (2, 3), so it takes off 1 × 2 and leaves
  // 18; times the thickness 0.2 that is 3.6.
  SlabQuantities cw{{{0, 0}, {0, 4}, {5, 4}, {5, 0}}, {}, 0, 0.2};
  SlabQuantities ccw{{{0, 0}, {5, 0}, {5, 4}, {0, 4}}, {{1, 1, 2, 3}}, 0, 0.2};
  EXPECT_DOUBLE_EQ(slab_net_area(cw), 20);
  EXPECT_DOUBLE_EQ(slab_net_area(ccw), 18);
  EXPECT_DOUBLE_EQ(slab_volume(ccw), 3.6);

  // The result is an index into the items, here the last one. A plan whose single window runs
  // along y has no reference window, so the result is empty.
  EXPECT_EQ(reference_window(before), before.size() - 1);
  gebaeude::Items upright = fixtures::four_walls(1);
  upright.push_back(fixtures::window(51, {10, 2}, {10, 3.5}, 2));
  EXPECT_FALSE(reference_window(upright));
}

TEST(KernelProbe, SlantedProfileChangesExactly) {
  auto c = slanted_profile_case();
  ASSERT_TRUE(c) << c.error().text;
  const json::Object& o = *c->get<json::Object>();
  EXPECT_NEAR(*o.at("netto_vorher_m3").get<double>(), 6.75, 1e-9);
  EXPECT_NEAR(*o.at("netto_nachher_m3").get<double>(), 8.325, 1e-9);
  EXPECT_EQ(o.at("profil").get<json::Array>()->size(), 4u);
  // The case also tries a shortening itself and records that it was refused; a refusal there is
  // part of a successful result.
  EXPECT_EQ(o.at("kuerzung_abgewiesen"), json::Value(true));
}

// The office park "klein" (two buildings, two storeys) as the JSON source of the run, in `campus`. Its
// storeys hold two buildings each, so the slab is the stored plate, not one derived from the wall axes.
constexpr std::uint64_t small_park_items = 688;
// A failed ASSERT here leaves this helper but not the calling test, which then goes on without the
// source file. The file name and the "Campus" folder passed by the callers are where the run looks
// for its source.
void write_small_park(const fs::path& campus) {
  fs::create_directories(campus);
  auto park = bueropark::build_office_park_model(*bueropark::parse_park_size("klein"));
  ASSERT_TRUE(park);
  auto bytes = dateien::encode_project_file(park->working, park->model);
  ASSERT_TRUE(bytes);
  std::ofstream(campus / "Bueropark-klein.json", std::ios::binary) << *bytes;
}

TEST(KernelProbe, SmallParkThroughTheStoreAndAMissingOneReported) {
  const ortval::test_files::TempFolder f("ortval-versuch");
  write_small_park(f.path() / "Campus");
  // No source is written for "mittel", so the second case must fail after the first has run.
  const std::vector<ParkCase> cases{{"klein", small_park_items}, {"mittel", 10176}};
  auto run = run_kernel_probe(f.path(), cases);
  // The run as a whole fails, yet both reports are written. Its error begins with the name of the
  // failed case and stays on one line.
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().text.rfind("mittel · ", 0), 0u) << run.error().text;
  EXPECT_EQ(run.error().text.find('\n'), std::string::npos);

  auto report = json::parse_value(read(f.path() / "KER-03" / "Messwerte.json"));
  ASSERT_TRUE(report);
  const json::Object& r = *report->get<json::Object>();
  EXPECT_EQ(r.at("ok"), json::Value(false));
  const json::Array& rows = *r.at("faelle").get<json::Array>();
  ASSERT_EQ(rows.size(), 2u);
  const json::Object& klein = *rows[0].get<json::Object>();
  EXPECT_EQ(klein.at("ok"), json::Value(true)) << json::write(rows[0]);
  // Saving after the shift writes one item, saving without a change writes none. This is the proof
  // that a save does not rewrite the whole park.
  EXPECT_EQ(klein.at("versatz").get<json::Object>()->at("written"), json::Value(std::uint64_t(1)));
  EXPECT_EQ(klein.at("unveraendert").get<json::Object>()->at("written"), json::Value(std::uint64_t(0)));
  EXPECT_NE(klein.at("modellkonflikt").get<std::string>()->find("Revisionskonflikt"), std::string::npos);
  EXPECT_NE(klein.at("dateikonflikt").get<std::string>()->find("Revisionskonflikt"), std::string::npos);
  EXPECT_TRUE(fs::exists(f.path() / "KER-03" / "Bueropark-klein.oplan"));
  const json::Object& slab = *klein.at("platte").get<json::Object>();
  EXPECT_NEAR(*slab.at("netto_m2").get<double>(), 54 * 35.5, 1e-9);

  const std::string md = read(f.path() / "KER-03" / "Messwerte.md");
  EXPECT_NE(md.find("| [klein](Bueropark-klein.json) | 688 |"), std::string::npos) << md;
  EXPECT_NE(
      md.find("| [mittel](Bueropark-mittel.json) | null | null | null | null | null | null | null | null | "
              "null | Fehler |"),
      std::string::npos)
      << md;

  // A second run takes the next free file name.
  auto again = run_kernel_probe(f.path(), {{"klein", small_park_items}});
  // The project file of the first run is kept, while the report is written anew under the same
  // name. It now covers the small park alone, hence ok is true.
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_TRUE(fs::exists(f.path() / "KER-03" / "Bueropark-klein-01.oplan"));
  auto final_report = json::parse_value(read(f.path() / "KER-03" / "Messwerte.json"));
  EXPECT_EQ(final_report->get<json::Object>()->at("ok"), json::Value(true));
}

TEST(KernelProbe, WrongObjectCountStopsBeforeAnyProjectFile) {
  const ortval::test_files::TempFolder f("ortval-versuch");
  write_small_park(f.path() / "Campus");
  json::Object c;
  // The expected count is one too high. The counted number is put into the case before the
  // comparison, so it can be reported even though the measurement fails.
  auto measured = measure_office_park_file(f.path() / "Campus", f.path(), "klein", small_park_items + 1, c);
  ASSERT_FALSE(measured);
  EXPECT_EQ(measured.error().text, "Die Objektzahl weicht vom synthetischen Büropark ab.");
  EXPECT_FALSE(fs::exists(f.path() / "Bueropark-klein.oplan"));
  EXPECT_EQ(c.at("objekte"), json::Value(small_park_items));
}

TEST(StoreTrial, EightSavesWithTheSessionThenTwoWithout) {
  const ortval::test_files::TempFolder f("ortval-versuch");
  write_small_park(f.path() / "Campus");
  // The trial's preset source and count are replaced by the small park's, and the note follows: it
  // is built from the expected count, not from the file.
  StoreTrial trial = store_trial(f.path(), false);
  trial.source = (f.path() / "Campus" / "Bueropark-klein.json").string();
  trial.expected = small_park_items;
  EXPECT_EQ(store_trial_note(trial),
            "Synthetischer Büropark mit 688 Objekten. 10 einzelne Änderungen am selben Fenster.");
  auto run = run_store_test(f.path(), trial);
  ASSERT_TRUE(run) << run.error().text;

  const fs::path folder = f.path() / "KER-09" / "Speicher-0.9.9";
  EXPECT_EQ(read(folder / "Hinweis.txt"), store_trial_note(trial));
  auto result = json::parse_value(read(folder / "Vergleich.json"));
  ASSERT_TRUE(result);
  const json::Object& r = *result->get<json::Object>();
  EXPECT_TRUE(r.at("quelle").get<std::string>());
  const json::Array& steps = *r.at("schritte").get<json::Array>();
  ASSERT_EQ(steps.size(), 10u);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const json::Object& step = *steps[k].get<json::Object>();
    // Steps 0 to 7 keep a session and touch one item. Steps 8 and 9 work without it and read 2 ×
    // 688 = 1376 items and encode all 688. Shifted and unshifted positions alternate, so
    // consecutive saves differ.
    const bool session = k < 8;
    EXPECT_EQ(step.at("mit_sitzung"), json::Value(session)) << k;
    EXPECT_EQ(step.at("gelesen"), json::Value(std::uint64_t(session ? 1 : 2 * small_park_items))) << k;
    EXPECT_EQ(step.at("codiert"), json::Value(std::uint64_t(session ? 1 : small_park_items))) << k;
    EXPECT_EQ(step.at("mit_versatz"), json::Value(k % 2 == 0)) << k;
  }
  // Ten saves end at number 11, so the project stood at 1 before the first step.
  EXPECT_EQ(steps.back().get<json::Object>()->at("stand").get<json::Object>()->at("number"),
            json::Value(std::uint64_t(11)));

  // A second run publishes its own folder; a missing source ends before any load.
  StoreTrial missing = trial;
  missing.source = (f.path() / "Campus" / "fehlt.json").string();
  EXPECT_FALSE(run_store_test(f.path(), missing));
  EXPECT_FALSE(fs::exists(f.path() / "KER-09" / "Speicher-0.9.9-01" / "Vergleich.json"));
}

}  // namespace
}  // namespace ortval::modellkern::versuch

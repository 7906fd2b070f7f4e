/*
 * Checks the export of a house as files: single CSV lists, label findings against door and sill
 * targets, and the whole package of drawings, model, lists, report and manifest. The package tests
 * build the sample house, change its model and run write_output_package, then look into the
 * returned names and bytes instead of relying on success alone. The active storey's items travel
 * separately from the model, so each call takes both. The PDF checks write the bytes to a
 * temporary folder and read them back with the command line tools pdfinfo and pdftotext, which
 * must be installed.
 */
#include "ortval-plan/src/dienste/export/package.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/vermessung/bericht.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe_export {
namespace {

TEST(OutputLists, CsvWithLocalizedProjectRows) {
  // The second row has one cell for two columns and starts with an equals sign, so padding and
  // formula protection are both covered by it.
  mengen::ScheduleTable table{"Räume", {"Nr.", "Fläche"}, {{"R 01", "12,50"}, {"=1+1"}}, "Flächen netto"};
  ausgabe::Meta meta;
  const std::string german = write_list_csv(table, meta);
  // The short title row and the short last row are filled up with an empty cell. The leading
  // apostrophe keeps a spreadsheet from evaluating =1+1. The byte order mark comes first, and
  // 12,50 needs no quotes because the separator is a semicolon.
  EXPECT_EQ(german,
            "\xEF\xBB\xBFRäume;\r\nProjekt;Haus am "
            "Hof;Code;A-101;Revision;A\r\nVerfasser;ORTVAL;Datum;2026-12-12\r\n"
            "Hinweis;Flächen netto\r\nNr.;Fläche\r\nR 01;12,50\r\n'=1+1;\r\n");
  // This language separates cells with commas, so the decimal comma in 12,50 now forces quotes
  // around the cell.
  meta.lang = 2;
  const std::string english = write_list_csv(table, meta);
  EXPECT_NE(english.find("Project,Haus am Hof,Code,A-101,Revision,A\r\n"), std::string::npos);
  EXPECT_NE(english.find("R 01,\"12,50\"\r\n"), std::string::npos);
  // The separator follows the language: here the labels change again and the semicolon is back.
  meta.lang = 9;
  EXPECT_NE(write_list_csv(table, meta).find("Auteur;ORTVAL"), std::string::npos);
}

TEST(OutputTargets, DoorsAndWindowsShortOfTheTargets) {
  fixtures::HouseFixture f = fixtures::house_of(2);
  // From 1 to 1.8 m the raw opening is 800 mm wide, which is 85 mm short of the 885 mm target set
  // below.
  f.working.push_back(fixtures::door(20, {1, 0}, {1.8, 0}, 1));
  f.working.push_back(fixtures::window(12, {3, 0}, {4, 0}, 1));  // sill 0.9 m
  // The upper storey is edited as a copy of its stored items and has to be written back with
  // store_plan, while the active storey is passed in as f.working.
  gebaeude::Items upper = f.model.house->levels[1].plan->items;
  gebaeude::Item low = fixtures::window(5, {5, 0}, {6, 0}, 101);
  // The sill lies within the tolerance for zero, so the finding asks whether the target applies at
  // all instead of reporting 950 mm missing.
  low.sill = 1e-7;  // floor-length within a micrometre
  upper.push_back(low);
  gebaeude::store_plan(f.model.house->levels[1], upper);
  ausgabe::Meta meta;
  meta.door_mm = 885;
  meta.sill_mm = 950;
  const auto found = output_check_labels(f.working, f.model, meta);
  // Findings of the active storey come first, and there window 12 precedes door 20 although the
  // door was added first. The size is asserted because the lines below index up to 2.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].opening, "Fenster F-12 · Brüstung");
  EXPECT_EQ(found[0].drawn, "900 mm");
  EXPECT_EQ(found[0].note,
            "Wand W-01. Die Fensterunterkante liegt 50 mm unter dem Ziel. Bezug ist der fertige Fußboden.");
  EXPECT_EQ(found[1].opening, "Tür T-20 · Rohöffnung");
  EXPECT_EQ(found[1].target, "≥ 885 mm");
  EXPECT_EQ(found[1].note,
            "Wand W-01. Die Rohöffnung ist 85 mm schmaler als vorgesehen. Die lichte Durchgangsbreite "
            "gesondert prüfen.");
  EXPECT_EQ(found[2].storey_index, 1u);
  EXPECT_EQ(found[2].note,
            "Wand W-101. Das Fenster ist bodentief. Prüfen, ob das Brüstungsziel für diese Öffnung gilt.");
  // A target of zero switches its check off, so the same short openings give no findings.
  meta.door_mm = meta.sill_mm = 0;
  EXPECT_TRUE(output_check_labels(f.working, f.model, meta).empty());
}

TEST(OutputPackage, SampleHouseFilesAndManifest) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  // With its initial scale the sample house does not fit the sheet. The refusal names the storey,
  // the sheet format and the scale, so the user knows which drawing is too large.
  EXPECT_EQ(write_output_package(sample->working, sample->model).error().text,
            "Erdgeschoss · A3 · 1:50 · Größeres Blatt oder kleineren Maßstab wählen.");
  sample->model.meta.scale = 100;
  auto files = write_output_package(sample->working, sample->model);
  ASSERT_TRUE(files) << files.error().text;
  const std::string base = ausgabe::plan_base_name(sample->model.meta);
  // Seven is the fixed minimum: drawing, model, three lists, report and manifest. Further lists
  // may stand between the openings list and the report, which is why the last two files are
  // addressed from the end.
  ASSERT_GE(files->size(), 7u);
  EXPECT_EQ((*files)[0].name, base + ".pdf");
  EXPECT_EQ((*files)[1].name, base + ".ifc");
  EXPECT_EQ((*files)[2].name, base + "-Rooms.csv");
  EXPECT_EQ((*files)[3].name, base + "-Quantities.csv");
  EXPECT_EQ((*files)[4].name, base + "-Openings.csv");
  EXPECT_EQ((*files)[files->size() - 2].name, base + "-Pruefung.txt");
  EXPECT_EQ(files->back().name, "Manifest.json");

  const std::string& manifest = files->back().bytes;
  EXPECT_FALSE(manifest.ends_with("\n"));
  // The positions are listed in alphabetical key order, so rising offsets show that the manifest
  // is written with sorted keys.
  const std::size_t at[] = {manifest.find("\"counts\""),
                            manifest.find("\"entities\""),
                            manifest.find("\"files\""),
                            manifest.find("\"issues\""),
                            manifest.find("\"project\""),
                            manifest.find("\"schema\": \"IFC4\""),
                            manifest.find("\"sheets\": 3"),
                            manifest.find("\"status\": \"DRAFT\"")};
  for (std::size_t i = 0; i < std::size(at); ++i) {
    // A missing key has to stop the test here, because npos is the largest offset and would pass
    // the comparison with its predecessor.
    ASSERT_NE(at[i], std::string::npos) << i << "\n" << manifest;
    if (i) {
      EXPECT_LT(at[i - 1], at[i]);
    }
  }
  auto value = grundlage::json::read<grundlage::json::Value>(manifest);
  ASSERT_TRUE(value) << value.error().text;
  const auto& listed =
      std::get<grundlage::json::Array>(std::get<grundlage::json::Object>(value->data).at("files").data);
  // The manifest lists every file of the package except itself, in package order, so entry i
  // describes file i.
  ASSERT_EQ(listed.size(), files->size() - 1);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& entry = std::get<grundlage::json::Object>(listed[i].data);
    EXPECT_EQ(std::get<std::string>(entry.at("name").data), (*files)[i].name);
    EXPECT_EQ(std::get<std::uint64_t>(entry.at("bytes").data), (*files)[i].bytes.size());
  }

  const auto dir = ortval::test_files::make_temp_folder("ortval-paket");
  std::ofstream(dir / "plan.pdf", std::ios::binary) << (*files)[0].bytes;
  // Error output is merged into the pipe so that a message from the tool shows up in the failure
  // text.
  FILE* p = ::popen(("pdfinfo '" + (dir / "plan.pdf").string() + "' 2>&1").c_str(), "r");
  std::string info(4096, '\0');
  // fread returns the number of bytes read, and cutting the buffer to it removes the unused zero
  // bytes.
  info.resize(std::fread(info.data(), 1, info.size(), p));
  ::pclose(p);
  // The page count has to agree with the three sheets stated in the manifest.
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;

  // A room named with a character the standard fonts lack still prints, and with it the package.
  projekt::Book named = gebaeude::clone_model(sample->model);
  ASSERT_FALSE(named.rooms.records.empty());
  named.rooms.records.front().info.name = "Büro ≥ 16";
  auto with_sign = write_output_package(sample->working, named);
  ASSERT_TRUE(with_sign) << with_sign.error().text;
  std::ofstream(dir / "zeichen.pdf", std::ios::binary) << (*with_sign)[0].bytes;
  p = ::popen(("pdftotext '" + (dir / "zeichen.pdf").string() + "' - 2>&1").c_str(), "r");
  std::string text(1 << 16, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), p));
  ::pclose(p);
  EXPECT_NE(text.find("Büro ≥ 16"), std::string::npos) << text;
  std::filesystem::remove_all(dir);

  // Pairs the number of a single export with its expected file name. Kind 0 is the sheet of the
  // active storey alone and carries its label, kind 6 holds all sheets. The single model file is
  // called -Modell.ifc, whereas the package names it without that suffix.
  struct Case {
    int kind;
    std::string name;
  } kinds[] = {{0, base + "-" + gebaeude::storey_label(sample->model, sample->model.house->active) + ".pdf"},
               {1, base + "-Rooms.csv"},
               {2, base + "-Quantities.csv"},
               {3, base + "-Openings.csv"},
               {4, base + "-Pruefung.txt"},
               {5, base + "-Modell.ifc"},
               {6, base + "-Alle.pdf"},
               {7, base + "-Layers.csv"}};
  for (const Case& c : kinds) {
    auto file = output_file_content(c.kind, sample->working, sample->model);
    ASSERT_TRUE(file) << c.kind << ": " << file.error().text;
    EXPECT_EQ(file->name, c.name);
    EXPECT_FALSE(file->bytes.empty());
  }
  // A single export must match its package counterpart byte for byte, which also requires that
  // writing the same house twice gives the same bytes.
  EXPECT_EQ(output_file_content(1, sample->working, sample->model)->bytes, (*files)[2].bytes);
  EXPECT_EQ(output_file_content(6, sample->working, sample->model)->bytes, (*files)[0].bytes);

  projekt::Book broken = gebaeude::clone_model(sample->model);
  // 75 is not an accepted scale. Both entry points refuse it with the same message, even for the
  // text report.
  broken.meta.scale = 75;
  EXPECT_EQ(write_output_package(sample->working, broken).error().text,
            "Ausgabesprache, Blattformat oder Maßstab ungültig.");
  EXPECT_EQ(output_file_content(4, sample->working, broken).error().text,
            "Ausgabesprache, Blattformat oder Maßstab ungültig.");
}

TEST(OutputPackage, ServicesAndSurveyFilesBetweenListsAndReport) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  sample->model.meta.scale = 100;
  // The network is derived from this very house, so its rows in the bill refer to items that the
  // model file also contains.
  auto network = netze::build_example_network(sample->working, sample->model);
  ASSERT_TRUE(network) << network.error().text;
  sample->model.network = std::move(*network);
  sample->model.coordinates = vermessung::example_survey_system();
  auto files = write_output_package(sample->working, sample->model);
  ASSERT_TRUE(files) << files.error().text;
  const std::string base = ausgabe::plan_base_name(sample->model.meta);
  std::vector<std::string> names;
  for (const OutputFile& f : *files) names.push_back(f.name);
  // A missing name gives names.size(), which could satisfy a less-than check as the right-hand
  // side. The exact positions checked alongside catch that case.
  const auto at = [&](const std::string& name) {
    return std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
  };
  // Index 5 is the first place after the drawing, the model and the three fixed lists.
  EXPECT_EQ(at("Raumluft.csv"), 5u);
  EXPECT_LT(at("Leistungsverzeichnis.csv"), at("Vermessung.json"));
  EXPECT_EQ(at("Pass-und-Kontrollpunkte.csv"), at("Vermessung.json") + 1);
  EXPECT_EQ(at("Abweichungen.csv"), at("Vermessung.json") + 2);
  EXPECT_EQ(at(base + "-Pruefung.txt"), names.size() - 2);
  EXPECT_LT(at("Abweichungen.csv"), at(base + "-Pruefung.txt"));

  // The bill's GlobalIds are those of the package's own IFC model.
  const std::string& bill = (*files)[at("Leistungsverzeichnis.csv")].bytes;
  const std::string& ifc = (*files)[1].bytes;
  std::size_t rows = 0;
  // Starts after the header row and steps from one line end to the next, which relies on each row,
  // the last included, ending in CRLF.
  for (std::size_t line = bill.find("\r\n") + 2; line < bill.size(); line = bill.find("\r\n", line) + 2) {
    std::vector<std::string> cells;
    // Splits off the first four cells at plain semicolons. The fourth is the GlobalId, searched in
    // the model with its quotes so that a partial match does not count.
    for (std::size_t p = line, q; cells.size() < 4; p = q + 1)
      cells.push_back(bill.substr(p, (q = bill.find(';', p)) - p));
    EXPECT_NE(ifc.find("'" + cells[3] + "'"), std::string::npos) << cells[1];
    ++rows;
  }
  // Without this the loop could pass on a bill that has no rows.
  EXPECT_GT(rows, 0u);
  const std::string& manifest = files->back().bytes;
  EXPECT_NE(manifest.find("\"name\": \"Vermessung.json\""), std::string::npos);

  sample->model.coordinates->convergence = 500;  // out of range
  auto refused = write_output_package(sample->working, sample->model);
  ASSERT_FALSE(refused);
  // The expected text comes from the survey writer itself, so the package must hand its message on
  // unchanged.
  EXPECT_EQ(refused.error().text,
            vermessung::write_survey_reference_json(*sample->model.coordinates).error().text);
}

}  // namespace
}  // namespace ortval::ausgabe_export

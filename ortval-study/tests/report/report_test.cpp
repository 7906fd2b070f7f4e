#include "ortval-study/src/report/report.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/pdf/pdf.hpp"
#include "ortval-study/src/store/fingerprints.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::report {
namespace {

namespace fs = std::filesystem;
using records::CalculationKind;
using records::Lang;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

// A current envelope result of case `c`.
records::Record heat_record(const records::Study& s, std::uint64_t c, double u) {
  records::Heat h;
  h.u = u;
  h.h = 12.345;
  h.interfaces = {-4.8, 19.1};
  records::Record r;
  r.id = "t";
  r.version = std::string(records::engine_version(CalculationKind::heat));
  r.case_index = c;
  r.stamp = store::calculation_input_fingerprint(CalculationKind::heat, s.project, c, 0);
  r.elapsed_ms = 7;
  r.result = h;
  return r;
}

records::Study study_with_heat() {
  records::Study s = studie::testing::box_study();
  s.selected = 1;
  s.records.push_back(heat_record(s, 0, 0.5));
  s.records.push_back(heat_record(s, 1, 0.3));
  return s;
}

// Cases A and B with a current hygrothermal run each, B's over `weather_b`; `grid_a` and `grid_b` are the
// runs' echoed inputs.
records::Study study_with_hygro_runs(const char* weather_b, std::string_view grid_a = "{}",
                                     std::string_view grid_b = "{}") {
  records::Study s = studie::testing::box_study();
  s.selected = 1;
  for (std::uint64_t c : {0u, 1u}) {
    records::Run run;
    run.id = "lauf-" + std::to_string(c);
    run.solver = "abc";
    run.result.weather_source = c == 0 ? "Bozen.csv" : weather_b;
    run.result.project = *grundlage::json::parse_value(c == 0 ? grid_a : grid_b);
    records::Record r;
    r.id = run.id;
    r.version = std::string(records::engine_version(CalculationKind::hygro));
    r.case_index = c;
    r.stamp = store::calculation_input_fingerprint(CalculationKind::hygro, s.project, c, 0, run.solver);
    r.result = run;
    s.records.push_back(r);
  }
  return s;
}

// Hygrothermal rows differ only between runs over the same weather series; the runs' own ids never match.
TEST(ReportValues, HygroDifferenceNeedsTheSameWeatherSeries) {
  for (const auto& [source_b, compared] : {std::pair{"Bozen.csv", true}, std::pair{"Meran.csv", false}}) {
    const records::Study s = study_with_hygro_runs(source_b);
    const records::ReportRow a{2u, "Wasser", 1.0, 5, "kg/m²"}, b{2u, "Wasser", 1.5, 5, "kg/m²"};
    const auto d = row_delta(s, 1, b, a);
    EXPECT_EQ(d.has_value(), compared) << source_b;
    if (d) {
      EXPECT_DOUBLE_EQ(*d, 0.5);
    }
  }
}

// Two runs compare only over one weather series and as many cells along the third axis; a missing axis
// counts no cells, as a single node does.
TEST(CompareVariants, HygroRunsOfAnotherExtentOrWeather) {
  const std::string note =
      "Hygrothermik mit abweichender Ausdehnung oder Wetterreihe. Vergleich nur bei gleicher Zeitreihe und "
      "je "
      "m² Außenfläche.";
  const char* three = R"({"axes":[[0,1],[0,1],[0,1,2]]})";
  struct Row {
    const char* weather_b;
    const char* grid_a;
    const char* grid_b;
    bool noted;
  };
  for (const Row& row :
       {Row{"Bozen.csv", three, three, false},
        Row{"Meran.csv", three, three, true},
        Row{"Bozen.csv", three, R"({"axes":[[0,1],[0,1],[0,1]]})", true},
        Row{"Bozen.csv", R"({"axes":[[0,1],[0,1]]})", R"({"axes":[[0,1],[0,1],[0]]})", false}}) {
    const auto notes =
        compare_variants(study_with_hygro_runs(row.weather_b, row.grid_a, row.grid_b), Lang::de);
    EXPECT_EQ(std::find(notes.begin(), notes.end(), note) != notes.end(), row.noted)
        << row.weather_b << " " << row.grid_a << " " << row.grid_b;
  }
}

TEST(ReportValues, RowsOfAVariant) {
  records::Study s = studie::testing::box_study();
  auto rows = report_values(s, 0, Lang::de);
  ASSERT_EQ(rows.size(), 23u);
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].value.has_value(), i == 0 || i == 1 || i == 2) << i;
  EXPECT_EQ(rows[0].name, "Öffnungsfläche F-21");
  EXPECT_EQ(rows[0].value, 2.0);
  EXPECT_EQ(rows[1].value, 10.5);
  EXPECT_EQ(rows[2].value, 6.0);  // 2 × (1 m + 2 m)
  EXPECT_EQ(rows[17].name, "T₃₀ · 500 Hz");
  EXPECT_EQ(rows[18].name, "Luftschall · 500 Hz");

  s.project.cases[0].model.faces[0].openings[0].kind = "door";
  s.opening = 7;  // not in the model: the suffix stays, the values go
  EXPECT_EQ(report_values(s, 0, Lang::it)[0].name, "Area apertura P-07");
  EXPECT_FALSE(report_values(s, 0, Lang::it)[0].value);
  s.opening.reset();
  EXPECT_EQ(report_values(s, 0, Lang::de)[0].name, "Öffnungsfläche");

  records::Study h = study_with_heat();
  rows = report_values(h, 1, Lang::de);
  auto a = report_values(h, 0, Lang::de);
  EXPECT_EQ(rows[3].value, 0.3);
  EXPECT_NEAR(*row_delta(h, 1, rows[3], a[3]), -0.2, 1e-12);
  EXPECT_FALSE(row_delta(h, 1, rows[5], a[5]));
  keep_component_rows(rows);
  EXPECT_EQ(rows.size(), 7u);
  EXPECT_EQ(use_case_label(Lang::it, "office"), "Uffici");
  EXPECT_EQ(use_case_label(Lang::de, "lager"), "lager");
}

// The test bench lists the comparison's notes, then what the plan left open, then the sheet and the uid; an
// open question the comparison lists already (inputs from a plan) is not repeated.
TEST(CompareVariants, CheckNotesAddThePlansOpenPointsAndTheSheet) {
  records::Study s = studie::testing::box_study();
  s.project.sheet = "BP-07";
  s.project.uid = "BP-20261228";
  auto& m = s.project.cases[s.selected].model;
  m.questions = {"Fensterhöhe F-02 prüfen"};
  m.gaps = {grundlage::json::Value("Wand W-03 ohne Anschluss"),
            grundlage::json::Value(grundlage::json::Object{{"wall", grundlage::json::Value(4)}})};
  const auto notes = compare_variants(s, Lang::de);
  const auto lines = check_note_lines(s, Lang::de);
  ASSERT_EQ(lines.size(), notes.size() + 4);
  EXPECT_TRUE(std::equal(notes.begin(), notes.end(), lines.begin()));
  EXPECT_EQ(
      std::vector<std::string>(lines.end() - 4, lines.end()),
      (std::vector<std::string>{
          "Fensterhöhe F-02 prüfen", "Wand W-03 ohne Anschluss", "{\"wall\":4}", "BP-07 · BP-20261228"}));
  s.project.plan_inputs.emplace();
  const auto planned = check_note_lines(s, Lang::de);
  EXPECT_EQ(std::count(planned.begin(), planned.end(), "Fensterhöhe F-02 prüfen"), 1);
}

// The thickness of a wall type reads as its label gives it: the 32-bit sum, not its 64-bit widening.
TEST(CompareVariants, RepresentativeWallTypeLineKeepsItsStoredThickness) {
  records::Study s = studie::testing::box_study();
  records::Case& c = s.project.cases[s.selected];
  records::Entry e;
  e.wall.id = "AW-1";
  e.wall.revision = 3;
  e.wall.name = "Außenwand Ziegel";
  e.wall.source = "Herstellerblatt";
  e.wall.layers = {"putz", "daemmung", "ziegel", "innenputz"};
  e.wall.mm = {15, 160, 240, 10.2f};
  const char* roles[] = {"EXTERIOR_RENDER", "MINERAL_WOOL", "MASONRY", "INTERIOR_PLASTER"};
  for (std::size_t i = 0; i < 4; ++i) {
    e.materials[i].role = roles[i];
    e.materials[i].name = e.wall.layers[i];
    e.materials[i].source = "Tabelle";
    e.materials[i].lambda = 0.5;
    e.materials[i].rho = 1000;
    e.materials[i].cp = 1000;
    e.materials[i].mu = 10;
  }
  c.catalogue = e;
  const auto layers = catalog::wall_type_layers(e);
  c.fabric.layers.assign(layers.begin(), layers.end());
  c.fabric.strip.reset();
  ASSERT_EQ(catalog::representative_build_up(c), &*c.catalogue);
  const auto notes = compare_variants(s, Lang::it);
  const auto line =
      std::find(notes.begin(), notes.end(), "AW-1 · v3 · 425,2 mm · Außenwand Ziegel · Herstellerblatt");
  ASSERT_NE(line, notes.end());
  ASSERT_NE(line + 1, notes.end());
  EXPECT_EQ(*(line + 1), "Facciata · R assente");
  // The report file writes the same note with a decimal point.
  const std::string dir = studie::testing::temp_path("wandtyp");
  fs::remove_all(dir);
  auto exported = export_study_report(s, dir, Lang::it);
  ASSERT_TRUE(exported) << exported.error().text;
  const std::string json = read(dir + "/Relazione-IT.json");
  fs::remove_all(dir);
  EXPECT_NE(json.find(R"("AW-1 · v3 · 425.2 mm · Außenwand Ziegel · Herstellerblatt")"), std::string::npos);
}

TEST(CompareVariants, OpenPointsOfAFreshStudy) {
  records::Study s = studie::testing::box_study();
  s.project.site.oriented = false;
  for (auto& c : s.project.cases) c.sound.present.fill(true);
  auto notes = compare_variants(s, Lang::it);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), "I 13 temi sono in attesa di verifica tecnica. La relazione è una bozza.");
  const std::vector<std::string> expected_tail = {
      "Wetter-CSV fehlt / Dati meteo mancanti",
      "Orientamento nord da confermare.",
      "Completare l’ambito regionale.",
      "Isolamento termico · Manca un calcolo aggiornato.",
      "Ponti termici · Manca un calcolo aggiornato.",
      "Fabbisogno energetico · Manca un calcolo aggiornato.",
      "Luce naturale · Manca un calcolo aggiornato.",
      "Acustica · Manca un calcolo aggiornato.",
      "Igrotermia · Manca un calcolo aggiornato.",
      "I 13 temi sono in attesa di verifica tecnica. La relazione è una bozza."};
  EXPECT_EQ(std::vector<std::string>(notes.end() - static_cast<long>(expected_tail.size()), notes.end()),
            expected_tail);
  // A component never lists the room methods nor the acoustic data; a current run leaves the list.
  s.project.component = true;
  s.records.push_back(heat_record(s, 0, 0.5));
  notes = compare_variants(s, Lang::de);
  for (const auto& n : notes) {
    EXPECT_EQ(n.find("Energiebedarf"), std::string::npos);
    EXPECT_EQ(n.find("Wärmeschutz"), std::string::npos);
    EXPECT_EQ(n.find("Akustikdaten"), std::string::npos);
  }
}

// The missing-source note follows the acoustics run: white space of any kind names no source.
TEST(CompareVariants, AcousticSourceOfOnlyWhiteSpaceIsMissing) {
  const std::string note = "Quelle der Akustikdaten fehlt.";
  for (const auto& [provenance, missing] :
       std::vector<std::pair<std::string, bool>>{{"", true},
                                                 {"   ", true},
                                                 {"\u00A0\t\u2003", true},
                                                 {"Herstellerblatt", false},
                                                 {" Messung ", false}}) {
    records::Study s = studie::testing::box_study();
    s.project.cases[s.selected].sound.provenance = provenance;
    const auto notes = compare_variants(s, Lang::de);
    EXPECT_EQ(std::find(notes.begin(), notes.end(), note) != notes.end(), missing) << provenance;
  }
}

TEST(Layout, BreaksNumbersAndWrapping) {
  auto fonts = pdf::report_fonts();
  ASSERT_TRUE(fonts);
  pdf::ReportCanvas c{std::move(*fonts), {}, {}, "Kopf", {}, 136, false};
  pdf::start_page(c, "Abschnitt");
  c.y = 756;
  pdf::draw_paragraph(c, "passt", pdf::palette::body);
  EXPECT_TRUE(c.pages.empty());
  c.y = 756.5f;
  pdf::draw_paragraph(c, "bricht", pdf::palette::body);
  ASSERT_EQ(c.pages.size(), 1u);
  EXPECT_EQ(c.section_title, "Abschnitt");
  EXPECT_FLOAT_EQ(c.y, 136 + 14 + 4);
  // One word wider than the column goes over several lines.
  const float before = c.y;
  pdf::draw_paragraph(c, std::string(200, 'W'), pdf::palette::body);
  EXPECT_GE(c.y - before, 3 * 14.0f);
  // After a short word it still starts a line of its own.
  const float alone = c.y - before, after_word = c.y;
  pdf::draw_paragraph(c, "kurz " + std::string(200, 'W'), pdf::palette::body);
  EXPECT_FLOAT_EQ(c.y - after_word, alone + 14);
  for (int i = 0; i < 8; ++i) pdf::start_page(c, "Abschnitt");
  EXPECT_EQ(c.pages.size(), 9u);
  auto pdf = pdf::assemble_pdf(c);
  ASSERT_TRUE(pdf);
  const std::string path = studie::testing::temp_path("layout.pdf");
  std::ofstream(path, std::ios::binary) << *pdf;
  const std::string text = shell("pdftotext -f 10 -l 10 '" + path + "' -");
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(v0\.6\.0-alpha\.5\s*/\s*10\b)"))) << text;
  EXPECT_TRUE(std::regex_search(shell("pdftotext -f 1 -l 1 '" + path + "' -"), std::regex(R"(/\s*01\b)")));
  fs::remove(path);
}

// The hygrothermal balances are written as the solver gives them: three decimals with a decimal point.
TEST(ReportSections, HygroBalancesWithADecimalPoint) {
  records::Study s = study_with_heat();
  records::Run run;
  run.id = "lauf-1";
  run.solver = "abc";
  run.digest = "d1";
  run.result.water_balance_kg = 1.25;
  run.result.heat_balance_j = -3.5;
  records::Record r;
  r.id = run.id;
  r.version = std::string(records::engine_version(CalculationKind::hygro));
  r.case_index = 1;
  r.stamp = store::calculation_input_fingerprint(CalculationKind::hygro, s.project, 1, 0, run.solver);
  r.result = run;
  s.records.push_back(r);
  auto pdf = write_report_pdf(s, false);
  ASSERT_TRUE(pdf) << pdf.error().text;
  const std::string path = studie::testing::temp_path("hygro.pdf");
  std::ofstream(path, std::ios::binary) << *pdf;
  const std::string text = shell("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Δm 1.250 kg · ΔQ -3.500 J · SHA-256 d1"), std::string::npos) << text;
  fs::remove(path);
}

// The running header is filled with the project's texts as they stand: a name that holds "{}" keeps it, and
// the sheet still follows in its own place.
TEST(ReportSections, HeaderKeepsBracesOfTheProjectName) {
  records::Study s = study_with_heat();
  s.project.name = "Haus {} Süd";
  s.project.sheet = "B-7";
  auto pdf = write_report_pdf(s, false);
  ASSERT_TRUE(pdf) << pdf.error().text;
  const std::string path = studie::testing::temp_path("kopf.pdf");
  std::ofstream(path, std::ios::binary) << *pdf;
  const std::string text = shell("pdftotext -f 1 -l 1 '" + path + "' -");
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(Haus \{\} Süd\s+/\s+B-7\s+/\s+REV\.)"))) << text;
  fs::remove(path);
}

// The topic table takes each topic's status from the site check as the test bench does: a site whose date
// cannot be read leaves every topic with its data missing.
TEST(ReportSections, TopicStatusFollowsTheSiteCheck) {
  records::Study s = study_with_heat();
  s.project.site.date = "2024-13-01";
  auto pdf = write_report_pdf(s, false);
  ASSERT_TRUE(pdf) << pdf.error().text;
  const std::string path = studie::testing::temp_path("themen.pdf");
  std::ofstream(path, std::ios::binary) << *pdf;
  const std::string text = shell("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Angaben fehlen"), std::string::npos) << text;
  EXPECT_EQ(text.find("Ungeprüft"), std::string::npos) << text;
  fs::remove(path);
}

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = studie::testing::temp_path("export");
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(Export, ThreeFilesIntoANewFolder) {
  records::Study s = study_with_heat();
  ASSERT_TRUE(export_study_report(s, dir + "/Berichte/A", Lang::de));
  EXPECT_TRUE(fs::exists(dir + "/Berichte/A/Arbeitsbericht-DE.json"));
  EXPECT_TRUE(fs::exists(dir + "/Berichte/A/Arbeitsbericht-DE.pdf"));
  const std::string csv = read(dir + "/Berichte/A/Arbeitsbericht-DE.csv");
  // Every record ends with CR LF, the last one too, as in the planner's lists; a negative difference stays a
  // number.
  EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBFGröße;Einheit;A;Auswahl B;Δ;Land;Version;Freigabe\r\n"));
  EXPECT_NE(csv.find("\nAußenwand U;W/(m²K);0,5000;0,3000;-0,2000;DE;0.6.0-alpha.5;Offen\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\nψ;W/(mK);–;–;;DE;"), std::string::npos);
  EXPECT_TRUE(csv.ends_with("Offen\r\n"));
  EXPECT_EQ(csv.find("\n\r"), std::string::npos);
  std::size_t bare = 0;
  for (std::size_t i = 0; i < csv.size(); ++i) bare += csv[i] == '\n' && (i == 0 || csv[i - 1] != '\r');
  EXPECT_EQ(bare, 0u);

  // A second export to the same place changes nothing.
  const std::string before = read(dir + "/Berichte/A/Arbeitsbericht-DE.json");
  auto again = export_study_report(s, dir + "/Berichte/A", Lang::de);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text, "Ziel existiert / Cartella esistente");
  EXPECT_EQ(read(dir + "/Berichte/A/Arbeitsbericht-DE.json"), before);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir + "/Berichte")) ++entries;
  EXPECT_EQ(entries, 1u);

  ASSERT_TRUE(export_study_report(s, dir + "/Berichte/I", Lang::it));
  const std::string json = read(dir + "/Berichte/I/Relazione-IT.json");
  EXPECT_TRUE(json.starts_with(
      R"({"format":"ORTVAL.kelvora/report/1","version":"0.6.0-alpha.5","language":"It","approved":false,)"));
  EXPECT_TRUE(
      read(dir + "/Berichte/I/Relazione-IT.csv").starts_with("\xEF\xBB\xBFGrandezza;Unità;A;Selezione B;"));

  // The PDF as other programs read it: clean, both fonts embedded, the bilingual headings and values.
  const std::string pdf = dir + "/Berichte/A/Arbeitsbericht-DE.pdf";
  EXPECT_NE(shell("qpdf --check '" + pdf + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string fonts = shell("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("Inter-Regular"), std::string::npos);
  EXPECT_NE(fonts.find("Inter-SemiBold"), std::string::npos);
  const std::string de = shell("pdftotext '" + pdf + "' -");
  for (const char* text : {"Ergebnisse im Vergleich",
                           "Eingaben und Rechenverfahren",
                           "Prüfstand und Quellen",
                           "Außenwand U",
                           "0,3000",
                           "Ziegel",
                           "Wärmeschutz"})
    EXPECT_NE(de.find(text), std::string::npos) << text;
  const std::string it = shell("pdftotext '" + dir + "/Berichte/I/Relazione-IT.pdf' -");
  for (const char* text :
       {"Confronto dei risultati", "Dati e metodi di calcolo", "Controlli e fonti", "Laterizio"})
    EXPECT_NE(it.find(text), std::string::npos) << text;
}

TEST_F(Export, RefusedInputsWriteNothing) {
  records::Study s = study_with_heat();
  s.records[0].zone = 1;
  for (auto& c : s.project.cases) {
    c.model.zones.push_back(c.model.zones[0]);
    c.model.zones[1].id = "zone/1";
  }
  EXPECT_EQ(export_study_report(s, dir + "/R", Lang::de).error().text, "Variante / Zona");
  records::Study t = study_with_heat();
  t.zone = 3;
  EXPECT_EQ(export_study_report(t, dir + "/R", Lang::de).error().text, "Auswahl / Selezione");
  // A file name is no report folder: refused, and no folder of that name appears.
  for (const char* name : {"/Bericht.pdf", "/Bericht.PDF"})
    EXPECT_EQ(export_study_report(study_with_heat(), dir + name, Lang::de).error().text,
              "Ziel ist ein PDF-Dateiname · Einen Ordner angeben / Il nome indica un file PDF · Indicare una "
              "cartella");
  EXPECT_FALSE(fs::exists(dir));
}

// A full disk during the export (a file-size limit in a child stands in for it): the export fails and its
// hidden staging folder goes with the partial files.
TEST_F(Export, FailedWriteLeavesNoStagingFolder) {
  const records::Study s = study_with_heat();
  fs::create_directories(dir);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::_exit(export_study_report(s, dir + "/A", Lang::de) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the export should have failed";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace studie::report

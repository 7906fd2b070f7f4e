// What the GPU measuring runs share: the run mode of the command line, the test folders with their numbered
// measuring folders, the percentile, the pass labels and the view run's measurement file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include <cmath>
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_support.hpp"

namespace {

using namespace ortval::raum::messfenster;
namespace fs = std::filesystem;

using Args = std::vector<std::string>;

struct TempFolder {
  fs::path path = ortval::test_files::make_temp_folder(
      std::string("ortval-gpu-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

TEST(GpuRunMode, FirstFlagDecidesAndPredicates) {
  EXPECT_EQ(read_gpu_run_mode({"ortval-plan"}), no_gpu_run);
  EXPECT_EQ(read_gpu_run_mode({"--gpu-probe"}), no_gpu_run);  // the program name is not scanned
  EXPECT_EQ(read_gpu_run_mode({"p", "--gpu-detail", "--gpu-probe"}), 5);
  EXPECT_EQ(read_gpu_run_mode({"p", "--gpu-probex", "--gpu-dauer-kurz"}), 13);
  EXPECT_EQ(read_start_view_mode({"p", "--start-komplex", "--start-xxl"}), 1);
  EXPECT_EQ(read_start_view_mode({"p"}), no_start_view);
  EXPECT_FALSE(gpu_run_fixes_window(9));
  EXPECT_FALSE(gpu_run_fixes_window(no_gpu_run));
  EXPECT_TRUE(gpu_run_fixes_window(0));
  EXPECT_FALSE(gpu_probe_active({"p", "--gpu-probe"}));
  EXPECT_FALSE(gpu_probe_active({"p"}));
  EXPECT_TRUE(gpu_probe_active({"p", "--gpu-treffer"}));
  for (std::uint8_t m = 0; m < 14; ++m)
    EXPECT_EQ(is_office_park_run(m), m == 2 || m == 4 || m == 6 || m == 7 || m == 8 || m >= 11) << int(m);
}

TEST(GpuRunMode, PercentileAndLabels) {
  EXPECT_EQ(nearest_rank_percentile({5}, 0.5), 5);
  EXPECT_EQ(nearest_rank_percentile({5}, 1.0), 5);
  EXPECT_EQ(nearest_rank_percentile({4, 1, 3, 2}, 0.5), 2);
  EXPECT_EQ(nearest_rank_percentile({4, 1, 3, 2}, 0.95), 4);
  EXPECT_EQ(nearest_rank_percentile({}, 0.5), std::nullopt);

  const char* comparison[] = {"Haus-GPU-Gesamt",
                              "Haus-CPU-Gesamt",
                              "Haus-GPU-Zoom",
                              "Haus-CPU-Zoom",
                              "XXL-GPU-Gesamt",
                              "XXL-CPU-Gesamt",
                              "XXL-GPU-Zoom",
                              "XXL-CPU-Zoom"};
  for (std::uint64_t p = 0; p < 8; ++p) EXPECT_EQ(view_run_label(9, p), comparison[p]) << p;
  EXPECT_EQ(view_run_label(8, 1), "Komplex-GPU-Zoom");
  EXPECT_EQ(view_run_label(12, 2), "XXL-GPU-Gesamt");
}

// The figures in a run's failure text: small offsets and large scales in plain digits, not "1e-05".
TEST(GpuRunMode, FiguresOfAFailureInPlainDecimals) {
  const std::pair<float, const char*> rows[] = {
      {0.00001f, "0.00001"}, {1.25f, "1.25"}, {74.9f, "74.9"}, {1234567.0f, "1234567"}, {0.0f, "0"}};
  for (const auto& [v, text] : rows) EXPECT_EQ(plain_decimal(v), text) << text;
}

TEST(GpuTestFolder, FolderOfEveryMode) {
  const fs::path base = "/basis";
  struct Case {
    Args args;
    const char* folder;
  } cases[] = {
      {{"p"}, "Test/GPU-03/Vergleich"},
      {{"p", "--gpu-probe"}, "Test/GPU-03/Vergleich"},
      {{"p", "--gpu-raum-xxl", "--instanzvergleich"}, "Test/GPU-03/Zimmer-XXL"},
      {{"p", "--gpu-raum-komplex", "--messreihe=3"}, "Test/GPU-03/Zimmer-Komplex"},
      {{"p", "--gpu-raum-komplex", "--instanzvergleich"}, "Test/GPU-02/0.9.9/Raum/Netze"},
      {{"p",
        "--gpu-komplex",
        "--instanzvergleich",
        "--gpu-einzelteile",
        "--messreihe=",
        "--messreihe=+",
        "--messreihe=-2",
        "--messreihe=70000",
        "--messreihe=4"},
       "Test/GPU-02/0.9.9-04/Gesamt/Einzelteile"},
      {{"p", "--gpu-komplex", "--instanzvergleich", "--messreihe=+123"},
       "Test/GPU-02/0.9.9-123/Gesamt/Netze"},
      {{"p", "--gpu-dauer"}, "Test/GPU-03/Dauer"},
  };
  for (const Case& c : cases) {
    GpuRunFolders folders(base, c.args);
    EXPECT_EQ(folders.gpu_test_folder(), base / c.folder) << c.folder;
  }
  EXPECT_EQ(read_series_number({"p", "--messreihe=+9"}), 9);
  EXPECT_EQ(read_series_number({"p", "--messreihe=65536"}), std::nullopt);
}

TEST(GpuTestFolder, NumberedFoldersTakeTheFirstGapAndStay) {
  TempFolder t;
  for (int n : {1, 2, 4, 5, 6, 7, 8, 9})
    fs::create_directories(t.path / "Test/GPU-07" / ("0.9.9-XXL-0" + std::to_string(n)));
  GpuRunFolders hits(t.path, {"p", "--gpu-treffer-xxl"});
  EXPECT_EQ(hits.gpu_test_folder(), t.path / "Test/GPU-07/0.9.9-XXL-03");
  fs::create_directories(t.path / "Test/GPU-07/0.9.9-XXL-03");
  EXPECT_EQ(hits.gpu_test_folder(), t.path / "Test/GPU-07/0.9.9-XXL-03");  // kept for the process
  EXPECT_EQ(GpuRunFolders(t.path, {"p", "--gpu-treffer-xxl"}).gpu_test_folder(),
            t.path / "Test/GPU-07/0.9.9-XXL-10");
  EXPECT_EQ(GpuRunFolders(t.path, {"p", "--gpu-aenderung", "--gpu-markiert"}).gpu_test_folder(),
            t.path / "Test/GPU-05/0.9.9-XXL-Markiert-01");
  EXPECT_EQ(GpuRunFolders(t.path, {"p", "--gpu-aenderung-komplex"}).gpu_test_folder(),
            t.path / "Test/GPU-05/0.9.9-Komplex-Frei-01");
  EXPECT_EQ(GpuRunFolders(t.path, {"p", "--gpu-detail-komplex"}).gpu_test_folder(),
            t.path / "Test/GPU-04/0.9.9-Komplex-Detail-01");
  EXPECT_EQ(GpuRunFolders(t.path, {"p", "--gpu-treffer"}).gpu_test_folder(),
            t.path / "Test/GPU-07/0.9.9-Haus-01");
  EXPECT_FALSE(fs::exists(t.path / "Test/GPU-05"));  // asking creates nothing
}

TEST(ViewRunRecord, MeasurementFileWithAdapterAndNulls) {
  TempFolder t;
  ViewRunRecord r;
  r.ui_start = std::chrono::steady_clock::now();
  r.adapter = adapter_record(
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6", "OpenGL", "Cpu", true},
      "RGBA8Unorm");
  grundlage::json::Object pass;
  pass["kamera_p95_ms"] = std::nan("");
  r.passes.push_back(std::move(pass));
  ASSERT_TRUE(write_view_run_record(r, t.path, "Fehler", std::string("Komplex-GPU-Zoom · Zielraum fehlt")));
  std::ifstream in(t.path / "Messung.json");
  std::stringstream text;
  text << in.rdbuf();
  namespace json = grundlage::json;
  auto v = json::parse_value(text.str());
  ASSERT_TRUE(v) << v.error().text;
  const auto& o = *v->get<json::Object>();
  auto str = [](const json::Value& x) { return *x.get<std::string>(); };
  EXPECT_EQ(str(o.at("stand")), "Fehler");
  EXPECT_EQ(str(o.at("fehler")), "Komplex-GPU-Zoom · Zielraum fehlt");
  EXPECT_TRUE(o.at("erstbild_ab_ui_initialisierung_ms").is_null());
  EXPECT_EQ(o.at("hinweise").get<json::Array>()->size(), 7u);
  EXPECT_TRUE(
      (*o.at("durchlaeufe").get<json::Array>())[0].get<json::Object>()->at("kamera_p95_ms").is_null());
  const auto& adapter = *o.at("adapter").get<json::Object>();
  EXPECT_EQ(str(adapter.at("typ")), "Cpu");
  EXPECT_TRUE(*adapter.at("software").get<bool>());
  EXPECT_EQ(str(o.at("version")), "0.9.9");
  // Keys in ascending byte order, two-space indent.
  EXPECT_LT(text.str().find("\"adapter\""), text.str().find("\"durchlaeufe\""));
  EXPECT_NE(text.str().find("\n  \"stand\": \"Fehler\""), std::string::npos);
  EXPECT_FALSE(write_view_run_record(r, t.path / "fehlt", "läuft", std::nullopt));
}

}  // namespace

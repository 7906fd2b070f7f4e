/*
 * Turns the command line into a run mode, a number from 0 to 13, and derives from it the window
 * rule, the model words, the test folder and the pass labels of a GPU run. The mode is the flag's
 * position in one table, and the number tests further down rely on that order. GpuRunFolders reads
 * the mode once at construction and keeps the numbered folder it picks, so repeated requests
 * within one process agree. The two record functions at the end turn adapter data and view-run
 * results into JSON; the last one also writes the file.
 */
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "ortval-plan/src/dienste/dateien/atomic.hpp"

namespace ortval::raum::messfenster {

namespace json = grundlage::json;

namespace {

// The position here is the mode number: "--gpu-treffer" is 0, "--gpu-probe" 9, "--gpu-dauer-kurz"
// 13. The comparisons with bare numbers below depend on it, so a new flag belongs at the end
// unless they are all adapted.
constexpr std::array<std::string_view, 14> flags{"--gpu-treffer",
                                                 "--gpu-treffer-xxl",
                                                 "--gpu-treffer-komplex",
                                                 "--gpu-aenderung",
                                                 "--gpu-aenderung-komplex",
                                                 "--gpu-detail",
                                                 "--gpu-detail-komplex",
                                                 "--gpu-raum-xxl",
                                                 "--gpu-raum-komplex",
                                                 "--gpu-probe",
                                                 "--gpu-referenz",
                                                 "--gpu-komplex",
                                                 "--gpu-dauer",
                                                 "--gpu-dauer-kurz"};

// The search skips the program name; std::min keeps the start within range when the list is empty.
bool has_flag(const std::vector<std::string>& args, std::string_view flag) {
  return std::any_of(args.begin() + std::min<std::ptrdiff_t>(1, std::ptrdiff_t(args.size())),
                     args.end(),
                     [&](const std::string& a) { return a == flag; });
}

// Pads but does not cut: 7 gives "07", 123 gives "123".
std::string two_digits(unsigned n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// The model word of hit, change and zoom level runs.
std::string_view family_model_word(std::uint8_t mode) {
  if (mode == 2 || mode == 4 || mode == 6) return "Komplex";
  if (mode == 0) return "Haus";
  return "XXL";
}

}  // namespace

std::uint8_t read_gpu_run_mode(const std::vector<std::string>& args) {
  // Arguments form the outer loop, so command-line order decides, not table order: "--gpu-komplex
  // --gpu-treffer" gives 11, not 0.
  for (std::size_t i = 1; i < args.size(); ++i)
    for (std::size_t m = 0; m < flags.size(); ++m)
      if (args[i] == flags[m]) return std::uint8_t(m);
  return no_gpu_run;
}

bool gpu_probe_active(const std::vector<std::string>& args) {
  return gpu_run_fixes_window(read_gpu_run_mode(args));
}

std::uint8_t read_start_view_mode(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--start-xxl") return 0;
    if (args[i] == "--start-komplex") return 1;
  }
  return no_start_view;
}

bool saved_view_check_active(const std::vector<std::string>& args) {
  return read_start_view_mode(args) != no_start_view;
}

bool gpu_run_fixes_window(std::uint8_t mode) {
  // The range test also turns away no_gpu_run (255), so a process without a run flag gets false.
  return mode < flags.size() && mode != 9;
}

bool is_office_park_run(std::uint8_t mode) {
  // The default is false, so a new office park mode has to be listed here; view_run_label would
  // otherwise count its passes in the pattern of the comparison runs, with CPU passes among them.
  switch (mode) {
    case 2:
    case 4:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 13:
      return true;
    default:
      return false;
  }
}

bool has_gpu_marked_flag(const std::vector<std::string>& args) {
  return has_flag(args, "--gpu-markiert");
}

std::optional<std::uint16_t> read_series_number(const std::vector<std::string>& args) {
  constexpr std::string_view prefix = "--messreihe=";
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view rest = args[i];
    if (!rest.starts_with(prefix)) continue;
    rest.remove_prefix(prefix.size());
    if (rest.starts_with('+')) rest.remove_prefix(1);
    // all_of is true for an empty range, hence the separate test for "--messreihe=" and
    // "--messreihe=+". A rejected argument does not end the search; a later one may still count.
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::uint32_t v = 0;
    bool fits = true;
    for (char c : rest) {
      v = v * 10 + std::uint32_t(c - '0');
      // Testing after each digit keeps v at 65535 or less before the next multiplication, so it
      // cannot pass 655359 and wrap around in 32 bits.
      if (v > 65535) {
        fits = false;
        break;
      }
    }
    if (fits) return std::uint16_t(v);
  }
  return std::nullopt;
}

std::optional<double> nearest_rank_percentile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  // Ranks start at 1: ten values at q 0.95 give 9.5, rounded up to 10, so index 9, the largest
  // value.
  const double r = std::ceil(q * double(values.size()));
  // A q of zero or below, or NaN, takes the smallest value. A q above 1 can run past the end, as
  // 1.5 with ten values gives index 14, and then yields none.
  const std::size_t index = r <= 0 || std::isnan(r) ? 0 : std::size_t(r - 1);
  if (index >= values.size()) return std::nullopt;
  return values[index];
}

// Outside the office park p is read in bits: bit 0 picks CPU or GPU, bit 1 the zoom, and from 4 on
// the model is XXL. In mode 10, p 3 is "Haus-CPU-Zoom" and p 5 "XXL-CPU-Gesamt". Office park
// passes stay on the GPU and bit 0 picks the zoom, so mode 8 with p 1 is "Komplex-GPU-Zoom".
std::string view_run_label(std::uint8_t mode, std::uint64_t p) {
  const bool park = is_office_park_run(mode);
  std::string_view model = (mode == 2 || mode == 4 || mode == 6 || mode == 8 || mode == 11) ? "Komplex"
                           : (park || p >= 4)                                               ? "XXL"
                                                                                            : "Haus";
  std::string_view path = park ? "GPU" : (p % 2 == 1 ? "CPU" : "GPU");
  std::string_view scope = park ? (p % 2 == 1 ? "Zoom" : "Gesamt") : ((p & 2) ? "Zoom" : "Gesamt");
  return std::string(model) + "-" + std::string(path) + "-" + std::string(scope);
}

// mode_ is read from args_, not from the moved-out parameter; this works because args_ is declared
// before mode_ in the class.
GpuRunFolders::GpuRunFolders(std::filesystem::path base, std::vector<std::string> args)
    : base_(std::move(base)), args_(std::move(args)), mode_(read_gpu_run_mode(args_)) {}

std::filesystem::path GpuRunFolders::numbered_folder() {
  // Once the run has created its folder, a fresh search would pass over it and return the next
  // number.
  if (numbered_) return *numbered_;
  std::filesystem::path parent;
  // Mode 4 without "--gpu-markiert" gets the stem "0.9.9-Komplex-Frei" and so starts at
  // "Test/GPU-05/0.9.9-Komplex-Frei-01".
  std::string stem = std::string(run_version) + "-" + std::string(family_model_word(mode_));
  if (mode_ <= 2) {
    parent = base_ / "Test/GPU-07";
  } else if (mode_ <= 4) {
    parent = base_ / "Test/GPU-05";
    stem += has_gpu_marked_flag(args_) ? "-Markiert" : "-Frei";
  } else {
    parent = base_ / "Test/GPU-04";
    stem += "-Detail";
  }
  // The first free number; with all 999 taken the last one is written into again.
  std::filesystem::path chosen = parent / (stem + "-999");
  for (unsigned n = 1; n <= 999; ++n) {
    const std::filesystem::path candidate = parent / (stem + "-" + two_digits(n));
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // taken.
    std::error_code ec;
    (void)std::filesystem::symlink_status(candidate, ec);
    if (ec) {
      chosen = candidate;
      break;
    }
  }
  numbered_ = chosen;
  return chosen;
}

std::filesystem::path GpuRunFolders::hit_measuring_folder() {
  return numbered_folder();
}

std::filesystem::path GpuRunFolders::change_level_measuring_folder() {
  return numbered_folder();
}

std::filesystem::path GpuRunFolders::gpu_test_folder() {
  if (mode_ <= 2) return hit_measuring_folder();
  if (mode_ <= 6) return change_level_measuring_folder();
  // Has to come before the switch, which would send both modes to GPU-03. Mode 8 with
  // "--instanzvergleich" and "--messreihe=3" gives "Test/GPU-02/0.9.9-03/Raum/Netze".
  if ((mode_ == 8 || mode_ == 11) && has_flag(args_, "--instanzvergleich")) {
    std::string version(run_version);
    if (auto n = read_series_number(args_)) version += "-" + two_digits(*n);
    return base_ / "Test/GPU-02" / version / (mode_ == 8 ? "Raum" : "Gesamt") /
           (has_flag(args_, "--gpu-einzelteile") ? "Einzelteile" : "Netze");
  }
  switch (mode_) {
    case 7:
      return base_ / "Test/GPU-03/Zimmer-XXL";
    case 8:
      return base_ / "Test/GPU-03/Zimmer-Komplex";
    case 10:
      return base_ / "Test/GPU-03/Referenz";
    case 11:
      return base_ / "Test/GPU-03/Komplex";
    case 12:
      return base_ / "Test/GPU-03/Dauer";
    case 13:
      return base_ / "Test/GPU-03/Probelauf";
    default:
      return base_ / "Test/GPU-03/Vergleich";
  }
}

json::Value adapter_record(const plattform::gpu::AdapterInfo& a, std::string_view format) {
  json::Object o;
  o["backend"] = a.backend.empty() ? std::string("OpenGL") : a.backend;
  o["format"] = std::string(format);
  // OpenGL names no vendor or device numbers.
  o["geraet_id"] = std::uint64_t(0);
  o["hersteller_id"] = std::uint64_t(0);
  o["name"] = a.name;
  o["software"] = a.software;
  o["treiber"] = a.driver;
  o["treiberinfo"] = std::string();
  // A software renderer is "Cpu" whatever type the adapter reports; an empty type on hardware
  // becomes "Other".
  o["typ"] = a.software ? std::string("Cpu") : a.device_type.empty() ? std::string("Other") : a.device_type;
  return o;
}

grundlage::Result<void> write_view_run_record(const ViewRunRecord& r, const std::filesystem::path& folder,
                                              std::string_view stand,
                                              const std::optional<std::string>& fehler) {
  json::Object o;
  o["adapter"] = r.adapter;
  o["durchlaeufe"] = r.passes;
  // JSON has no NaN or infinity, so such a time is written as null, like a missing one.
  o["erstbild_ab_ui_initialisierung_ms"] = r.first_picture_ms && std::isfinite(*r.first_picture_ms)
                                               ? json::Value(*r.first_picture_ms)
                                               : json::Value(nullptr);
  o["fehler"] = fehler ? json::Value(*fehler) : json::Value(nullptr);
  o["hinweise"] = json::Array{
      "Alle Modelle wurden lokal erzeugt. Alle Fensterbilder stammen aus der Anwendung.",
      "Start ab Einrichtung des UI-Kontexts bis zur Bestätigung des ersten GPU-Bildes, ohne Prozessstart "
      "oder "
      "Gerätesuche.",
      "Erstansicht zeigt die erste navigierbare GPU-Geometrie. Ansicht bereit und die Messfahrt beziehen "
      "sich auf "
      "alle Details.",
      "Kamera-P95 ist das 95. Perzentil der Abstände zwischen GPU-Aufrufen im Renderpass bzw. übernommenen "
      "CPU-Vorschauen.",
      "Weder GPU-Hardwarezeit noch Bildfrequenz des Monitors. PNG-Aufnahmen und Schreiben liegen außerhalb "
      "des "
      "Zeitfensters.",
      "Der CPU-Vergleich verwendet dieselbe vorbereitete Szene. Ruhe zeigt das Detailbild, Bewegung die "
      "vereinfachte CPU-Vorschau.",
      "Zeit für Ansicht ab Kamera- oder Modellwechsel. Beim Modellwechsel einschließlich Erzeugung der "
      "synthetischen Datei im Arbeitsspeicher."};
  o["stand"] = std::string(stand);
  o["version"] = std::string(run_version);
  // Taken at the moment of writing, so a later rewrite of the same record shows a larger value.
  const double since =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r.ui_start).count();
  o["zeit_seit_ui_start_ms"] = since;
  const std::string text = json::write_pretty(json::Value(std::move(o)));
  return dateien::write_file_atomically((folder / "Messung.json").string(), text + "\n");
}

}  // namespace ortval::raum::messfenster

/*
 * Maps command-line flags to self-tests and turns each outcome into an exit code. run_self_test
 * first walks the flag table and hands the first flag it finds to run_row, which picks the check
 * and its folder under "Test". Flags that carry a value after "=" come next, then three flags with
 * entries of their own. Most checks return a Result, and the helpers turn a failed one into exit
 * code 1 and a message file in the test folder. Only one test is run per call, so table order
 * decides when several flags are given.
 */
#include "ortval-plan/src/programm/main/self_tests.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string_view>

#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/modell/mikro/diktat.hpp"
#include "ortval-plan/src/programm/assistenz/auftragsprobe/probe.hpp"
#include "ortval-plan/src/programm/assistenz/probe/probe.hpp"
#include "ortval-plan/src/programm/aufmass/belege/probe/probe.hpp"
#include "ortval-plan/src/programm/aufmass/kontrollstand/probe/probe.hpp"
#include "ortval-plan/src/programm/bildserie/probe/probe.hpp"
#include "ortval-plan/src/programm/folgen/probe/probe.hpp"
#include "ortval-plan/src/programm/gelaende/probe/probe.hpp"
#include "ortval-plan/src/programm/greifen/probe/probe.hpp"
#include "ortval-plan/src/programm/journal/probe/probe.hpp"
#include "ortval-plan/src/programm/kamera/probe/probe.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/bildbefund.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/laserscan/station/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/main/campus_test.hpp"
#include "ortval-plan/src/programm/main/sample_house_tests.hpp"
#include "ortval-plan/src/programm/messung/leistung/leistung.hpp"
#include "ortval-plan/src/programm/modellkern/versuch/kernprobe.hpp"
#include "ortval-plan/src/programm/modellkern/versuch/speicherprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/ausformprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/fangprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/probe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/profilprobe.hpp"
#include "ortval-plan/src/programm/profilbau/schnitt/probe/probe.hpp"
#include "ortval-plan/src/programm/typen/probe/probe.hpp"
#include "ortval-plan/src/programm/typen/probe/wall_type_test.hpp"
#include "ortval-plan/src/programm/uebergaenge/probe/probe.hpp"
#include "ortval-plan/src/programm/umformen/probe/probe.hpp"
#include "ortval-plan/src/programm/vermessung/probe/probe.hpp"

namespace ortval::main {
namespace {

// Flags that share a row are tried from left to right, so their order is a priority: with
// "--speicher-test" and "--speicher-komplex" both given, the complex run wins because it stands
// first.
struct Row {
  std::vector<std::string_view> flags;
};

// The table's plain rows in their order; their test bodies belong to the subsystems they check.
const Row plain_rows[] = {
    {{"--wandtyp-ki-test"}},
    {{"--wandtyp-test"}},
    {{"--fang-test"}},
    {{"--griff-test", "--griff-ki-test"}},
    {{"--schacht-test", "--schacht-ki-test"}},
    {{"--umformen-test", "--umformen-ki-test"}},
    {{"--profilbau-test", "--profilbau-ki-test"}},
    {{"--gelaende-test"}},
    {{"--profil-test", "--profil-ki-test"}},
    {{"--journal-test"}},
    {{"--bildbefund-test", "--bildbefund-ki-test"}},
    {{"--bestandsraum-test"}},
    {{"--masskontrolle-test"}},
    {{"--folgen-test"}},
    {{"--quellen-test"}},
    {{"--rundgang-test"}},
    {{"--tiefenkarte-test"}},
    {{"--spur-test", "--ausgleich-test"}},  // both given: the track run, which includes the adjustment
    {{"--raumtiefe-test"}},
    {{"--flaechen-test"}},
    {{"--bildfolge-test"}},
    {{"--scan-test"}},
    {{"--bezug-test"}},
    {{"--kamera-test"}},
    {{"--speicher-komplex", "--speicher-test"}},
    {{"--aufnahme-test"}},
    {{"--wohnhaus-test"}},
    {{"--kern-probe"}},
};

// A self-test whose body is not part of this build fails instead of opening a window.
int not_built(std::string_view flag) {
  // Reached from run_row when a table flag matches none of its branches. A flag added to the table
  // therefore needs a branch there as well, or it ends here with exit code 1.
  std::cerr << "Selbsttest " << flag << " ist in diesem Programmstand nicht enthalten.\n";
  return 1;
}

// Unsigned decimal with at most one leading "+", no overflow.
std::optional<unsigned long long> unsigned_count(std::string_view text) {
  // Only one sign is taken off, so "+12" gives 12 while "++12" and "+-12" are refused by the check
  // below. A lone "+" becomes empty and is refused too.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  unsigned long long v = 0;
  // from_chars neither skips blanks nor throws. It reports a value too large for the type through
  // ec and stops at the first character that is no digit, which is why both results are tested:
  // "12x" converts to 12 but leaves end before the "x" and is refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// A failed run leaves its message in "Fehler.txt" of its test folder (a failed write is ignored) and on the
// error stream.
int failed(const std::filesystem::path& folder, const std::string& message, const char* file = "Fehler.txt",
           bool print = true) {
  (void)dateien::write_file_atomically((folder / file).string(), message);
  // With print off, the message file is the only place where the text appears; the return value is
  // 1 either way.
  if (print) std::cerr << message << '\n';
  return 1;
}

// The runs that create their test folder before the failure file is written.
int failed_in_created(const std::filesystem::path& folder, const std::string& message,
                      const char* file = "Fehler.txt") {
  // The error_code overload keeps a folder that cannot be made from throwing. The code is not
  // looked at, because failed still prints the message when the file cannot be written.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return failed(folder, message, file);
}

// A run in its test folder below the program's base folder; a fresh build has no "Test" yet, so the folder
// is made first and a folder that cannot be made is reported in German.
int report(const std::filesystem::path& folder, grundlage::Result<void> (*run)(const std::filesystem::path&),
           bool print = true) {
  // A folder that already exists is no error here, so repeated runs reuse it. The check takes a
  // plain function pointer, so only free functions and lambdas without captures fit; callers that
  // need an extra argument fix it inside such a lambda.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    // Goes to the error stream even when print is off, since without the folder there is no place
    // for a message file.
    std::cerr << "Testordner " << folder.string() << ": " << grundlage::folder_error_text(ec) << '\n';
    return 1;
  }
  if (auto r = run(folder); !r) return failed(folder, r.error().text, "Fehler.txt", print);
  return 0;
}

// The transform self-test, then the profile shaping run in the same folder, its record under "profil".
std::function<grundlage::Result<grundlage::json::Value>(const std::filesystem::path&)> with_shaping(
    bool use_local_model) {
  // The flag is captured by value because the returned function is called after with_shaping has
  // ended. It reaches the transform test only; the shaping check runs the same way in both
  // variants.
  return [use_local_model](const std::filesystem::path& run) -> grundlage::Result<grundlage::json::Value> {
    auto record = umformen::run_transform_test(run, use_local_model);
    if (!record) return record;
    // Points into record itself, so the shaping result added below becomes part of the value
    // returned. A record that is not a JSON object has no place for the "profil" key and ends the
    // run with an error.
    grundlage::json::Object* steps = record->get<grundlage::json::Object>();
    if (!steps) return grundlage::fail("Der Umformtest hat kein Protokoll geliefert.");
    auto shaping = profil::probe::run_profile_shaping_check(run);
    // A shaping failure replaces the whole result: the transform record gathered so far is dropped
    // and only the error goes back.
    if (!shaping) return std::unexpected(shaping.error());
    (*steps)["profil"] = grundlage::json::Value(std::move(*shaping));
    return record;
  };
}

// The transitions run binds a depth-map run's plan and a scan run's plan: it makes both itself first, each in
// a fresh run folder of its own, so that it needs no earlier run and binds what this program writes now.
grundlage::Result<void> run_transition_test_on_fresh_plans(const std::filesystem::path& tests) {
  const std::filesystem::path folder = tests / "AUF-10";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return grundlage::fail("Testordner " + folder.string() + ": " + grundlage::folder_error_text(ec));
  // The order matters: the depth run has to finish before last_depth_map_plan looks up its plan in
  // the same folder. The first step that fails ends the function, so the transition test starts
  // only with both plans at hand.
  if (auto depth = bildserie::run_depth_map_test(folder); !depth) return depth;
  auto depth_plan = bildserie::last_depth_map_plan(folder);
  if (!depth_plan) return std::unexpected(depth_plan.error());
  // Takes the base folder, not the AUF-10 folder, and returns the path of its run folder, from
  // which the plan "Aufmass.oplan" is taken below.
  auto scan = laserscan::run_scan_test(ORTVAL_BASE_DIR);
  if (!scan) return std::unexpected(scan.error());
  return uebergaenge::run_transition_test(folder, {*depth_plan, *scan / "Aufmass.oplan"});
}

// Expects a flag from the table and returns the exit code, 0 for success. Checks that take just
// their folder go through report, which creates it first. Checks that need the base folder, the
// "Test" folder or the arguments are called directly and pass their error to failed or
// failed_in_created.
int run_row(std::string_view flag, const std::vector<std::string>& args) {
  const std::filesystem::path tests = std::filesystem::path(ORTVAL_BASE_DIR) / "Test";
  // The shaft run reads its model flag from the whole command line itself.
  if (flag == "--schacht-test" || flag == "--schacht-ki-test") {
    // The whole argument list is handed on, so both shaft flags can share this branch without
    // passing on which one matched.
    auto r = profilbau::schacht::run_shaft_check(tests / "CAD-09", args);
    return r ? 0 : failed(tests / "CAD-09", r.error().text);
  }
  // Both transform flags work in CAD-07 and differ in the name they pass, "Anbau" or "Lokal", and
  // in whether with_shaping asks for the local model.
  if (flag == "--umformen-test")
    return umformen::run_self_test_in_folder(tests / "CAD-07", "Anbau", with_shaping(false), true);
  if (flag == "--umformen-ki-test")
    return umformen::run_self_test_in_folder(tests / "CAD-07", "Lokal", with_shaping(true), true);
  if (flag == "--griff-test")
    return umformen::run_self_test_in_folder(tests / "CAD-10", "Fenster", greifen::run_grip_test, false);
  if (flag == "--griff-ki-test")
    return umformen::run_self_test_in_folder(tests / "CAD-10", "Lokal", greifen::run_local_grip_test, false);
  if (flag == "--flaechen-test") {
    // The check receives the base folder, so the AUF-11 path here serves only the failure message.
    // The scan test below does the same with AUF-09.
    auto r = laserscan::run_scan_finding_test(ORTVAL_BASE_DIR);
    return r ? 0 : failed(tests / "AUF-11", r.error().text);
  }
  if (flag == "--scan-test") {
    auto r = laserscan::run_scan_test(ORTVAL_BASE_DIR);
    return r ? 0 : failed(tests / "AUF-09", r.error().text);
  }
  if (flag == "--bildfolge-test") return report(tests / "AUF-06", bildserie::run_photo_series_test);
  if (flag == "--raumtiefe-test") return report(tests / "AUF-07", bildserie::run_room_depth_test);
  if (flag == "--tiefenkarte-test") return report(tests / "AUF-10", bildserie::run_depth_map_test);
  // The adjustment and track runs share folder AUF-08 and one function; the bool fixed in the
  // lambda tells them apart, true being the track run.
  if (flag == "--ausgleich-test")
    return report(tests / "AUF-08",
                  [](const std::filesystem::path& f) { return bildserie::run_adjustment_test(f, false); });
  if (flag == "--spur-test")
    return report(tests / "AUF-08",
                  [](const std::filesystem::path& f) { return bildserie::run_adjustment_test(f, true); });
  if (flag == "--gelaende-test") return report(tests / "BIM-08", gelaende::run_earthworks_test);
  if (flag == "--folgen-test") return report(tests / "KER-06", folgen::run_consequences_test);
  if (flag == "--bezug-test") return report(tests / "KER-08", vermessung::run_reference_test);
  if (flag == "--bestandsraum-test") return report(tests / "AUF-14", laserscan::modell::run_scan_model_test);
  if (flag == "--journal-test")
    return report(tests / "KER-07",
                  [](const std::filesystem::path& f) { return journal::run_journal_test(f); });
  if (flag == "--kamera-test") return report(tests / "AUF-05", kamera::run_camera_test);
  // The image check runs keep their message in the failure file only.
  if (flag == "--bildbefund-test")
    return report(tests / "AUF-13", laserscan::modell::run_image_check_test, false);
  if (flag == "--bildbefund-ki-test")
    return report(tests / "AUF-13", laserscan::modell::run_local_image_check_test, false);
  if (flag == "--quellen-test") return report(tests / "AUF-12", aufmass::belege::run_sources_test);
  if (flag == "--masskontrolle-test")
    return report(tests / "AUF-16", aufmass::kontrollstand::run_measurement_control_test);
  if (flag == "--profil-test")
    return report(tests / "CAD-05",
                  [](const std::filesystem::path& f) { return profil::probe::run_profile_check(f, false); });
  if (flag == "--profil-ki-test")
    return report(tests / "CAD-05",
                  [](const std::filesystem::path& f) { return profil::probe::run_profile_check(f, true); });
  if (flag == "--fang-test") return report(tests / "CAD-06", profil::probe::run_profile_practice_check);
  if (flag == "--kern-probe") {
    // The probe gets the "Test" folder itself, so KER-03 is created here only when there is a
    // failure to record.
    auto r = modellkern::versuch::run_kernel_probe(tests);
    return r ? 0 : failed_in_created(tests / "KER-03", r.error().text);
  }
  if (flag == "--speicher-komplex" || flag == "--speicher-test") {
    // The trial is settled first, from the flag that matched, and then handed to the store test.
    const auto trial = modellkern::versuch::store_trial(tests, flag == "--speicher-komplex");
    auto r = modellkern::versuch::run_store_test(tests, trial);
    // The capture test further down also reports into KER-09, under "Fehler.txt". The separate
    // file name keeps one run's failure from overwriting the other's.
    return r ? 0 : failed_in_created(tests / "KER-09", r.error().text, "Speicherfehler.txt");
  }
  if (flag == "--aufnahme-test") {
    auto r = run_capture_test_frame(tests);
    return r ? 0 : failed_in_created(tests / "KER-09", r.error().text);
  }
  if (flag == "--wohnhaus-test") {
    // Standard output is passed in as the stream for the run's text, while a failure still goes to
    // the error stream and to the Wohnhaus folder.
    auto r = run_sample_house_test(tests, std::cout);
    return r ? 0 : failed_in_created(tests / "Wohnhaus", r.error().text);
  }
  // The two wall type entries deliver the exit code themselves, so no failure text is handled
  // here.
  if (flag == "--wandtyp-ki-test") return typen::probe::run_wall_type_order_entry(tests / "KER-05");
  if (flag == "--wandtyp-test") return typen::probe::run_wall_type_entry(tests / "KER-05");
  if (flag == "--rundgang-test") {
    // The run keeps its own "Fehler.txt" for the other runs of its folder apart.
    auto r = run_transition_test_on_fresh_plans(tests);
    return r ? 0 : failed(tests / "AUF-10", r.error().text, "Fehler-Rundgang.txt");
  }
  if (flag == "--profilbau-test" || flag == "--profilbau-ki-test") {
    using Run = grundlage::Result<void> (*)(const std::filesystem::path&);
    // Both variants are stored as the same pointer type Run, so the conditional below can choose
    // between them and report can accept either.
    const Run with_model = [](const std::filesystem::path& f) {
      return profilbau::run_profile_body_check(f, true);
    };
    const Run bodies_only = [](const std::filesystem::path& f) {
      return profilbau::run_profile_body_check(f, false);
    };
    // The choice comes from the full argument list rather than from the flag that matched, so
    // model_test_requested alone decides whether the model part runs.
    return report(tests / "CAD-08", profilbau::model_test_requested(args) ? with_model : bodies_only);
  }
  // Keeps a table flag without a branch from passing silently as success.
  return not_built(flag);
}

}  // namespace

// An empty result means that no test was asked for, and the caller can go on; a value is the exit
// code of the one test that ran. The order of the blocks below is the priority between flags.
std::optional<int> run_self_test(const std::vector<std::string>& args) {
  // Compares whole arguments, so "--scan-test=1" does not match "--scan-test". Flags with a value
  // need the prefix loops further down.
  auto given = [&](std::string_view flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
  for (const Row& row : plain_rows)
    for (std::string_view flag : row.flags)
      if (given(flag)) return run_row(flag, args);
  // Starts at 1, as the first argument is by convention the program's own name.
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i].starts_with("--campus-test=")) {
      // 14 is the length of "--campus-test=", so "--campus-test=abc" passes on "abc". The number
      // must change together with the prefix; the same holds for the 10 of "--messung=".
      return run_campus_test(std::string_view(args[i]).substr(14));
    }
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!args[i].starts_with("--messung=")) continue;
    auto count = unsigned_count(std::string_view(args[i]).substr(10));
    // Text that is no number is skipped and the search goes on: "--messung=x --messung=5" uses 5.
    // If no argument holds a number, the flags below are still tried.
    if (!count) continue;
    // A readable number outside the accepted counts ends with 2, which sets it apart from a
    // measurement that ran and failed with 1.
    if (!kontrolle::is_performance_count(*count)) return 2;
    auto file = kontrolle::run_performance_check(*count, ORTVAL_BASE_DIR);
    if (!file) {
      std::cerr << "Messung: " << file.error().text << "\n";
      return 1;
    }
    return 0;
  }
  if (given("--detail-test")) return assistenz::run_detail_selftest_entry(ORTVAL_BASE_DIR);
  if (given("--diktat-test")) return mikro::run_dictation_selftest();
  if (given("--ki-test")) {
    // The probe returns a text only when something went wrong, so an empty result is the success
    // case.
    if (auto failure = probe::run_assistant_order_probe()) {
      std::cerr << *failure << "\n";
      return 1;
    }
    return 0;
  }
  return std::nullopt;
}

}  // namespace ortval::main

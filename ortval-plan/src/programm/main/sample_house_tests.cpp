#include "ortval-plan/src/programm/main/sample_house_tests.hpp"

#include <iostream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/paket.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/aufnahme/probe/selbsttest.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::main {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;

constexpr const char* package_name = "0.9.9";

fs::path program_tests() {
  return fs::path(ORTVAL_BASE_DIR) / "Test";
}

}  // namespace

grundlage::Result<void> run_sample_house_test(const fs::path& tests, std::ostream& out) {
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  const fs::path folder = tests / "Wohnhaus";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));

  // The sample with its annex fills an A3 sheet only at 1:100, as the other runs on it draw it.
  house->model.meta.scale = 100;
  auto output = ausgabe::ui::save_output_package(folder.string(), house->working, house->model);
  if (!output) return std::unexpected(output.error());

  // The measurement list as the field book's control CSV, judged on the house as the editor holds it.
  app::EditorState editor;
  app::install_project(editor, house->working, gebaeude::clone_model(house->model), "Wohnhaus mit Anbau");
  const std::string csv = aufmass::write_control_csv(editor.document.model.survey.observations,
                                                     aufnahme::analyse_control(editor.document));
  auto package = studio::paket::publish_file_package(folder.string(), package_name, {{"Messungen.csv", csv}});
  if (!package) return std::unexpected(package.error());

  const std::string plan = (fs::path(*package) / "Wohnhaus.oplan").string();
  std::optional<modellkern::speicher::LoadedStore> store;
  auto saved =
      modellkern::speicher::save_project_store(plan, house->working, house->model, std::nullopt, store);
  if (!saved) return std::unexpected(saved.error());
  store.reset();
  auto reopened = modellkern::speicher::load_project_file(plan);
  if (!reopened) return std::unexpected(reopened.error());
  if (!gebaeude::same_items(reopened->items, house->working) ||
      !gebaeude::models_equal(reopened->model, house->model) || !(reopened->revision == saved->revision))
    return fail("Kontrolle des gespeicherten Wohnhauses fehlgeschlagen.");
  out << plan << '\n';
  return {};
}

grundlage::Result<void> run_sample_house_test() {
  return run_sample_house_test(program_tests(), std::cout);
}

grundlage::Result<void> run_capture_test_frame(const fs::path& tests) {
  const fs::path folder = tests / "KER-09";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec)
    return fail("Lokales Mediendepot · " + grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
  auto package = studio::paket::publish_file_package(
      folder.string(), package_name, {{"Hinweis.txt", "Synthetischer Raum und synthetisches Wohnhaus"}});
  if (!package) return std::unexpected(package.error());
  const fs::path run = *package;
  auto result = aufnahme::run_capture_test(run, tests.parent_path(), studio::capture_media_decoder());
  if (!result) return std::unexpected(result.error());
  const std::string text = grundlage::json::write(grundlage::json::Value(std::move(*result)));
  if (auto ok = dateien::write_file_atomically((run / "Ergebnis.json").string(), text); !ok)
    return fail("Lokales Mediendepot · " + ok.error().text);
  return {};
}

grundlage::Result<void> run_capture_test_frame() {
  return run_capture_test_frame(program_tests());
}

}  // namespace ortval::main

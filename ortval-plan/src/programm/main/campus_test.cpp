#include "ortval-plan/src/programm/main/campus_test.hpp"

#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/modell/raum/profil/reference_check.hpp"
#include "ortval-plan/src/programm/messung/campus/campus.hpp"
#include "ortval-plan/src/programm/messung/campus/ki/order_run.hpp"

namespace ortval::main {
namespace {

namespace fs = std::filesystem;

grundlage::Result<void> run_rotation_images(const fs::path& campus) {
  const fs::path folder = campus / "Drehen";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return grundlage::fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
  for (std::string_view key : {"klein", "gross", "xxl"}) {
    auto size = bueropark::parse_park_size(key);
    if (!size) return std::unexpected(size.error());
    auto park = bueropark::build_office_park_model(*size);
    if (!park) return std::unexpected(park.error());
    if (auto ok = raum::profil::run_reference_image_check(
            folder, key, park->working, park->model, expected_park_elements(*size));
        !ok)
      return ok;
  }
  return {};
}

grundlage::Result<void> run_campus_value(std::string_view value, const fs::path& base) {
  if (value == "ki") return kontrolle::run_assistant_order_check(base);
  if (value == "drehen") return run_rotation_images(kontrolle::campus_test_folder(base));
  auto size = bueropark::parse_park_size(value);
  if (!size) return std::unexpected(size.error());
  return kontrolle::run_campus_check(*size, value, base);
}

}  // namespace

std::uint64_t expected_park_elements(const bueropark::OfficeParkSize& size) {
  return size.rows * size.storeys * (14 * size.bays + 4);
}

int run_campus_test(std::string_view value, const fs::path& base) {
  const fs::path campus = kontrolle::campus_test_folder(base);
  std::error_code ec;
  fs::create_directories(campus, ec);
  if (ec) return 2;
  auto ran = run_campus_value(value, base);
  if (ran) return 0;
  (void)dateien::write_file_atomically((campus / "Letzter-Fehler.txt").string(), ran.error().text);
  return 1;
}

int run_campus_test(std::string_view value) {
  return run_campus_test(value, ORTVAL_BASE_DIR);
}

}  // namespace ortval::main

// Writes the two reference plans of the saved-view check into the local check archive below the base
// folder given: "Test/KER-09/Speicher-0.9.6/Bueropark.oplan" (the XXL office park, 107,904 objects) and
// "Test/KER-09/Komplex-0.9.6/Bueropark.oplan" (500,000 objects). Each is saved under a temporary name and
// renamed once complete, so a broken build never leaves a plan the check would take for a reference.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;

bool write_plan(const fs::path& folder, const bueropark::OfficeParkSize& size, std::uint64_t expected) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "Ordner %s: %s\n", folder.c_str(), ec.message().c_str());
    return false;
  }
  const fs::path target = folder / "Bueropark.oplan", partial = folder / ".Bueropark-neu.oplan";
  fs::remove(partial, ec);
  auto park = bueropark::build_office_park_model(size);
  if (!park) {
    std::fprintf(stderr, "%s\n", park.error().text.c_str());
    return false;
  }
  std::optional<modellkern::speicher::LoadedStore> slot;
  auto saved = modellkern::speicher::save_project_store(
      partial.string(), park->working, park->model, std::nullopt, slot);
  slot.reset();
  if (!saved || saved->objects != expected) {
    std::fprintf(stderr,
                 "%s\n",
                 saved ? ("Büropark mit " + std::to_string(saved->objects) + " statt " +
                          std::to_string(expected) + " Objekten.")
                             .c_str()
                       : saved.error().text.c_str());
    fs::remove(partial, ec);
    return false;
  }
  fs::rename(partial, target, ec);
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", target.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Basisordner fehlt.\n");
    return 2;
  }
  const fs::path archive = fs::path(argv[1]) / "Test" / "KER-09";
  if (!write_plan(archive / "Speicher-0.9.6", bueropark::xxl_park, 107904)) return 1;
  if (!write_plan(archive / "Komplex-0.9.6", bueropark::komplex_park, 500000)) return 1;
  return 0;
}

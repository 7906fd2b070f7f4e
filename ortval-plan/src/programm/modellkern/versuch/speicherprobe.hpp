#pragma once
// The incremental save trial run: an office park saved again and again with one window moved to and fro
// through one kept store session, each save writing one object row; without the session the same saves
// verify the whole file. Results in "Vergleich.json" of a new folder below "KER-09".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"

namespace ortval::modellkern::versuch {

struct StoreTrial {
  std::string label;                  // "Speicher" or "Komplex"
  std::uint64_t expected{};           // objects of the office park
  std::uint64_t saves{};              // saves in the loop; from the eighth on without the session
  std::optional<std::string> source;  // the JSON project converted into the file, else a built park
  bueropark::OfficeParkSize size{};   // the built park without a source
};
// "--speicher-test": Test/Campus/Bueropark-xxl.json, 107,904 objects, 10 saves. "--speicher-komplex":
// 89 bays × 16 rows × 25 storeys, 500,000 objects, 2 saves.
StoreTrial store_trial(const std::filesystem::path& tests, bool komplex);

// The note "Hinweis.txt" of the run folder.
std::string store_trial_note(const StoreTrial& trial);

grundlage::Result<void> run_store_test(const std::filesystem::path& tests, const StoreTrial& trial);

}  // namespace ortval::modellkern::versuch

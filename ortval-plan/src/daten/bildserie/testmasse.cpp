/*
 * Picks a built-in document by series name, parses it and releases its readings only if the given
 * reconstruction has the source fingerprint the document names.
 */
#include "ortval-plan/src/daten/bildserie/testmasse.hpp"

#include "ortval-plan/src/daten/bildserie/testmasse_daten.hpp"

namespace ortval::bildserie {

// Names must match exactly; an unknown one gives an empty view, which load_sample_readings reports
// as an unknown test series.
std::string_view sample_readings_document(std::string_view series) {
  if (series == "fotos") return kSampleReadingsFotos;
  if (series == "mp4") return kSampleReadingsMp4;
  if (series == "mov") return kSampleReadingsMov;
  return {};
}

grundlage::Result<std::vector<Reading>> load_sample_readings(const Reconstruction& solved,
                                                             std::string_view series) {
  const std::string_view document = sample_readings_document(series);
  if (document.empty()) return grundlage::fail("Unbekannte Testserie.");
  auto trace = grundlage::json::read<Trace>(document);
  if (!trace) return std::unexpected(trace.error());
  // The ends of a reading are point numbers of one particular solution, so on another source they
  // would name other points.
  if (trace->quelle != solved.source || trace->daten.size() != 64)
    return grundlage::fail(
        "Die Zuordnung hat sich geändert. Für die Testmaße das unveränderte Bildbeispiel laden.");
  // The documents carry no such mark, so it is set here on each reading after parsing.
  for (Reading& r : trace->daten) r.synthetic = true;
  return std::move(trace->daten);
}

}  // namespace ortval::bildserie

#pragma once
// What the detail series of the selected wall or window shows: its figures with the finished-floor level,
// the detail to draw and where it comes from, the junctions of its storey, the sheet title, the document
// and the proposed file name. Writing the file is the editor's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail_serie {

struct OutputDetail {
  detail::Basis basis;
  detail::Spec spec;
  std::string source;  // "Vorschlag · ungeprüft", "Modellstand" or "Vorlage"
};

// The selected wall or window of the active storey with its effective detail, or the unreviewed proposal
// given for it; none without a wall or window or when the layers miss the drawn thickness by > 0.01 mm.
std::optional<OutputDetail> resolve_output_detail(const gebaeude::Items& items, const projekt::Book& model,
                                                  std::optional<std::uint32_t> selected,
                                                  const std::optional<detail::Spec>& proposal = std::nullopt);

struct SeriesSheet {
  OutputDetail detail;
  std::vector<std::uint8_t> kinds;
  std::string title;
  std::string svg;
  std::string file_name;
};

// "Aufbau und Geometrie vor der Ausgabe abgleichen." when there is nothing to output.
grundlage::Result<SeriesSheet> prepare_detail_series(
    const gebaeude::Items& items, const projekt::Book& model, std::string_view project,
    std::optional<std::uint32_t> selected, const std::optional<detail::Spec>& proposal = std::nullopt);

}  // namespace ortval::detail_serie

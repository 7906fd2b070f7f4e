#pragma once
// The report files of a photo series as (name, bytes) in their fixed order: the series record, what was
// chosen and why, and the matched point pairs. Nothing is written here; the export and the self-tests put
// the files into a folder.
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/bildserie/laden.hpp"

namespace ortval::bildserie {

struct ReportFile {
  std::string name;
  std::string bytes;
  friend bool operator==(const ReportFile&, const ReportFile&) = default;
};

// The decision column of the frame list: "Verwendet" for a used frame, else the reason's text.
std::string_view frame_decision_text(const std::optional<Rejection>& reason);

// Bildfolge.json, Auswahl.csv, Punktpaare.csv; refused when the selection fails its checks or its stored
// reconstruction no longer replays.
grundlage::Result<std::vector<ReportFile>> write_series_report(const LoadedSeries& series);

}  // namespace ortval::bildserie

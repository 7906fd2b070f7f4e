#pragma once
// The report files of a photo series as (name, bytes) in their fixed order: the series record, what was
// chosen and why, and the matched point pairs. Nothing is written here; the export and the self-tests put
// the files into a folder.
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/daten/bildserie/raum/dateien.hpp"

namespace ortval::bildserie {

// The decision column of the frame list: "Verwendet" for a used frame, else the reason's text.
std::string_view frame_decision_text(const std::optional<Rejection>& reason);

// Bildfolge.json, Auswahl.csv, Punktpaare.csv, then the room-depth files of a stored reconstruction; refused
// when the selection fails its checks or its stored reconstruction no longer replays.
grundlage::Result<std::vector<ReportFile>> write_series_report(const LoadedSeries& series);

// "Bild {n} · Raster {step} px · {points} von {total} Stellen belegt", with the cross-check counts when
// there was one.
std::string depth_summary_line(const Recipe& recipe, const Selection& series);
// Colour of a depth share t (0 nearest, 1 farthest) between the five stops of the depth scale.
std::array<std::uint8_t, 3> depth_colour(double t);
std::string_view cell_reason_text(CellReason reason);

// The base files, then the depth files of the stored depth map when the series keeps one: `work` must be
// that map recomputed (its recipe equal to the stored one).
grundlage::Result<std::vector<ReportFile>> write_depth_report(const LoadedSeries& series,
                                                              const DepthWork* work);

}  // namespace ortval::bildserie

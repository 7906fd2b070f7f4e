/*
 * Builds the three report files of a photo series in memory: two CSV tables and the JSON record.
 * The selection is checked first, then the tables are filled row by row through cells, and the
 * stored reconstruction is verified before the record is written. An error at one of these steps
 * returns just the error, with no partial list of files.
 */
#include "ortval-plan/src/bildserie/oberflaeche/bericht/bericht.hpp"

#include <charconv>

#include "ortval-plan/src/bildserie/spur/spur.hpp"

namespace ortval::bildserie {
namespace {

// Fixed-point with exactly `places` digits, correctly rounded from the binary value.
std::string fixed(double v, int places) {
  // Room for the longest finite double: sign, 309 digits, point and the 6 places used here make
  // 317 characters, so the conversion cannot run out of space.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, places);
  return std::string(buf, r.ptr);
}

std::string cells(std::initializer_list<std::string_view> values) {
  std::string line;
  for (auto v : values) {
    // The separator depends on the line having text, so the first cell must not be empty; both
    // callers start with a number. Later cells may be empty: a frame without a time leaves two ";"
    // in a row.
    if (!line.empty()) line += ';';
    line += v;
  }
  return line + "\r\n";
}

}  // namespace

std::string_view frame_decision_text(const std::optional<Rejection>& reason) {
  if (!reason) return "Verwendet";
  switch (*reason) {
    case Rejection::manual: return "Abgewählt";
    case Rejection::blur: return "Unscharf";
    case Rejection::contrast: return "Kontrast fehlt";
    case Rejection::few: return "Zu wenig Merkmale";
    case Rejection::same: return "Doppelbild";
    case Rejection::overlap: return "Zu wenig Überlappung";
  }
  return "";
}

grundlage::Result<std::vector<ReportFile>> write_series_report(const LoadedSeries& series) {
  const Selection& s = series.selection;
  if (auto ok = check_series_selection(s); !ok) return std::unexpected(ok.error());

  // ";" separated, CR LF after every line, no quoting: no cell can hold ";" or a quote.
  std::string frames = "Nr;Quelle_SHA256;Zeit_ms;Breite;Hoehe;Merkmale;Schaerfe;Entscheidung\r\n";
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    const Observation& f = s.frames[i];
    frames += cells({std::to_string(i + 1), f.file, f.time_ms ? std::to_string(*f.time_ms) : std::string(),
                     std::to_string(f.quality.size[0]), std::to_string(f.quality.size[1]),
                     std::to_string(f.quality.features), fixed(f.quality.focus, 4), frame_decision_text(f.reason)});
  }
  std::string pairs = "Bild_A;Bild_B;Punkt;Ax_px;Ay_px;Bx_px;By_px;Abweichung_px;Verwendet\r\n";
  for (const Link& l : s.links)
    for (std::size_t m = 0; m < l.pair.inliers.size(); ++m) {
      const auto& p = l.pair.inliers[m];
      // m counts from 0 and the column from 1: removed position 2 shows as point 3 with "nein".
      // Removed pairs stay in the table.
      pairs += cells({std::to_string(l.left + 1), std::to_string(l.right + 1), std::to_string(m + 1), fixed(p.a[0], 5),
                      fixed(p.a[1], 5), fixed(p.b[0], 5), fixed(p.b[1], 5), fixed(p.error, 6),
                      l.removed.positions.contains(m) ? "nein" : "ja"});
    }

  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  std::string record;
  if (auto ok = grundlage::json::write_into(record, s, true); !ok) return std::unexpected(ok.error());
  return std::vector<ReportFile>{
      {"Bildfolge.json", std::move(record)}, {"Auswahl.csv", std::move(frames)}, {"Punktpaare.csv", std::move(pairs)}};
}

}  // namespace ortval::bildserie

#pragma once
// The three earthworks reports (the SVG drawing "Abtrag und Auftrag", the CSV point list and the JSON
// record), the test folder of the self-test, and the number texts shared with the window.
#include <string>
#include <string_view>

#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"

namespace ortval::gelaende {

std::string format_metres(double value);
std::string format_square_metres(double value);
std::string format_cubic_metres(double value);
// "Ausgeglichen", "{} Überschuss" or "{} Fehlmenge".
std::string format_balance_text(const geometriekern::erdarbeit::Totals& totals);
// At most 12 decimals, trailing zeros and a bare comma dropped.
std::string format_value_text(double value);
// The variant panel's line on a stored earthworks record: what the 3D view shows, cut and fill.
std::string earthworks_summary_line(const Work& work);

// The report named by the file name's extension (svg, csv or json, any case); writes nothing itself.
grundlage::Result<std::string> write_earthworks_svg(std::string_view file_name, const Terrain& existing,
                                                    const Work& work, const EarthworksResult& result);
// The site's inputs and all three reports as new files in `folder` (created with its parents).
grundlage::Result<void> write_earthworks_test_files(const std::string& folder, const Site& site);

}  // namespace ortval::gelaende

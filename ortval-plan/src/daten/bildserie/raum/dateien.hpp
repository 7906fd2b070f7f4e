#pragma once
// Export files of a photo series as (name, bytes), and the number forms their CSV columns share.
#include <string>
#include <vector>

namespace ortval::bildserie {

struct ReportFile {
  std::string name;
  std::string bytes;
  friend bool operator==(const ReportFile&, const ReportFile&) = default;
};
using ReportFiles = std::vector<ReportFile>;

// The shortest digits that read back to the same value, never with an exponent; "NaN", "inf", "-inf".
std::string shortest_text(double v);
std::string shortest_text(float v);
// Fixed-point with exactly `places` digits, correctly rounded from the binary value.
std::string fixed_text(double v, int places);
// One CSV line: ";" between the cells, CR LF at its end.
std::string csv_line(std::initializer_list<std::string_view> cells);

}  // namespace ortval::bildserie

#pragma once
// What every output does with the project data: the date rule, the file-name stem, the change lines shown
// before a changed record is adopted, and the plain-text target check report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"

namespace ortval::ausgabe {

// YYYY-MM-DD of ASCII digits naming a real day, year 1000 or later.
bool parse_iso_date(std::string_view text);

// "DE", "IT", "EN", "FR"; "A3", "A2", "A1". Out-of-range indexes give the first entry.
std::string_view language_code(std::size_t lang);
std::string_view format_code(std::size_t format);

// "Plan-{code}-{revision}-{language}", every character of code and revision other than an ASCII letter,
// digit or "-" replaced by one "_".
std::string plan_base_name(const Meta& meta);

// "{label}   {old} → {new}" for every shown field that differs, then a line for a new project identity.
std::vector<std::string> describe_meta_changes(const Meta& before, const Meta& after);

// One door or window short of a project target; storey and id only order the list.
struct Deviation {
  std::string storey;
  std::string opening;
  std::string drawn;
  std::string target;
  std::string note;
  std::size_t storey_index{};
  std::uint32_t id{};
  friend bool operator==(const Deviation&, const Deviation&) = default;
};

// The words joined by single blanks, "–" when none remain.
std::string clean_report_text(std::string_view text);

// The report {base}-Pruefung.txt: UTF-8, CR LF line ends, ending with an empty line.
std::string write_target_check_report(const std::vector<Deviation>& deviations, const Meta& meta);

}  // namespace ortval::ausgabe

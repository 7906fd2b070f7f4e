#pragma once
// What the scan supports and what is assumed, in German lines: the adoption page's evidence list, the
// check page's header and the detail of the picked element, with the small formatters the tool panel
// shares. Lines are built as records first, so their texts and colours are known before drawing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"

namespace ortval::laserscan::modell {

struct EvidenceLine {
  std::string text;
  float size{12};
  bool semi{};  // the "Semi" face
  look::Rgb colour = look::muted;
  bool separator{};                          // a 6-point separator stands before the line
  std::optional<std::size_t> photo_check{};  // the gap whose original-photo check follows the line
};

std::string format_metres3(double x);                  // "2,500"; below 0.0005 in magnitude "0,000"
std::string format_signed_mm(double x);                // "+1,5", "-0,4"
std::string element_name(const gebaeude::Item& item);  // "Fenster #12"
// Walls "3250 × 2500 × 240 mm"; openings "1010 × 1260 mm   ·   Brüstung 900".
std::string element_size_text(const gebaeude::Item& item);
std::string edge_offset_text(const ComparisonLine& line);
std::string source_number_text(const std::optional<std::uint64_t>& row);  // the number, "–" when absent
std::array<std::string, 4> edge_source_texts(const std::array<std::optional<std::uint64_t>, 4>& rows);
// "{example}{method}    ·    {answer} → {chosen}{changed}"
std::string image_proof_summary(const Decision& proof, const Cut& cut);

// The list of the adoption page for the preview of the recipe over the bundle.
std::vector<EvidenceLine> adoption_evidence_lines(const PendingAdoption& preview,
                                                  const ScanComparison& comparison);
// The detail of comparison line `selected` of the receipt's check.
std::vector<EvidenceLine> check_detail_lines(const Receipt& receipt, std::size_t selected,
                                             const ScanComparison& comparison);

// `photo_check` draws the original-photo check of a gap where a line names one.
void show_evidence_lines(const std::vector<EvidenceLine>& lines,
                         const std::function<void(std::size_t)>& photo_check = {});
// The adoption page's list in a scroll area 14 points narrower than the page, as tall as the list needs and
// at most `height`.
void show_adoption_evidence(float width, float height, const PendingAdoption& preview,
                            const ScanComparison& comparison);
// "Scanvergleich", the chooser of the built-in elements ("Eingebaute Teile") and, narrow, the pane toggle.
void show_check_header(const Receipt& receipt, std::size_t& selected, bool& pane, bool narrow);
// "Bild" and "Maße" in a right-to-left row, "Maße" at the right edge; "Maße" sets the flag.
void show_pane_toggle(bool& dimensions);

}  // namespace ortval::laserscan::modell

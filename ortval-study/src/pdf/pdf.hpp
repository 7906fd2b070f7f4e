#pragma once
// The report's own PDF writer: an ordered list of objects, deflated streams, the two embedded TrueType
// fonts as composite fonts over their glyph ids, the logo image, and the three drawing constructs of a
// page (filled rectangle, text run, logo).
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace studie::pdf {

// A TrueType face as the report needs it; `used` maps each drawn glyph to the first character drawn with
// it.
struct ReportFont {
  std::string name;
  std::span<const std::uint8_t> file;
  std::uint16_t units_per_em{};
  std::int16_t x_min{}, y_min{}, x_max{}, y_max{};
  std::int16_t ascent{}, descent{}, cap_height{};
  std::vector<std::uint16_t> advances;  // per glyph id; the last one repeats
  std::unordered_map<char32_t, std::uint16_t> glyphs;
  std::map<std::uint16_t, char32_t> used;

  std::uint16_t glyph_of(char32_t c) const;
  double advance(std::uint16_t glyph) const;
};

// Parses a TrueType file (face 0): head, hhea, hmtx, OS/2 and the Unicode cmap subtables.
grundlage::Result<ReportFont> parse_report_font(std::string name, std::span<const std::uint8_t> file);

// The two report fonts built into the program: 0 "Inter-Regular", 1 "Inter-SemiBold"; "Inter" when either
// cannot be read.
grundlage::Result<std::array<ReportFont, 2>> report_fonts();

// The report's logo PNG.
std::span<const std::uint8_t> logo_png();

using Objects = std::vector<std::string>;

// Deflates `data` (zlib, level 6) into a new stream object; its number.
std::size_t add_stream_object(Objects& objects, std::string_view data, std::string_view extra);

// The five objects of one font: file, descriptor, ToUnicode map, descendant and Type0 font; the number of
// the Type0 font.
std::size_t embed_report_font(const ReportFont& font, Objects& objects);

// Advance width of the text in points.
double text_width(const ReportFont& font, std::string_view text, float size);

// The pages being drawn: A4 portrait, positions measured from the top edge.
struct ReportCanvas {
  std::array<ReportFont, 2> fonts;
  std::vector<std::string> pages;  // finished contents
  std::string page;                // the current page's content
  std::string header_line{};       // the running header of every page
  std::string section_title{};     // repeated by a page break
  float y = 136;                   // the flow's cursor
  bool italian{};
};

// Colours of the report.
namespace palette {
inline constexpr const char* ink = "0.067 0.125 0.2";
inline constexpr const char* body = "0.32 0.39 0.47";
inline constexpr const char* accent = "0 0.43 0.51";
inline constexpr const char* warning = "0.55 0.26 0.03";
inline constexpr const char* rule = "0.85 0.88 0.91";
inline constexpr const char* header_fill = "0.925 0.963 0.97";
}  // namespace palette

// Closes the current page (when anything is drawn on it) and draws the frame of the next one: logo, brand,
// running title, rules, footer notice, page number, header line and section title.
void start_page(ReportCanvas& c, std::string_view section_title);

// A new page with the same section title when `h` more points do not fit above the bottom limit.
void ensure_room(ReportCanvas& c, float h);

// Word-wrapped text over the column, 9.4 pt.
void draw_paragraph(ReportCanvas& c, std::string_view text, std::string_view colour);

// A subheading, 12 pt.
void draw_heading(ReportCanvas& c, std::string_view text);

// One table row; a header row is filled and set in the accent colour.
void draw_table_row(ReportCanvas& c, const std::vector<std::string>& cells, const std::vector<float>& widths,
                    bool header);

// Starts a new page after the current one.
void next_page(ReportCanvas& c);

// A filled rectangle in PDF coordinates (lower-left corner); `colour` is three numbers from 0 to 1.
void fill_rect(ReportCanvas& c, std::string_view colour, float x, float y, float w, float h);

// One text run on the baseline at x, `y_top` below the top edge; shortened with "…" to `max_width`.
void draw_text(ReportCanvas& c, float x, float y_top, std::string_view text, float size, int font,
               std::string_view colour, float max_width);

// The sign at the head of the page; the page frame letters the brand word beside it.
void place_logo(ReportCanvas& c);

// The whole file: catalog, page tree, logo, fonts and the pages with their contents, the cross-reference
// table and the trailer.
grundlage::Result<std::string> assemble_pdf(ReportCanvas& c);

}  // namespace studie::pdf

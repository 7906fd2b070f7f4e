/*
 * Lays out the report as a flow from top to bottom: each block asks ensure_room for its height,
 * draws at the cursor c.y and moves the cursor down. When the height does not fit, start_page
 * closes the page, draws the next frame and resets the cursor. Callers begin with start_page,
 * since a fresh canvas has a cursor but no frame. Text positions count from the top edge,
 * rectangles from the bottom edge.
 */
#include <algorithm>
#include <cstdio>

#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/pdf/pdf.hpp"

namespace studie::pdf {

namespace {

// line_limit stays half a point under column, so a line wrapped by draw_paragraph passes the width
// test in draw_text and gets no ellipsis.
constexpr float left = 39, column = 517, right = 556, bottom = 771, line_limit = 516.5f;

// Words split at Unicode white space.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0xFFFD;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    // An undecodable byte is stepped over singly and kept in the word; a step of 0 would never end
    // the loop.
    if (n == 0) n = 1;
    if (n != 0 && grundlage::text::is_white_space(c)) {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word.append(text.substr(i, n));
    }
    i += n;
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

}  // namespace

void start_page(ReportCanvas& c, std::string_view section_title) {
  if (!c.page.empty()) next_page(c);
  c.section_title = std::string(section_title);
  place_logo(c);
  // The measured width puts the second part of the brand directly after the first. The extra point
  // in the limit keeps rounding to float from shortening the word.
  const float brand = static_cast<float>(text_width(c.fonts[1], "ORTVAL", 12.5f));
  draw_text(c, 61, 46, "ORTVAL", 12.5f, 1, palette::ink, brand + 1);
  draw_text(c, 61 + brand, 46, ".kelvora", 12.5f, 0, palette::ink, 134);
  const char* title = c.italian ? "RELAZIONE DI LAVORO   /   SVILUPPO" : "ARBEITSBERICHT   /   ENTWICKLUNG";
  float w = static_cast<float>(text_width(c.fonts[1], title, 9));
  draw_text(c, right - std::min(w, 243.0f), 45, title, 9, 1, palette::accent, 243);
  fill_rect(c, palette::rule, left, 777.35f, column, 0.65f);
  fill_rect(c, palette::rule, left, 55.35f, column, 0.65f);
  draw_text(c,
            left,
            805,
            c.italian ? "Non validato · non costituisce verifica formale"
                      : "Nicht validiert · kein formeller Nachweis",
            9,
            1,
            palette::warning,
            360);
  char number[64];
  // pages holds only closed pages, so the number is right only after the next_page call above:
  // with one page closed this prints 02.
  std::snprintf(number, sizeof number, "v0.6.0-alpha.5    /    %02zu", c.pages.size() + 1);
  w = static_cast<float>(text_width(c.fonts[0], number, 9));
  draw_text(c, right - std::min(w, 144.0f), 805, number, 9, 0, palette::body, 144);
  draw_text(c, left, 89, c.header_line, 9, 1, palette::accent, column);
  draw_text(c, left, 118, c.section_title, 21, 1, palette::ink, column);
  c.y = 136;
}

void ensure_room(ReportCanvas& c, float h) {
  // A block may end exactly at 771: from y = 756 a height of 15 fits, from 757 it breaks. The
  // title is copied because start_page overwrites c.section_title while reading its argument.
  if (c.y + h > bottom) start_page(c, std::string(c.section_title));
}

void draw_paragraph(ReportCanvas& c, std::string_view text, std::string_view colour) {
  const ReportFont& f = c.fonts[0];
  const float size = 9.4f;
  const double blank = text_width(f, " ", size);
  std::vector<std::string> lines;
  std::string line;
  double width = 0;
  for (const std::string& word : words(text)) {
    const double w = text_width(f, word, size);
    if (w > line_limit) {
      // Too wide for any line: it starts a line of its own and is broken at characters.
      if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
        width = 0;
      }
      for (std::size_t i = 0; i < word.size();) {
        char32_t ch;
        std::size_t n = grundlage::text::decode_utf8(word, i, ch);
        if (n == 0) n = 1;
        const std::string piece = word.substr(i, n);
        const double cw = text_width(f, piece, size);
        // The test for an empty line lets a character wider than the limit still take a line.
        if (!line.empty() && width + cw > line_limit) {
          lines.push_back(std::move(line));
          line.clear();
          width = 0;
        }
        line += piece;
        width += cw;
        i += n;
      }
      // The rest of a broken word stays in line, so the next word can follow it.
      continue;
    }
    if (!line.empty() && width + blank + w > line_limit) {
      lines.push_back(std::move(line));
      line.clear();
      width = 0;
    }
    if (!line.empty()) {
      line += ' ';
      width += blank;
    }
    line += word;
    width += w;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  for (const std::string& l : lines) {
    ensure_room(c, 15);
    draw_text(c, left, c.y + 11, l, size, 0, colour, column);
    c.y += 14;
  }
  c.y += 4;
}

void draw_heading(ReportCanvas& c, std::string_view text) {
  // The heading uses 28 of the 51 points; the other 23 hold a text line (15) or a header row (22),
  // so a heading does not end a page alone.
  ensure_room(c, 51);
  c.y += 19;
  draw_text(c, left, c.y, text, 12, 1, palette::ink, column);
  c.y += 9;
}

void draw_table_row(ReportCanvas& c, const std::vector<std::string>& cells, const std::vector<float>& widths,
                    bool header) {
  const std::size_t n = std::max<std::size_t>(1, std::min(cells.size(), widths.size()));
  const float h = header ? 22 : 19;
  ensure_room(c, h);
  // Rectangles need their lower edge from the page bottom: 842 - (y + 22) = 820 - y. At y = 136
  // the fill spans 684 to 706, which is 136 to 158 from the top. A body row gets a thin rule
  // inside its last point instead.
  if (header)
    fill_rect(c, palette::header_fill, left, 820 - c.y, column, 22);
  else
    fill_rect(c, palette::rule, left, 841.55f - (c.y + 18.35f), column, 0.45f);
  float x = left;
  for (std::size_t i = 0; i < n && i < cells.size() && i < widths.size(); ++i) {
    const bool first = i == 0;
    const float size = header ? 8.8f : 9;
    const int font = header || first ? 1 : 0;
    const char* colour = header ? palette::accent : first ? palette::ink : palette::body;
    draw_text(c, x + 6, c.y + 0.68f * h, cells[i], size, font, colour, widths[i] - 10);
    x += widths[i];
  }
  c.y += h;
}

}  // namespace studie::pdf

/*
 * Lays out plan-book sheets in paper millimetres, with y running down from the top edge. Each view
 * is drawn in its own coordinates, hashed, measured and moved into its frame; circles, heading,
 * marks and revision cloud follow, and the title block comes last, because the order of the shapes
 * is the painting order. Problems a user can correct are collected as messages so that the sheet
 * can still be shown, while a missing sheet or format or unusable bounds end the layout. Writing
 * the PDF runs the same layout for the sheets in turn and refuses the first one that has a
 * message.
 */
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"
#include "ortval-plan/src/modell/planbuch/revision/revision.hpp"
#include "ortval-plan/src/modell/plansprache/sprache.hpp"

namespace ortval::planbuch {
namespace {

using papier::DrawingList;
using papier::SheetBox;

constexpr std::uint32_t ink = 0x172B3B, secondary_ink = 0x526775, accent = 0x00788C, rule = 0xBDCED4,
                        warning = 0xB43D31, number_field = 0xE7F4F4;

struct Paper {
  float width, height;
};
// Landscape sizes indexed by Sheet::format: 0 is A3, 1 is A2, 2 is A1, which is why the title
// block prints 3 minus the format.
constexpr Paper papers[3] = {{420, 297}, {594, 420}, {841, 594}};

struct Words {
  const char *code, *status, *print, *index, *book, *sheet, *sheets;
};
constexpr Words words[4] = {
    {"DE", "ENTWURF", "Druck 100 %", "Index", "Planbuch", "Blatt", "Blätter"},
    {"IT", "BOZZA", "Stampa 100 %", "Indice", "Tavole", "tavola", "tavole"},
    {"EN", "DRAFT", "Print 100 %", "Revision", "Drawing set", "sheet", "sheets"},
    {"FR", "ÉTUDE", "Imprimer à 100 %", "Indice", "Carnet", "feuille", "feuilles"},
};

void label(DrawingList& list, float x, float y, std::string text, float size, std::uint32_t colour, bool bold,
           int anchor) {
  papier::push_text(list, x, y, std::move(text), size, colour, bold, anchor);
}

bool in_box(const SheetBox& b, float x, float y) {
  return b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1;
}

bool in_drawing_area(const SheetBox& f, const Paper& p) {
  // The limits keep views clear of the lines drawn by draw_title_block: on A3 a frame may span x
  // 10 to 410 and y 23 to 257, with the header line at 22 and the title block starting at 259.
  const auto in_x = [&](float x) { return 10 <= x && x <= p.width - 10; };
  const auto in_y = [&](float y) { return 23 <= y && y <= p.height - 40; };
  return in_x(f.x0) && in_y(f.y0) && in_x(f.x1) && in_y(f.y1);
}

// The advance in ems of an annotation text in Inter SemiBold; its character count where the font fails.
double annotation_advance(std::optional<PdfFont>& font, bool& font_tried, const std::string& text) {
  // The caller keeps font and flag for the whole sheet, so the font is parsed at most once, on the
  // first mark with text, and a failed parse is not repeated.
  if (!font_tried) {
    font_tried = true;
    if (auto face = FontFace::parse(std::string(inter_semibold_ttf)))
      font = PdfFont{std::move(*face), "Inter-SemiBold", {}};
  }
  if (font)
    if (auto encoded = encode_pdf_text(*font, text)) return encoded->width;
  return static_cast<double>(grundlage::text::code_points(text));
}

std::string two_digits(std::size_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02zu", v);
  return buffer;
}

void draw_title_block(DrawingList& shapes, const Sheet& sheet, const Sheets& sheets,
                      const ausgabe::Meta& meta, const Paper& p, std::size_t lang, std::size_t dates) {
  const float w = p.width, h = p.height, t = h - 38;
  // A language index above 3 falls back to the last entry instead of reading past the table.
  const Words& word = words[std::min<std::size_t>(lang, 3)];
  papier::push_rectangle(shapes, 8, 8, w - 8, h - 8, ink, 0.24f);
  label(shapes, 14, 15.5f, "ORTVAL   /   PLAN", 3.0f, accent, true, -1);
  papier::push_fitted_text(shapes, 70, 15.5f, sheet.name, 3.8f, w - 150, true);
  label(shapes, w - 14, 15.5f, word.status, 2.7f, secondary_ink, true, 1);
  blatt::push_segment(shapes, 8, 22, w - 8, 22, 0.2f, ink);
  blatt::push_segment(shapes, 8, t, w - 8, t, 0.3f, ink);

  const std::uint32_t u = sheet.views.empty() ? 50 : sheet.views.front().scale;
  // Length of the bar in real millimetres, divided by the scale and split into four fields: 1:50
  // gives 2000 / 50 = 40 mm on paper, 10 per field, and 1:20 gives 50 mm. It follows the first
  // view only; views at other scales show theirs in their headings.
  const int bar = u < 20 ? 200 : u == 20 ? 1000 : 2000;
  const float segment = static_cast<float>(bar) / static_cast<float>(u) / 4.0f;
  for (int i = 0; i < 4; ++i) {
    const float x0 = 15 + segment * static_cast<float>(i), x1 = x0 + segment;
    if (i % 2 == 0) blatt::push_filled_rectangle(shapes, x0, t + 13, x1, t + 15.2f, ink);
    papier::push_rectangle(shapes, x0, t + 13, x1, t + 15.2f, ink, 0.15f);
  }
  label(shapes,
        15,
        t + 7,
        "1:" + std::to_string(u) + "   ·   " + std::to_string(bar) + " mm",
        2.8f,
        ink,
        true,
        -1);
  label(shapes, 15, t + 22, word.print, 2.45f, secondary_ink, false, -1);
  for (const float x : {78.0f, w - 179, w - 75}) blatt::push_segment(shapes, x, t, x, h - 8, 0.18f, rule);

  // Texts start 6 mm right of their divider, here 78. The width w - 270 ends them 7 mm before the
  // next one: on A3 they run from 84 to 234, with the divider at 241.
  papier::push_fitted_text(shapes, 84, t + 8, meta.project, 4.0f, w - 270, true);
  papier::push_fitted_text(shapes, 84, t + 16, meta.code + "   /   " + sheet.name, 3.0f, w - 270, false);
  papier::push_fitted_text(shapes, 84, t + 23, meta.author, 2.7f, w - 270, false);

  const std::string size_text = "A" + std::to_string(3 - sheet.format) + "   ·   " +
                                std::to_string(static_cast<int>(w)) + " × " +
                                std::to_string(static_cast<int>(h)) + " mm";
  label(shapes, w - 173, t + 7, size_text, 3.0f, ink, true, -1);
  label(
      shapes, w - 173, t + 15, plansprache::localize_date(meta.date, dates), 2.8f, secondary_ink, false, -1);
  label(shapes,
        w - 173,
        t + 23,
        std::string(word.code) + "   /   " + word.index + " " + sheet.index,
        2.8f,
        secondary_ink,
        false,
        -1);

  // Painted after the divider and before the sheet number, which the fill would otherwise cover.
  blatt::push_filled_rectangle(shapes, w - 75, t, w - 8, h - 8, number_field);
  papier::push_fitted_text(shapes, w - 69, t + 11, sheet.nr, 6.0f, 55, true);
  label(shapes,
        w - 69,
        t + 22,
        std::string(word.book) + "   ·   " + std::to_string(sheets.pages.size()) + " " +
            (sheets.pages.size() == 1 ? word.sheet : word.sheets),
        2.7f,
        accent,
        false,
        -1);
}

}  // namespace

grundlage::Result<SheetLayout> layout_plan_book_sheets(const gebaeude::Items& working,
                                                       const projekt::Book& model, const Sheets& sheets,
                                                       std::size_t sheet_index) {
  if (sheet_index >= sheets.pages.size()) return grundlage::fail("Blatt fehlt.");
  const Sheet& sheet = sheets.pages[sheet_index];
  // Guards the lookup in papers, which has three entries.
  if (sheet.format >= 3) return grundlage::fail("Format fehlt.");
  const Paper paper = papers[sheet.format];

  // Terms, numbers and dates can each have their own language; one that is not set falls back to
  // the project's.
  const std::size_t lang = sheets.terms.value_or(model.meta.lang);
  const std::size_t numbers = sheets.numbers.value_or(model.meta.lang);
  const std::size_t dates = sheets.dates.value_or(model.meta.lang);
  ausgabe::Meta settings = model.meta;
  settings.lang = lang;

  SheetLayout out;
  out.width_mm = paper.width;
  out.height_mm = paper.height;
  if (sheet.views.empty()) out.messages.push_back("Das Blatt ist leer.");

  std::vector<std::string> labels;
  std::optional<PdfFont> font;
  bool font_tried = false;
  for (std::size_t v = 0; v < sheet.views.size(); ++v) {
    const View& view = sheet.views[v];
    const std::string name = plansprache::localized_view_label(view.source, settings, model);
    ausgabe::Meta view_settings = settings;
    view_settings.scale = view.scale;
    ViewDrawing drawn = draw_sheet_view(view, working, model, view_settings, numbers);
    if (!drawn.failure.empty()) out.messages.push_back(name + " · " + drawn.failure);
    // Taken before the drawing is moved and its shapes are handed to the sheet, so the view's
    // place on the paper stays out of the hash and moving a view does not make its marks stale.
    const std::string content_hash = view_content_hash(drawn.drawing);

    const papier::Bounds b = papier::drawing_bounds(drawn.drawing);
    if (!std::isfinite(b.min_x) || !std::isfinite(b.min_y) || !std::isfinite(b.max_x) ||
        !std::isfinite(b.max_y))
      return grundlage::fail(name + " · Keine gültige Ansicht.");
    const float w = b.max_x - b.min_x, h = b.max_y - b.min_y;
    // The frame leaves 3 mm at the sides, 11 above for the heading and 4 below, and is at least 66
    // wide. A drawing of 100 × 80 placed at (20, 30) gets the frame (20, 30) to (126, 125) and the
    // box (23, 41) to (123, 121).
    const SheetBox frame{view.x, view.y, view.x + std::max(w + 6, 66.0f), view.y + h + 15};
    const SheetBox box{view.x + 3, view.y + 11, view.x + 3 + w, view.y + 11 + h};

    if (!in_drawing_area(frame, paper))
      out.messages.push_back(sheet.nr + " · " + name + " ragt über die Zeichenfläche.");
    for (std::size_t p = 0; p < out.views.size(); ++p) {
      const SheetBox& o = out.views[p].frame;
      // Edges that merely touch count as overlap. Only views placed earlier are compared, so a
      // pair is met once, and the first hit ends the search; labels[p] names the view at
      // out.views[p].
      if (frame.y1 >= o.y0 && frame.x1 >= o.x0 && o.x1 >= frame.x0 && o.y1 >= frame.y0) {
        out.messages.push_back(name + " überschneidet sich mit " + labels[p] + ".");
        break;
      }
    }

    const float dx = box.x0 - b.min_x, dy = box.y0 - b.min_y;
    papier::translate_items(drawn.drawing, dx, dy);
    for (ViewMarker& m : drawn.markers) {
      m.x += dx;
      m.y += dy;
    }
    out.shapes.insert(out.shapes.end(),
                      std::make_move_iterator(drawn.drawing.begin()),
                      std::make_move_iterator(drawn.drawing.end()));
    for (const ViewMarker& m : drawn.markers) {
      // A circle appears only if some sheet in the book holds the marker's source, matching the
      // search by which the PDF writer finds link targets.
      const bool linked = std::any_of(sheets.pages.begin(), sheets.pages.end(), [&](const Sheet& s) {
        return std::any_of(
            s.views.begin(), s.views.end(), [&](const View& o) { return o.source == m.source; });
      });
      if (linked) papier::push_circle(out.shapes, {m.x, m.y}, 3.8f, accent, 0.32f);
    }

    std::string title = name;
    if (sheets.secondary && *sheets.secondary != lang) {
      ausgabe::Meta second = settings;
      second.lang = *sheets.secondary;
      title += "   /   " + plansprache::localized_view_label(view.source, second, model);
    }
    label(out.shapes, frame.x0 + 2, frame.y0 + 4, two_digits(v + 1), 2.9f, accent, true, -1);
    // Of the 34 mm taken off, 11 lie left of the title for the view number and 23 right of it for
    // the scale. The narrowest frame leaves 32 mm.
    papier::push_fitted_text(
        out.shapes, frame.x0 + 11, frame.y0 + 4, title, 3.0f, frame.x1 - frame.x0 - 34, true);
    label(out.shapes, frame.x1 - 2, frame.y0 + 4, "1:" + std::to_string(view.scale), 2.8f, accent, true, 1);
    blatt::push_segment(out.shapes, frame.x0 + 2, frame.y0 + 8, frame.x1 - 2, frame.y0 + 8, 0.17f, rule);

    const float s = static_cast<float>(view.scale);
    for (const Addition& mark : view.marks) {
      // Marks are stored in real size from the drawing's upper left corner: an offset of 1000 at
      // 1:50 becomes 20 mm on paper.
      const float ax = box.x0 + mark.a[0] / s, ay = box.y0 + mark.a[1] / s;
      const float bx = box.x0 + mark.b[0] / s, by = box.y0 + mark.b[1] / s;
      // A mark remembers the content hash it was made for. If the drawing has changed since, its
      // line is still drawn, but in the warning colour and with a message.
      const bool fresh = mark.basis == content_hash;
      if (!fresh || !in_box(box, ax, ay) || !in_box(box, bx, by))
        out.messages.push_back(sheet.nr + " · Ergänzung nach Modelländerung prüfen.");
      blatt::push_segment(out.shapes, ax, ay, bx, by, 0.28f, fresh ? accent : warning);
      papier::push_circle(out.shapes, {ax, ay}, 0.65f, accent, 0.22f);
      if (mark.text.empty()) continue;
      // Half the text width at size 2.7: an advance of 10 em is 27 mm wide, so the text reaches
      // 13.5 mm to each side of the mark's end point.
      const float half = 1.35f * static_cast<float>(annotation_advance(font, font_tried, mark.text));
      if (!in_box(box, bx - half, by - 2 - 1.7f) || !in_box(box, bx + half, by - 2 + 1.7f))
        out.messages.push_back(sheet.nr + " · Beschriftung der Ergänzung ragt aus der Ansicht.");
      label(out.shapes, bx, by - 2, mark.text, 2.7f, accent, true, 0);
    }

    const std::string state_hash = view_state_hash(content_hash, view);
    push_revision_cloud(out.shapes, frame, paper.width, paper.height, sheet.nr, v, state_hash, sheets);
    // Added only now, so the overlap check above never meets the view itself. The markers are
    // moved away here and must not be used afterwards.
    out.views.push_back(
        PlacedView{frame, std::move(drawn.markers), content_hash, state_hash, view.source, box});
    labels.push_back(name);
  }

  // Drawn last, so its filled number field covers a view that reaches into it. It gets the
  // project's own Meta, with the sheet languages passed separately.
  draw_title_block(out.shapes, sheet, sheets, model.meta, paper, lang, dates);
  return out;
}

grundlage::Result<std::string> write_plan_book_pdf(const gebaeude::Items& working, const projekt::Book& model,
                                                   const Sheets& sheets) {
  if (auto ok = check_plan_book(sheets); !ok) return std::unexpected(ok.error());
  if (sheets.pages.empty()) return grundlage::fail("Keine druckbaren Blätter.");
  std::vector<SheetLayout> layouts;
  layouts.reserve(sheets.pages.size());
  for (std::size_t i = 0; i < sheets.pages.size(); ++i) {
    auto layout = layout_plan_book_sheets(working, model, sheets, i);
    if (!layout) return std::unexpected(layout.error());
    // The first sheet with a message ends the run, and later sheets are not laid out. Layouts are
    // added in page order because the PDF writer pairs them with the pages by index.
    if (!layout->messages.empty())
      return grundlage::fail(sheets.pages[i].nr + " · " + layout->messages.front());
    layouts.push_back(std::move(*layout));
  }
  return write_plan_book_pdf_pages(sheets, layouts);
}

}  // namespace ortval::planbuch

/*
 * Turns finished sheet layouts into one PDF: it checks them, encodes the page contents on several
 * threads, then assembles the objects in a fixed order. Workers read the shared layouts and fonts
 * and hand back each page's stream with its glyphs, which are merged before the font objects are
 * written. Layouts measure millimetres down from the top edge and PDF counts up from the bottom,
 * so heights are flipped throughout. Object numbers are computed from positions, which ties the
 * order of the bodies to the references.
 */
#include "ortval-plan/src/modell/planbuch/druck/pdf.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <thread>
#include <utility>

#include "Grundlage/pdf/file.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/papier/number.hpp"
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"

namespace ortval::planbuch {
namespace {

// Points per millimetre. Page contents scale through their own cm matrix, but MediaBox, link
// rectangles and destinations lie outside it and are multiplied by this.
constexpr double s = 72.0 / 25.4;
// 48 MiB, held against each page's content text before it goes into a stream object.
constexpr std::size_t stream_cap = 50331648;

void fixed(std::string& out, double v, int decimals) {
  papier::append_fixed(out, v, decimals);
}

// Writes the channels of 0xRRGGBB as fractions: 0x00788C gives 0, 0.4706 and 0.5490. The operator
// decides whether they apply to strokes (RG) or fills (rg).
void colour(std::string& out, std::uint32_t c, const char* op) {
  for (const int shift : {16, 8, 0}) {
    fixed(out, static_cast<float>((c >> shift) & 255) / 255.0f, 4);
    out += ' ';
  }
  out += op;
  out += '\n';
}

bool same_source(const Source& a, const Source& b) {
  return a == b;
}

}  // namespace

grundlage::Result<std::string> write_plan_book_pdf_pages(const Sheets& sheets,
                                                         const std::vector<SheetLayout>& layouts) {
  if (auto ok = check_plan_book(sheets); !ok) return std::unexpected(ok.error());
  if (sheets.pages.empty()) return grundlage::fail("Keine druckbaren Blätter.");
  if (layouts.size() != sheets.pages.size()) return grundlage::fail("Keine druckbaren Blätter.");
  for (std::size_t i = 0; i < layouts.size(); ++i)
    if (!layouts[i].messages.empty())
      return grundlage::fail(sheets.pages[i].nr + " · " + layouts[i].messages.front());

  std::vector<PdfFont> fonts;
  for (const bool semibold : {false, true}) {
    auto font = papier::inter_pdf_font(semibold);
    if (!font) return std::unexpected(font.error());
    fonts.push_back(std::move(*font));
  }

  // The page streams are independent apart from the glyphs they record; each worker encodes with its own
  // copy of the fonts, and the glyphs are merged in page order, so the first record of a glyph is the one
  // the pages in order would have made.
  struct PageStream {
    grundlage::Result<std::string> stream = grundlage::fail("");
    std::map<std::uint16_t, std::pair<std::uint32_t, char32_t>> used[2];
  };
  std::vector<PageStream> pages(layouts.size());
  const auto write_page = [&](std::size_t i, std::vector<PdfFont>& own) -> grundlage::Result<std::string> {
    const SheetLayout& layout = layouts[i];
    const std::string& nr = sheets.pages[i].nr;
    const double h = layout.height_mm;
    std::string out = "q\n2.834645669 0 0 2.834645669 0 0 cm\n1 J 1 j\n";
    out.reserve(64 * layout.shapes.size() + 64);
    for (const papier::SheetItem& item : layout.shapes) {
      if (const auto* p = std::get_if<papier::SheetPath>(&item)) {
        // Width 0 marks a filled shape: fill colour, no pen width, then close and fill. Another
        // width strokes the path as it is, without closing it.
        colour(out, p->colour, p->width != 0 ? "RG" : "rg");
        if (p->width > 0) {
          fixed(out, p->width, 5);
          out += " w\n";
        }
        bool first = true;
        for (const papier::SheetPoint& q : p->points) {
          fixed(out, q.x, 5);
          out += ' ';
          fixed(out, h - static_cast<double>(q.y), 5);
          out += first ? " m\n" : " l\n";
          first = false;
        }
        out += p->width == 0 ? "h f\n" : "S\n";
      } else {
        const auto& t = std::get<papier::SheetText>(item);
        colour(out, t.colour, "rg");
        const int k = t.bold ? 1 : 0;
        auto encoded = encode_pdf_text(own[k], t.text);
        if (!encoded) return grundlage::fail(nr + " · " + encoded.error().text);
        const float cs = std::cos(t.angle), sn = std::sin(t.angle);
        const double hw = encoded->width * 0.5, z = t.size;
        // The item's point is the middle of the text, 0.35 em above the baseline, while Tm needs
        // the left end of the baseline. At angle 0, size 3 and an advance of 4 em, the origin lies
        // 6 mm left of the point and 1.05 mm below it.
        const double ox = t.x - (cs * hw + sn * 0.35) * z, oy = (h - t.y) - z * (cs * 0.35 - sn * hw);
        out += "BT /F" + std::to_string(k + 1) + " ";
        fixed(out, z, 5);
        out += " Tf ";
        // The sines have swapped signs because the angle is given with y pointing down, while PDF
        // has y pointing up.
        for (const double v : {static_cast<double>(cs),
                               -static_cast<double>(sn),
                               static_cast<double>(sn),
                               static_cast<double>(cs)}) {
          fixed(out, v, 7);
          out += ' ';
        }
        fixed(out, ox, 5);
        out += ' ';
        fixed(out, oy, 5);
        out += " Tm <" + encoded->glyphs + "> Tj ET\n";
      }
      if (out.size() > stream_cap) return grundlage::fail(nr + " · Blatt enthält zu viele Zeichenobjekte.");
    }
    out += "Q\n";
    auto stream = pdf_stream_object(out, false);
    if (!stream) return grundlage::fail(nr + " · " + stream.error().text);
    return stream;
  };
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    std::vector<PdfFont> own;
    for (const PdfFont& f : fonts) own.push_back(PdfFont{f.face, f.name, {}});
    // The counter hands each index to one worker, so the writes to pages[i] need no lock.
    for (std::size_t i = next++; i < pages.size(); i = next++) {
      pages[i].stream = write_page(i, own);
      // Emptying the maps here keeps one sheet's glyphs out of the record of the next sheet this
      // worker takes.
      for (int k = 0; k < 2; ++k) pages[i].used[k] = std::exchange(own[k].used_glyphs, {});
    }
  };
  {
    const std::size_t threads =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, pages.size()});
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread works too: with 12 hardware threads and 3 pages, two
    // extra threads run. The pool joins at the end of this block, before the pages are read.
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
  }
  std::vector<std::string> page_streams;
  for (PageStream& page : pages) {
    if (!page.stream) return std::unexpected(page.stream.error());
    for (int k = 0; k < 2; ++k)
      for (const auto& [glyph, entry] : page.used[k]) fonts[k].used_glyphs.try_emplace(glyph, entry);
    page_streams.push_back(std::move(*page.stream));
  }

  std::vector<std::string> bodies;
  std::string kids;
  // Objects 1 and 2 are the catalog and page tree, 3 to 7 and 8 to 12 the fonts, then come two per
  // sheet: the third sheet has page 17 and contents 18. Another number of objects per font would
  // break these references.
  for (std::size_t i = 0; i < layouts.size(); ++i)
    kids += (i ? " " : "") + std::to_string(13 + 2 * i) + " 0 R";
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  bodies.push_back("<< /Type /Pages /Count " + std::to_string(layouts.size()) + " /Kids [" + kids + "] >>");
  for (std::size_t k = 0; k < 2; ++k)
    if (auto ok = papier::append_type0_font(bodies, fonts[k], k == 0 ? 3 : 8); !ok)
      return std::unexpected(ok.error());
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const SheetLayout& layout = layouts[i];
    std::string annots;
    for (const PlacedView& view : layout.views)
      for (const ViewMarker& marker : view.markers) {
        // The first view in sheet order with the marker's source becomes the target; a marker
        // without one gets no link.
        bool found = false;
        for (std::size_t k = 0; k < sheets.pages.size() && !found; ++k)
          for (std::size_t l = 0; l < sheets.pages[k].views.size() && !found; ++l) {
            if (!same_source(sheets.pages[k].views[l].source, marker.source) || l >= layouts[k].views.size())
              continue;
            found = true;
            const papier::SheetBox& fr = layouts[k].views[l].frame;
            const double hk = layouts[k].height_mm, hi = layout.height_mm;
            annots += "<< /Type /Annot /Subtype /Link /Rect [";
            // An 8 mm square round the marker: at x 100, y 60 on a sheet 297 mm high it spans 96
            // to 104 and 233 to 241 mm before scaling to points.
            for (const double v :
                 {marker.x - 4.0, hi - marker.y - 4.0, marker.x + 4.0, hi - marker.y + 4.0}) {
              fixed(annots, v * s, 4);
              annots += ' ';
            }
            annots.pop_back();
            annots += "] /Border [0 0 0] /Dest [" + std::to_string(13 + 2 * k) + " 0 R /FitR ";
            // FitR takes left, bottom, right, top, so the frame's lower edge y1 comes before y0,
            // flipped with the target sheet's height rather than this one's.
            for (const double v :
                 {static_cast<double>(fr.x0), hk - fr.y1, static_cast<double>(fr.x1), hk - fr.y0}) {
              fixed(annots, v * s, 4);
              annots += ' ';
            }
            annots.pop_back();
            annots += "] >> ";
          }
      }
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    fixed(page, layout.width_mm * s, 6);
    page += ' ';
    fixed(page, layout.height_mm * s, 6);
    page += "] /Resources << /Font << /F1 3 0 R /F2 8 0 R >> >> /Contents " + std::to_string(14 + 2 * i) +
            " 0 R /Annots [" + annots + "] >>";
    bodies.push_back(std::move(page));
    bodies.push_back(std::move(page_streams[i]));
  }
  return grundlage::pdf::assemble_file("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", bodies);
}

}  // namespace ortval::planbuch

/*
 * Exports a checked network as building entities, as lists with a bill of quantities, and as one
 * SVG plan per storey. export_services_model drives it: it first has write_network_ifc_entities
 * turn points and links into entities, which stops the export on a stale or zero-length element,
 * then writes the bill from those entities and the plans from the network itself. The tags N-<id>
 * and S-<id> are formed the same way in plans and entities, so a drawn label can be found in the
 * bill. An empty network gives empty results, not an error.
 */
#include "ortval-plan/src/modell/netze/fachmodell/entities.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/schrift/schrift.hpp"

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"

namespace ortval::netze {
namespace {

// Edge length used for both sizes of a point's entity; roles without a line of their own get 0.08.
double symbol_size(PointRole r) {
  if (r == PointRole::source) return 0.32;
  if (r == PointRole::light) return 0.2;
  if (r == PointRole::terminal) return 0.3;
  return 0.08;
}

// Shortest text that reads back to the same double, fixed notation, whole values without a point.
std::string plain(double v) {
  // Negative zero also equals 0 and is replaced here, since to_chars would write it as "-0".
  if (v == 0) v = 0;
  // Fixed notation of a double needs up to 309 digits before the point or somewhat over 320
  // characters for the tiniest values, so 400 is enough.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

// The mask keeps 24 bits, so six digits and the terminator fit the buffer; 0xFF becomes "0000ff".
std::string hex_colour(std::uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06x", static_cast<unsigned>(c & 0xFFFFFF));
  return buf;
}

// A label's box about its baseline, in px: room for the 13 px face's capitals, digits and descenders.
constexpr double label_ascent = 12, label_descent = 3;

// Free places for every label of a storey plan. Segment ends, their points and the ends that leave the
// storey crowd around a distribution point or a riser, so a label that would cover an earlier one moves
// down a line at a time and gets a leader back to what it names.
class PlanLabels {
 public:
  // The baseline of a label `width` px wide whose first place is (x, y).
  double place(double x, double y, double width) {
    // One step equals the box height, 12 + 3, so a label moved by one line just touches its old
    // place, and touching does not count as covering.
    constexpr double line = 15, ascent = label_ascent, descent = label_descent;
    for (int k = 0;; ++k) {
      const Box box{x, y + k * line - ascent, x + width, y + k * line + descent};
      // The last try is taken even if it covers something, which bounds the loop at 256 steps,
      // 3840 px down.
      if (k == max_shift || is_free(box)) {
        add(box);
        return y + k * line;
      }
    }
  }

 private:
  struct Box {
    double x0, y0, x1, y1;
  };
  static constexpr int max_shift = 256;
  // Boxes are filed by grid cell, so a new label is compared only with those near it. A cell is
  // slightly higher than a label, so a box spans at most two rows.
  static constexpr double cell_w = 128, cell_h = 16;
  std::vector<Box> boxes_;
  std::map<std::pair<long long, long long>, std::vector<std::size_t>> cells_;

  // Visits each cell the box touches, edges included. floor rather than a plain cast keeps
  // negative places right: x from -5 to 100 covers columns -1 and 0, while a cast would give
  // column 0 alone.
  template <class F>
  void each_cell(const Box& b, F&& f) const {
    for (long long cx = static_cast<long long>(std::floor(b.x0 / cell_w));
         cx <= static_cast<long long>(std::floor(b.x1 / cell_w));
         ++cx)
      for (long long cy = static_cast<long long>(std::floor(b.y0 / cell_h));
           cy <= static_cast<long long>(std::floor(b.y1 / cell_h));
           ++cy)
        f(std::pair{cx, cy});
  }
  // Two boxes that overlap share a point and therefore a cell, so looking only in the cells of b
  // misses none.
  bool is_free(const Box& b) const {
    bool free = true;
    each_cell(b, [&](const std::pair<long long, long long>& c) {
      if (auto it = cells_.find(c); it != cells_.end())
        for (std::size_t n : it->second) {
          const Box& o = boxes_[n];
          // Strict comparisons let boxes share an edge. A box met in several cells is tested again
          // with the same result.
          if (b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) free = false;
        }
    });
    return free;
  }
  // The box is stored before its cells are filled, so size() - 1 is its index in each of them.
  void add(const Box& b) {
    boxes_.push_back(b);
    each_cell(b, [&](const std::pair<long long, long long>& c) { cells_[c].push_back(boxes_.size() - 1); });
  }
};

// The labels are set at 13 px in the shipped sans-serif face the plan names, a few pixels apart; without
// the face, each character gets the width of its widest letters.
constexpr double label_size = 13, label_gap = 3;

// The fallback gives 0.75 * 13 = 9.75 px per character, so "N-12" counts as 39 px. Code points are
// counted, not bytes, because an umlaut takes two bytes in UTF-8.
double label_width(const std::string& text) {
  return plattform::schrift::sans_text_width(text, label_size)
      .value_or(0.75 * label_size * double(grundlage::text::code_points(text)));
}

// Draws walls, segments, points and labels of storey i as an SVG document. Returns an empty string
// when the storey has neither a wall nor a point, which the caller takes as no sheet.
std::string storey_plan(std::size_t i, const gebaeude::Items& items, const Network& network,
                        const projekt::Book& model, std::size_t findings) {
  // The bounds start inverted at infinity, so they stay infinite when nothing is added, and the
  // test below recognises the empty storey.
  float min_x = std::numeric_limits<float>::infinity(), min_y = min_x;
  float max_x = -std::numeric_limits<float>::infinity(), max_y = max_x;
  auto grow = [&](gebaeude::Pt p) {
    min_x = std::min(min_x, static_cast<float>(p.x));
    min_y = std::min(min_y, static_cast<float>(p.y));
    max_x = std::max(max_x, static_cast<float>(p.x));
    max_y = std::max(max_y, static_cast<float>(p.y));
  };
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::wall) {
      grow(it.a);
      grow(it.b);
    }
  for (const auto& [id, node] : network.points)
    if (node.ix == i) grow(node.p);
  if (!std::isfinite(min_x) || !std::isfinite(max_x) || !std::isfinite(min_y) || !std::isfinite(max_y))
    return {};
  const double w = static_cast<double>(max_x) - min_x, h = static_cast<double>(max_y) - min_y;
  // Fits the plan into 1000 px of width and 1000 / 1.6 = 625 px of height, whichever is tighter.
  // For w 10 and h 8 that is 1000 / max(11, 14.4), about 69.4 px per unit. The added 1 leaves a
  // margin and avoids dividing by zero when all points coincide.
  const double f = 1000 / std::max(w + 1, (h + 1) * 1.6);
  // The middle of the bounds lands at (550, 376) on the 1100 by 760 sheet.
  const double cx = (static_cast<double>(min_x) + max_x) / 2, cy = (static_cast<double>(min_y) + max_y) / 2;
  auto sx = [&](double x) { return plain((x - cx) * f + 550); };
  auto sy = [&](double y) { return plain((y - cy) * f + 376); };
  auto storey_xml = [&](std::uint64_t n) { return storey_name_xml(model, n); };

  std::string svg =
      "<rect width=\"100%\" "
      "height=\"100%\" fill=\"white\"/><g font-family=\"" +
      std::string(plattform::schrift::sans_font_family) + "\" font-size=\"13\">";
  svg += "<text x=\"35\" y=\"32\" font-size=\"21\">ORTVAL  /  " + storey_xml(i) + "  ·  Netzplan  ·  " +
         std::to_string(findings) + " offene Prüfpositionen im Projekt</text>";
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::wall)
      svg += "<line x1=\"" + sx(it.a.x) + "\" y1=\"" + sy(it.a.y) + "\" x2=\"" + sx(it.b.x) + "\" y2=\"" +
             sy(it.b.y) + "\" stroke=\"#d7dfe4\" stroke-width=\"" + plain(it.thick * f) + "\"/>";
  // One placer serves the whole sheet. Segment labels are placed first and keep their positions,
  // so point labels give way to them.
  PlanLabels labels;
  // The labels come last, each on a white knock-out of its box, so that no line drawn after its place was
  // found crosses it.
  std::string texts;
  // A label first placed at (x, y); moved, a thin leader runs from (from_x, from_y) to its start.
  const auto label = [&](double x,
                         double y,
                         double from_x,
                         double from_y,
                         const std::string& plain_text,
                         const std::string& xml,
                         const std::string& stroke) {
    // The width is measured on the plain text, because a character escaped in the XML takes
    // several characters there but only one on the sheet.
    const double width = label_width(plain_text);
    const double base = labels.place(x, y, width + label_gap);
    // An exact comparison works, since place returns y itself when the first position was free.
    if (base != y)
      svg += "<line x1=\"" + plain(from_x) + "\" y1=\"" + plain(from_y) + "\" x2=\"" + plain(x - 2) +
             "\" y2=\"" + plain(base - 4) + "\" stroke=\"" + stroke + "\" stroke-width=\"1\"/>";
    texts += "<rect x=\"" + plain(x - 1) + "\" y=\"" + plain(base - label_ascent) + "\" width=\"" +
             plain(width + 2) + "\" height=\"" + plain(label_ascent + label_descent) + "\" fill=\"white\"/>";
    texts += "<text x=\"" + plain(x) + "\" y=\"" + plain(base) + "\">" + xml + "</text>";
  };
  for (const auto& [id, link] : network.links) {
    // at throws if a link names a point that is not there; the export has run the integrity check
    // before it draws.
    const Node& a = network.points.at(link.a);
    const Node& b = network.points.at(link.b);
    const bool on_a = a.ix == i, on_b = b.ix == i;
    if (!on_a && !on_b) continue;
    const std::string stroke = "#" + hex_colour(medium_colour(a.s));
    if (on_a && on_b) {
      svg += "<line x1=\"" + sx(a.p.x) + "\" y1=\"" + sy(a.p.y) + "\" x2=\"" + sx(b.p.x) + "\" y2=\"" +
             sy(b.p.y) + "\" stroke=\"" + stroke + "\" stroke-width=\"4\"/>";
      const double mx = ((a.p.x - cx) * f + 550 + (b.p.x - cx) * f + 550) / 2;
      const double my = ((a.p.y - cy) * f + 376 + (b.p.y - cy) * f + 376) / 2;
      const std::string tag = "S-" + std::to_string(id);
      label(mx + 5, my - 5, mx, my, tag, tag, stroke);
    } else {
      // A segment that leaves the storey is shown as a ring at its end on this sheet, labelled
      // with the other end's storey. A link between storeys 0 and 1 thus appears on both sheets,
      // each naming the other.
      const Node& here = on_a ? a : b;
      const Node& other = on_a ? b : a;
      const double x = (here.p.x - cx) * f + 550, y = (here.p.y - cy) * f + 376;
      svg += "<circle cx=\"" + plain(x) + "\" cy=\"" + plain(y) + "\" r=\"13\" stroke=\"" + stroke +
             "\" fill=\"none\"/>";
      const std::string tag = "S-" + std::to_string(id) + " · ";
      // Measured with the plain storey name, written with its XML form. The leader starts at the
      // lower edge of the ring, whose radius is 13.
      label(x + 13,
            y + 16,
            x,
            y + 13,
            tag + gebaeude::storey_label(model, other.ix),
            tag + storey_xml(other.ix),
            stroke);
    }
  }
  // Points are drawn after the segments, so their dots cover the line ends; with radius 6 they
  // stay inside the rings.
  for (const auto& [id, node] : network.points) {
    if (node.ix != i) continue;
    const double x = (node.p.x - cx) * f + 550, y = (node.p.y - cy) * f + 376;
    const std::string fill = "#" + hex_colour(medium_colour(node.s));
    svg += "<circle cx=\"" + plain(x) + "\" cy=\"" + plain(y) + "\" r=\"6\" fill=\"" + fill + "\"/>";
    const std::string tag = "N-" + std::to_string(id);
    label(x + 5, y - 8, x, y, tag, tag, fill);
  }
  svg += texts;
  svg +=
      "<text x=\"35\" y=\"736\">Entwurf · Kürzel wie im Leistungsverzeichnis · ohne Druckmaßstab</text></g>";
  return grundlage::svg::document("width=\"1100\" height=\"760\"", svg);
}

}  // namespace

// Names come without the "IFC" prefix, which the bill adds. Junctions, risers and elbows depend on
// the medium, and roles without a matching class fall through to the general proxy.
std::string_view point_ifc_class(PointRole role, Medium medium) {
  switch (role) {
    case PointRole::source:
      return medium == Medium::power ? "ELECTRICDISTRIBUTIONBOARD" : "BUILDINGELEMENTPROXY";
    case PointRole::junction:
    case PointRole::riser:
    case PointRole::elbow:
      if (is_air_medium(medium)) return "DUCTFITTING";
      if (medium == Medium::power) return "CABLECARRIERFITTING";
      return "PIPEFITTING";
    case PointRole::light:
      return "LIGHTFIXTURE";
    case PointRole::socket:
      return "OUTLET";
    case PointRole::switch_:
      return "SWITCHINGDEVICE";
    case PointRole::terminal:
      return "AIRTERMINAL";
    case PointRole::tap:
      return "SANITARYTERMINAL";
    case PointRole::end:
    case PointRole::load:
    case PointRole::open:
      break;
  }
  return "BUILDINGELEMENTPROXY";
}

std::string_view segment_ifc_class(Medium medium) {
  if (medium == Medium::power) return "CABLECARRIERSEGMENT";
  if (is_air_medium(medium)) return "DUCTSEGMENT";
  return "PIPESEGMENT";
}

// Points come first, then links, each in the order of its container. The first element that cannot
// be placed ends the run with a message naming its number, so there is no partial list.
grundlage::Result<std::vector<NetworkEntity>> write_network_ifc_entities(const Network& network,
                                                                         const gebaeude::Items& working,
                                                                         const projekt::Book& model) {
  std::vector<NetworkEntity> out;
  if (network.points.empty()) return out;
  if (auto ok = check_network_integrity(network); !ok) return std::unexpected(ok.error());
  const NetworkCheck check = validate_network(network, working, model);
  out.reserve(network.points.size() + network.links.size());
  for (const auto& [id, node] : network.points) {
    bool placed = node_storey_key(node, model);
    if (placed && node.anchor) {
      const gebaeude::Item* item = find_anchored_item(node, working, model);
      // An anchored point is current only while its drawn item exists and still starts at exactly
      // the point's position. Moving the item alone makes the point stale until it is assigned
      // again.
      placed = item && item->a == node.p;
    }
    if (!placed)
      return grundlage::fail("Leitungsnetz · Punkt " + std::to_string(id) +
                             " neu zuordnen. Der Raum- oder Höhenbezug ist veraltet.");
    NetworkEntity e;
    // Kept beside the value because an unknown load is also stored as 0.
    e.load_known = node.load.has_value();
    e.load = node.load.value_or(0);
    e.tag = "N-" + std::to_string(id);
    // The key later finds the identity token for the GlobalId. An anchored point uses the key of
    // its drawn item, for example "item/7", and a free one its own number, "net/12".
    e.key = node.anchor ? "item/" + std::to_string(node.anchor->first) : "net/" + std::to_string(id);
    e.name = node.name;
    e.strand = strand_key(node.s, node.group);
    e.status = element_status_text(check, id);
    if (node.anchor) e.source_item = node.anchor->first;
    e.ifc_class = point_ifc_class(node.role, node.s);
    e.unit = medium_unit(node.s);
    e.storey = node.ix;
    e.x = node.p.x;
    // The entity's y axis runs opposite to the plan's. The segment vector below is flipped the
    // same way: from y 1 to y 3 gives start -1 and dy -2, which ends at -3.
    e.y = -node.p.y;
    e.z = node.z;
    e.size1 = e.size2 = symbol_size(node.role);
    e.colour = medium_colour(node.s);
    out.push_back(std::move(e));
  }
  for (const auto& [id, link] : network.links) {
    // Written as a negated >= so that a NaN length is refused too; a plain < would let it through.
    if (!(network_segment_length(network, link, model) >= 0.001))
      return grundlage::fail("Leitungsnetz · Strecke " + std::to_string(id) + " ohne Länge.");
    const Node& a = network.points.at(link.a);
    const Node& b = network.points.at(link.b);
    NetworkEntity e;
    e.has_vector = true;
    e.dx = b.p.x - a.p.x;
    e.dy = a.p.y - b.p.y;
    // The stored z values cannot simply be subtracted, as they count per storey: two risers both
    // at 2.4 in different storeys would give 0.
    e.dz = node_absolute_height(b, model) - node_absolute_height(a, model);
    // The load of a segment is the sum recorded for its flow end, which need not be link.b, as a
    // link can be drawn against the flow. It stays unknown when there is no sum or a part of it is
    // missing.
    const std::uint32_t flow_end = link_flow_ends(network, link).second;
    if (auto s = check.sums.find(flow_end); s != check.sums.end() && s->second.missing == 0) {
      e.load_known = true;
      e.load = s->second.sum;
    }
    e.tag = "S-" + std::to_string(id);
    // The same key form as for free points, so keys stay distinct only while a link and a free
    // point never share a number.
    e.key = "net/" + std::to_string(id);
    e.strand = strand_key(a.s, a.group);
    e.name = e.strand + " · " + std::to_string(link.a) + " → " + std::to_string(link.b);
    e.status = element_status_text(check, id);
    e.ifc_class = segment_ifc_class(a.s);
    e.unit = medium_unit(a.s);
    // A segment between storeys belongs to the storey of its first point; its vector carries it to
    // the other.
    e.storey = a.ix;
    e.x = a.p.x;
    e.y = -a.p.y;
    e.z = a.z;
    // Link sizes are stored a thousand times larger than the entity's unit: 200 becomes 0.2.
    e.size1 = link.size[0] / 1000;
    e.size2 = link.size[1] / 1000;
    e.segment = true;
    e.from = link.a;
    e.to = link.b;
    e.colour = medium_colour(a.s);
    out.push_back(std::move(e));
  }
  return out;
}

// Returns the lists, then the bill, then the storey plans. The entities are built before any file,
// so a stale point yields the message and no files at all.
grundlage::Result<std::vector<NamedFile>> export_services_model(const Network& network,
                                                                const gebaeude::Items& working,
                                                                const projekt::Book& model,
                                                                std::string_view project) {
  std::vector<NamedFile> out;
  if (network.points.empty()) return out;
  auto entities = write_network_ifc_entities(network, working, model);
  if (!entities) return std::unexpected(entities.error());
  const NetworkCheck check = validate_network(network, working, model);
  out = write_network_lists(network, check, model);

  // The byte order mark lets spreadsheet programs recognise the umlauts as UTF-8.
  std::string bill =
      "\xEF\xBB\xBF"
      "Strang;Bauteil;IFC_Klasse;GlobalId;Einheit;Menge;Status\r\n";
  for (const NetworkEntity& e : *entities) {
    const std::string token = identitaet::lookup_identity_key(model.identities, e.key);
    // Segments are billed by their length in space, so a vector of 3, 4 and 0 gives 5 m; a point
    // counts as one piece.
    const double quantity = e.segment ? std::sqrt(e.dx * e.dx + e.dy * e.dy + e.dz * e.dz) : 1.0;
    bill += e.strand + ";" + e.tag + ";IFC" + e.ifc_class + ";" +
            ifc::derive_ifc_global_id(project, e.ifc_class, token) + ";" + (e.segment ? "m" : "Stk.") + ";" +
            format_network_csv_number(quantity) + ";" + e.status + "\r\n";
  }
  out.emplace_back("Leistungsverzeichnis.csv", std::move(bill));

  const std::size_t findings = network_finding_count(check);
  for (std::size_t i = 0; i < gebaeude::storey_count(model); ++i) {
    // working holds the items of the active storey, or of the only one without a house; the other
    // storeys come from the model.
    const bool working_list = !model.house || i == model.house->active;
    const gebaeude::Items* items = working_list ? &working : gebaeude::model_storey_items(model, working, i);
    // Stands in for a storey without an item list, whose network points can still fill a sheet.
    static const gebaeude::Items none;
    std::string svg = storey_plan(i, items ? *items : none, network, model, findings);
    // A storey with nothing to draw gets no file, but the numbers follow the storeys, so
    // Netz-00.svg may be followed by Netz-02.svg.
    if (svg.empty()) continue;
    char name[32];
    std::snprintf(name, sizeof name, "Netz-%02zu.svg", i);
    out.emplace_back(name, std::move(svg));
  }
  return out;
}

}  // namespace ortval::netze

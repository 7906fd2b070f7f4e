/*
 * Words the evidence for building parts taken from a laser scan and draws it with ImGui. The
 * builders walk a snapshot's recipe and scan bundle together with a finished comparison, and join
 * them by position: room, wall and gap indexes must mean the same thing in each. The result is a
 * flat list of styled lines whose order is the order on screen. Drawing then needs nothing but
 * that list, plus an optional callback for photo checks. The comparison is read and never changed
 * here.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/beleg/beleg.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"
#include "ortval-plan/src/daten/laserscan/modell/bild/bild.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace pieces = stuecke;
using aufmass::kontrollstand::format_optional_mm;
using gebaeude::Item;
using gebaeude::Kind;
using look::Rgb;

constexpr Rgb red = pieces::kWarning, teal = pieces::kAccent, slate = pieces::kSecondary, ink = pieces::kInk;

// Halves away from zero, and no "-0".
std::string fixed(double v, int places, bool sign = false) {
  // Scaling, rounding and scaling back settles the digits before formatting: 2.25 at one place
  // goes 22.5, 23, 2.3. Adding 0.0 turns a negative zero into a plain one, as with -0.04, which
  // rounds to -0. Values from 9e15 after scaling are left alone, since doubles hold hardly any
  // fraction there, and so are NaN and infinity.
  const double scale = std::pow(10.0, places);
  if (std::isfinite(v) && std::abs(v) * scale < 9e15) v = std::round(v * scale) / scale + 0.0;
  return grundlage::text::decimal_comma(v, places, grundlage::text::Zeros::keep, sign);
}

// Whole millimetres, halves away from zero.
std::string mm(double metres) {
  return std::to_string(gap_mm(metres));
}

// One point inside the opening is enough, whatever the distances say. A P95 of exactly 20 still
// passes, and a missing P95 raises no doubt by itself.
bool doubtful(const ComparisonLine& line) {
  return line.blocking > 0 || (line.p95_mm && *line.p95_mm > 20);
}

// The evidence of a cut: summary, the answer's texts and the crop.
// Without the crop line the original-photo check of gap `g` follows the answer's texts.
void add_proof_lines(std::vector<EvidenceLine>& out, std::string head, const Decision& d, const Cut& cut,
                     bool crop, std::optional<std::size_t> g = {}) {
  // Adds three lines with the crop and two without. Only the short form hands the gap number on,
  // attached to the answer's texts, so the photo check is drawn right below them.
  out.push_back({std::move(head) + image_proof_summary(d, cut), 13, true, teal});
  out.push_back(
      {d.answer.hinweis + "  " + d.answer.pruefen, 12.5f, false, slate, false, crop ? std::nullopt : g});
  if (!crop) return;
  out.push_back({crop_line_text(d.proof), 12.5f, false, slate});
}

}  // namespace

std::string format_metres3(double x) {
  // Catches tiny values of either sign, so -0.0004 reads as a plain zero. NaN fails the comparison
  // and goes on to the general formatter.
  if (std::abs(x) < 0.0005) return "0,000";
  return fixed(x, 3);
}

std::string format_signed_mm(double x) {
  return fixed(x, 1, true);
}

std::string element_name(const Item& item) {
  return rahmen::built_in_part_entry(static_cast<std::uint8_t>(item.kind), item.id);
}

std::string element_size_text(const Item& item) {
  // The distance between both end points in plan, so slanting parts measure correctly: from (0, 0)
  // to (3, 4) gives 5 m, shown as 5000.
  const double width = std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
  if (item.kind == Kind::wall) return mm(width) + " × " + mm(item.height) + " × " + mm(item.thick) + " mm";
  return mm(width) + " × " + mm(item.height) + " mm   ·   Brüstung " + mm(item.sill);
}

std::string edge_offset_text(const ComparisonLine& line) {
  // The order of the cases matters. Measured edge offsets win; a cut without them was placed by
  // hand; what remains has no cut and is judged by its distance to the wall face. The four offsets
  // are stored as left, right, bottom, top.
  if (line.delta_mm) {
    const auto& d = *line.delta_mm;
    return "Kantenversatz in mm    L " + format_signed_mm(d[0]) + "   R " + format_signed_mm(d[1]) + "   U " +
           format_signed_mm(d[2]) + "   O " + format_signed_mm(d[3]);
  }
  if (line.cut) return "Manuell gesetzt. Keine abgeleiteten Flanken.";
  return "Einseitiger Wandabstand    P95 " + format_optional_mm(line.p95_mm) + "   ·   Max. " +
         format_optional_mm(line.max_mm);
}

std::string source_number_text(const std::optional<std::uint64_t>& row) {
  // Row 0 is a real number and prints as 0; only an absent one gives the dash.
  return row ? std::to_string(*row) : "–";
}

// Keeps the order of the input, which the detail list labels L, R, U, O by position.
std::array<std::string, 4> edge_source_texts(const std::array<std::optional<std::uint64_t>, 4>& rows) {
  std::array<std::string, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = source_number_text(rows[i]);
  return out;
}

std::string image_proof_summary(const Decision& d, const Cut& cut) {
  // The order start, width, sill, height has to match the approved values, as the arrays are
  // compared element by element. Comparing whole millimetres ignores smaller drift: with 1010
  // approved, a width of 1.0104 m still counts as unchanged, while 1.0106 m gives 1011 and is
  // marked as altered. A different label marks it too.
  const std::array<std::int64_t, 4> now{
      gap_mm(cut.start), gap_mm(cut.width), gap_mm(cut.sill), gap_mm(cut.height)};
  const bool changed = cut.label != d.selected || now != d.approved;
  return std::string(d.proof.sample ? "Beispiel · " : "") + review_method_label(d.method) + "    ·    " +
         reply_class_text(d.answer.klasse) + " → " + gap_label_text(d.selected) +
         (changed ? " · nachträglich geändert" : "");
}

std::vector<EvidenceLine> adoption_evidence_lines(const PendingAdoption& p,
                                                  const ScanComparison& comparison) {
  const Snapshot& s = p.receipt.snapshot;
  const Recipe& r = s.recipe;
  const Bundle& b = s.basis;
  std::vector<EvidenceLine> out;
  out.push_back({std::to_string(s.items.size() + s.plates.size()) +
                     " Bauteile hinzufügen. Bestehende Objekte bleiben unverändert.",
                 15,
                 true,
                 ink});
  out.push_back({"Maßanpassungen    " + std::to_string(p.changed) + "    ·    Ungeklärt    " +
                     std::to_string(p.open) + "    ·    Verdeckt    " + std::to_string(p.blocked),
                 13,
                 false,
                 slate});
  out.push_back({"Projektlage X " + format_metres3(r.transform.at.x) + " m  /  Y " +
                     format_metres3(r.transform.at.y) + " m    ·    Drehung " +
                     format_metres3(r.transform.angle) + "°    ·    " +
                     (r.transform.aligned ? "Scanbezug" : "frei gesetzt"),
                 12,
                 false,
                 slate});
  out.push_back({std::to_string(comparison.count) + " von " + std::to_string(b.scan.info.points) +
                     " Punkten. Der Scan wird im lokalen Medienverzeichnis gesichert. Die Zuordnung ist kein "
                     "unabhängiger Maßnachweis.",
                 12,
                 false,
                 slate});
  // Summed over all comparison lines, including those of rooms that are not kept below. With a sum
  // of zero the warning is left out.
  std::uint64_t blocking = 0;
  for (const ComparisonLine& line : comparison.lines) blocking += line.blocking;
  if (blocking > 0)
    out.push_back({"Messpunkte in geplanten Öffnungen    " + std::to_string(blocking) +
                       "    ·    Kanten noch einmal prüfen.",
                   14,
                   true,
                   red});
  out.push_back(
      {"Wand- und Plattenstärken sowie Baustoffe sind Annahmen. Die Wände werden lotrecht gezeichnet. "
       "Verdeckungen und offene Lücken erzeugen keine Öffnung.",
       13.5f,
       false,
       red});
  // Recipe and bundle rooms are paired by index, and the shorter list ends the loop. Skipped rooms
  // keep their number, because the comparison lines and plates below are matched to this same
  // index.
  for (std::size_t ri = 0; ri < r.rooms.size() && ri < b.rooms.size(); ++ri) {
    const Choice& c = r.rooms[ri];
    if (!c.keep) continue;
    const auto& room = b.rooms[ri];
    out.push_back({c.name + "    ·    " + format_metres3(c.height) + " m lichte Höhe", 16, true, ink, true});
    // One missing height reference is enough for the warning, be it floor or ceiling.
    if (!room.base || !room.ceiling)
      out.push_back({"Raumhöhe oder Fußpunkt nur aus dem Wandfeld abgeleitet. Nachmessen.", 12, false, red});
    for (std::size_t w = 0; w < c.walls.size(); ++w) {
      // Walls that are not created contribute no proof lines, and neither do cuts without a
      // picture decision. Wall and gap numbers count from one on screen, so indexes 0 and 1 read
      // as "Wand 1" and "Lücke 2".
      if (!c.walls[w].create) continue;
      for (std::size_t g = 0; g < c.walls[w].cuts.size(); ++g) {
        const Cut& cut = c.walls[w].cuts[g];
        if (!cut.picture) continue;
        add_proof_lines(out,
                        "Wand " + std::to_string(w + 1) + "   ·   Lücke " + std::to_string(g + 1) + "   ·   ",
                        *cut.picture,
                        cut,
                        true);
      }
    }
    for (const ComparisonLine& line : comparison.lines) {
      if (line.area != ri) continue;
      out.push_back({"+ " + element_name(line.installed) + "    ·    " + element_size_text(line.installed),
                     14,
                     true,
                     ink});
      out.push_back({"Fläche " + std::to_string(line.face) + "   ·   " + std::to_string(line.points) +
                         " Messpunkte   ·   " + edge_offset_text(line),
                     12.5f,
                     false,
                     doubtful(line) ? red : slate});
      // Two lookups follow each other: the line names a cut in the recipe, and that cut names the
      // scanned gap it came from. Each index is checked before use. Plain walls, and cuts without
      // a source gap, have no suggestion to compare and end here.
      if (!line.cut || line.wall >= c.walls.size() || *line.cut >= c.walls[line.wall].cuts.size()) continue;
      const Cut& cut = c.walls[line.wall].cuts[*line.cut];
      if (!cut.source || line.wall >= room.walls.size() || *cut.source >= room.walls[line.wall].gaps.size())
        continue;
      const auto& gap = room.walls[line.wall].gaps[*cut.source];
      // Only the horizontal extent is multiplied by the recipe's scale. With scale 1.01, a gap
      // from 1.0 to 2.0 m wide and 0.9 to 2.16 m high is listed as 1010 × 1260 mm.
      out.push_back({"Vorschlag " + mm((gap.end - gap.start) * r.transform.scale) + " × " +
                         mm(gap.head - gap.sill) + " mm    →    Modell " + mm(cut.width) + " × " +
                         mm(cut.height) + " mm    ·    " + std::to_string(line.blocking) +
                         " Punkte im Ausschnitt",
                     12.5f,
                     false,
                     slate});
    }
    for (const ComparisonPlate& plate : comparison.plates) {
      if (plate.area != ri) continue;
      // The comparison carries only the figures of a plate; label, area and depth come from the
      // recorded body with the same id. The first match ends the search, and a plate without one
      // adds no lines.
      for (const auto& [area, ceiling, body] : s.plates) {
        if (body.id != plate.id) continue;
        out.push_back({"+ " + body.label + "    ·    " + fixed(baukoerper::body_net_area(body), 2) +
                           " m²    ·    " + mm(body.depth) + " mm",
                       14,
                       true,
                       ink});
        out.push_back({std::to_string(plate.points) + " Stützpunkte   ·   " + std::to_string(plate.outside) +
                           " außerhalb   ·   P95 " + format_optional_mm(plate.p95_mm),
                       12.5f,
                       false,
                       slate});
        break;
      }
    }
  }
  out.push_back({"SHA-256 Original    " + b.scan.hash, 12, false, slate});
  return out;
}

std::vector<EvidenceLine> check_detail_lines(const Receipt& receipt, std::size_t selected,
                                             const ScanComparison& comparison) {
  // The index must name an existing comparison line; at() throws for anything beyond the end, so
  // an empty comparison cannot be shown here.
  const ComparisonLine& line = comparison.lines.at(selected);
  const Snapshot& s = receipt.snapshot;
  std::vector<EvidenceLine> out;
  out.push_back({element_name(line.installed) + "   ·   " + line_status_text(line),
                 16,
                 true,
                 line.modified ? red : teal});
  out.push_back({"Übernommen    " + element_size_text(line.installed), 13, false, slate});
  if (line.now) out.push_back({"Jetzt    " + element_size_text(*line.now), 13, false, slate});
  // An element that no longer exists gets no offsets and no count of points in its opening, just
  // its recorded size.
  if (line.exists) {
    out.push_back({edge_offset_text(line), 13, true, doubtful(line) ? red : ink});
    if (line.cut)
      out.push_back({"Messpunkte in der Öffnung    " + std::to_string(line.blocking),
                     14,
                     true,
                     line.blocking == 0 ? teal : red});
  }
  // Both pointers stay null when the recorded indexes do not fit the recipe. The list is still
  // completed then, with an empty room name and without photo proofs.
  const Choice* choice = line.area < s.recipe.rooms.size() ? &s.recipe.rooms[line.area] : nullptr;
  const Shape* shape = choice && line.wall < choice->walls.size() ? &choice->walls[line.wall] : nullptr;
  bool first = true;
  if (shape)
    for (std::size_t g = 0; g < shape->cuts.size(); ++g) {
      // A line for an opening shows the proof of its own gap; a line without a cut shows the
      // proofs of all cuts in its wall.
      if (line.cut && *line.cut != g) continue;
      const Cut& cut = shape->cuts[g];
      if (!cut.picture) continue;
      // Remembers where the proof block begins. An index is used because appending may move the
      // vector's storage and would leave a reference dangling.
      const std::size_t at = out.size();
      add_proof_lines(out, "Lücke " + std::to_string(g + 1) + "    ·    ", *cut.picture, cut, false, g);
      // Only the first proof block opens with a separator. If there is none, the flag is still set
      // and the room line below takes the separator instead.
      if (first) out[at].separator = true;
      first = false;
    }
  const auto* room = line.area < s.basis.rooms.size() ? &s.basis.rooms[line.area] : nullptr;
  // NaN stands for a wall that is not in the bundle. It shares the later check with any non-finite
  // stored spacing, and both read "offen".
  const double spacing =
      room && line.wall < room->walls.size() ? room->walls[line.wall].spacing : std::nan("");
  out.push_back({(choice ? choice->name : std::string()) + "    ·    Fläche " + std::to_string(line.face),
                 14,
                 true,
                 ink,
                 first});
  out.push_back({std::to_string(line.points) + " Punkte   ·   mittlerer Rasterabstand " +
                     (std::isfinite(spacing) ? mm(spacing) : std::string("offen")) + " mm",
                 13,
                 false,
                 slate});
  const auto sources = edge_source_texts(line.edge_rows);
  out.push_back({"Quellnummern\nL " + sources[0] + "    R " + sources[1] + "    U " + sources[2] + "    O " +
                     sources[3],
                 13,
                 false,
                 slate});
  out.emplace_back(
      "Die Stärke bleibt eine Annahme. Der Messvergleich ist keine unabhängige Kontrolle.", 13, false, ink);
  if (!comparison.frame_current)
    out.emplace_back("Der aktuelle Vermessungsbezug weicht vom damaligen Stand ab.", 13, false, red);
  // Separates the plates from the text above just once: the first plate of this room takes the
  // separator, or the hash line if the room has no plates.
  bool separated = false;
  for (const ComparisonPlate& plate : comparison.plates) {
    if (plate.area != line.area) continue;
    // Missing is tested before changed, so a removed plate always reads "fehlt".
    const char* state = !plate.exists ? "fehlt" : plate.modified ? "geändert" : "unverändert";
    out.push_back({std::string(plate.top ? "Decke" : "Boden") + "   ·   " + state + "\n" +
                       std::to_string(plate.points) + " Punkte   ·   " + std::to_string(plate.outside) +
                       " außerhalb   ·   P95 " + format_optional_mm(plate.p95_mm),
                   13,
                   false,
                   ink,
                   !separated});
    separated = true;
  }
  out.push_back({"SHA-256 Original\n" + comparison.original + "\nEinbau\n" + comparison.receipt,
                 11.5f,
                 false,
                 slate,
                 !separated});
  return out;
}

void show_evidence_lines(const std::vector<EvidenceLine>& lines,
                         const std::function<void(std::size_t)>& photo_check) {
  for (const EvidenceLine& line : lines) {
    if (line.separator) pieces::spaced_separator(6);
    if (line.semi)
      pieces::heading(line.text, line.size, line.colour);
    else
      pieces::coloured_text(line.text, line.size, line.colour);
    // Needs both a gap number on the line and a callback. The adoption page passes none, so the
    // list is plain text there. The callback draws at the current cursor, between this line and
    // the next.
    if (line.photo_check && photo_check) photo_check(*line.photo_check);
  }
}

void show_adoption_evidence(float width, float height, const PendingAdoption& preview,
                            const ScanComparison& comparison) {
  const auto lines = adoption_evidence_lines(preview, comparison);
  // An estimate, as font sizes differ and long lines may take more room; the quarter on top is the
  // reserve. Twenty lines at 20 points give 500, which a page height of 300 then cuts to 300, and
  // the rest scrolls.
  const float needed = float(lines.size()) * ImGui::GetTextLineHeightWithSpacing() * 1.25f;
  // ImGui reads a child height of zero as "fill the rest", hence the minimum of 1. Raising the
  // upper bound to at least 1 as well keeps the bounds in order, which std::clamp requires.
  if (ImGui::BeginChild("Bestandsänderungen",
                        ImVec2(std::max(0.0f, width - 14), std::clamp(needed, 1.0f, std::max(1.0f, height)))))
    show_evidence_lines(lines);
  // Has to run even when BeginChild returned false.
  ImGui::EndChild();
}

void show_pane_toggle(bool& dimensions) {
  const float w_measures = ImGui::CalcTextSize("Maße").x + 8, w_image = ImGui::CalcTextSize("Bild").x + 8;
  // Leaves room for both labels and one gap up to the right edge: with an edge at 400, widths of
  // 40 each and a spacing of 8, the pair starts at 312. The current cursor position is the lower
  // bound in a pane too narrow for that.
  const float x =
      ImGui::GetWindowContentRegionMax().x - w_measures - w_image - ImGui::GetStyle().ItemSpacing.x;
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), x));
  if (look::selectable("Bild", !dimensions, 0, ImVec2(w_image, 0))) dimensions = false;
  ImGui::SameLine();
  if (look::selectable("Maße", dimensions, 0, ImVec2(w_measures, 0))) dimensions = true;
}

void show_check_header(const Receipt& receipt, std::size_t& selected, bool& pane, bool narrow) {
  pieces::heading("Scanvergleich", 19);
  const auto& items = receipt.snapshot.items;
  ImGui::SameLine();
  ImGui::SetNextItemWidth(151);
  // An index outside the recorded items, as with an empty receipt, leaves the closed chooser
  // blank.
  const std::string closed = selected < items.size() ? element_name(items[selected].item) : std::string();
  if (look::begin_combo("##Eingebaute Teile", closed.c_str())) {
    std::vector<std::pair<std::uint8_t, std::uint32_t>> elements;
    // Filled in the order of the receipt, so a position in the list is the same position in its
    // items, which is what the selection stores.
    for (const auto& recorded : items)
      elements.emplace_back(static_cast<std::uint8_t>(recorded.item.kind), recorded.item.id);
    rahmen::built_in_part_list(elements, selected);
    // Unlike EndChild, this may only be called when the combo was opened.
    ImGui::EndCombo();
  }
  if (narrow) show_pane_toggle(pane);
}

}  // namespace ortval::laserscan::modell

/*
 * Turns a network and the result of its check into CSV, SVG and status text held in strings.
 * write_network_lists drives the work: it fixes the tree order and the finding count once, then
 * the point list and the schema walk that same order, so their rows correspond. The ventilation
 * rows come from compute_room_air_balance, which groups outlets by the label from
 * outlet_room_label. Names reach the CSV cells through quote_network_csv_cell and the drawing
 * through escape_network_xml_text. network_flow_analysis_input stands apart and works from the
 * building items instead of a Network.
 */
#include "ortval-plan/src/modell/netze/listen/lists.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/xml.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"

namespace ortval::netze {
namespace {

// UTF-8 byte order mark at the head of each CSV, by which spreadsheet programs recognise the
// encoding of umlauts and "m³/h".
constexpr std::string_view bom = "\xEF\xBB\xBF";
// Ends the CSV rows and their heading lines; the status text uses a plain line feed.
constexpr std::string_view crlf = "\r\n";

std::string fixed(double v, int decimals) {
  return grundlage::text::decimal_comma(v, decimals);
}

std::string storey_text(const projekt::Book& model, std::uint64_t ix) {
  return gebaeude::storey_label(model, static_cast<std::size_t>(ix));
}

// A point without a room gives an empty cell here, whereas outlet_room_label writes "offen" for
// it.
std::string room_label(const NetworkCheck& check, std::uint32_t id) {
  auto r = check.rooms.find(id);
  return r == check.rooms.end() ? std::string() : r->second;
}

// Cells are joined as they are, so a text that may hold a semicolon, quote or line break must come
// in already quoted. Numbers can stay bare, because their decimal comma does not clash with the
// semicolon.
void row(std::string& out, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out += ';';
    out += cells[i];
  }
  out += crlf;
}

// An absent value stays an empty cell, which keeps it apart from an entered zero, "0,0000".
std::string optional_number(const std::optional<double>& v) {
  return v ? format_network_csv_number(*v) : std::string();
}

}  // namespace

std::string format_network_csv_number(double value) {
  return fixed(value, 4);
}

// Only the first character decides on the apostrophe, and it goes inside the quotes. The text =a"b
// becomes "'=a""b", and an empty text becomes a pair of quotes.
std::string quote_network_csv_cell(std::string_view text) {
  std::string out = "\"";
  if (!text.empty() && (text[0] == '-' || text[0] == '=' || text[0] == '+' || text[0] == '@')) out += '\'';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string escape_network_xml_text(std::string_view text) {
  // The shared escaper also writes quotes as entities; every "&" of the text became "&amp;", so each
  // "&quot;" left in its output stands for a quote and goes back.
  std::string escaped = grundlage::text::escape_xml_text(text);
  std::string out;
  out.reserve(escaped.size());
  // A text that itself contains the characters &quot; is kept intact: the escaper has made it
  // &amp;quot;, and no six characters of that equal "&quot;". Only quotes that the escaper
  // replaced are turned back.
  for (std::size_t at = 0; at < escaped.size();) {
    if (escaped.compare(at, 6, "&quot;") == 0) {
      out += '"';
      at += 6;
    } else {
      out += escaped[at++];
    }
  }
  return out;
}

std::string storey_name_xml(const projekt::Book& model, std::uint64_t storey) {
  return escape_network_xml_text(storey_text(model, storey));
}

// Elements with an empty text list are skipped, by the same rule as in network_finding_count, so
// the number of lines equals the count stated above them in the status text.
std::vector<std::string> list_finding_texts(
    const std::map<std::uint32_t, std::vector<std::string>>& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.size());
  for (const auto& [id, texts] : findings) {
    if (texts.empty()) continue;
    std::string line = std::to_string(id) + " ·";
    for (const std::string& t : texts) line += " " + t;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::size_t network_finding_count(const NetworkCheck& check) {
  return static_cast<std::size_t>(std::count_if(
      check.findings.begin(), check.findings.end(), [](const auto& f) { return !f.second.empty(); }));
}

// The label is also the grouping key of the room air balance. Points with the same storey label
// and room label share one entry, and the roomless points of a storey gather under its "offen"
// entry.
std::string outlet_room_label(const projekt::Book& model, const NetworkCheck& check, const Node& node) {
  auto r = check.rooms.find(node.id);
  return storey_text(model, node.ix) + " · " + (r == check.rooms.end() ? std::string("offen") : r->second);
}

std::map<std::string, RoomAir> compute_room_air_balance(const Network& network, const NetworkCheck& check,
                                                        const projekt::Book& model) {
  std::map<std::string, RoomAir> out;
  for (const auto& [id, node] : network.points) {
    if (node.role != PointRole::terminal || !is_air_medium(node.s)) continue;
    // Creates the room's entry at first sight, even for a transfer outlet that adds nothing to it
    // below. The reference survives later insertions, since std::map does not move its elements.
    RoomAir& room = out[outlet_room_label(model, check, node)];
    if (node.s != Medium::transfer) {
      // Air that is neither transfer nor supply counts as extract. A missing load or target raises
      // an open counter instead of adding zero, so the gap stays visible in the list.
      const bool supply = node.s == Medium::supply;
      if (node.load)
        (supply ? room.supply : room.extract) += *node.load;
      else
        room.open_flows += 1;
      if (node.target)
        (supply ? room.target_supply : room.target_extract) += *node.target;
      else
        room.open_targets += 1;
      continue;
    }
    // Transfer air needs the room it comes from, so the walk climbs the parents from the outlet to
    // the top of its chain. The seen set ends the walk if the parents form a ring, which would
    // otherwise loop forever.
    std::uint32_t start = id;
    std::set<std::uint32_t> seen{id};
    for (auto p = check.parents.find(start); p != check.parents.end(); p = check.parents.find(start)) {
      if (!seen.insert(p->second).second) break;
      start = p->second;
    }
    // The transfer is booked only if the chain ends at a source, both ends have a room and the two
    // labels differ. An outlet without a parent is its own chain end and, being a terminal, fails
    // the source test.
    const Node* chain = network.points.contains(start) ? &network.points.at(start) : nullptr;
    if (chain && chain->role == PointRole::source && check.rooms.contains(id) &&
        check.rooms.contains(start)) {
      const std::string from_key = outlet_room_label(model, check, *chain);
      if (from_key != outlet_room_label(model, check, node)) {
        RoomAir& from = out[from_key];
        RoomAir& to = out[outlet_room_label(model, check, node)];
        // The same amount enters one room and leaves the other: a load of 50 gives +50 here and
        // -50 there, so transfers cancel out over the whole building. Without a load both balances
        // are unknown, so both rooms count one open flow.
        if (node.load) {
          to.transfer_plus += *node.load;
          from.transfer_minus += *node.load;
        } else {
          to.open_flows += 1;
          from.open_flows += 1;
        }
        continue;
      }
    }
    // A transfer that could not be assigned to two rooms counts as open in the outlet's own room,
    // even if it has a load.
    out[outlet_room_label(model, check, node)].open_flows += 1;
  }
  return out;
}

std::vector<NamedFile> write_network_lists(const Network& network, const NetworkCheck& check,
                                           const projekt::Book& model) {
  const auto number = format_network_csv_number;
  const auto order = network_tree_order(check, network);
  const std::size_t findings = network_finding_count(check);
  auto absolute = [&](const Node& n) { return node_absolute_height(n, model); };

  std::string air(bom);
  air += "Raum;Zuluft;Abluft;Über_ein;Über_aus;Saldo;Eingaben_offen;Soll_Zu;Soll_Ab;Ziele_offen;Einheit";
  air += crlf;
  for (const auto& [key, r] : compute_room_air_balance(network, check, model)) {
    // One open flow is enough to replace the balance by "offen", as a sum with gaps would look
    // final. With supply 100, extract 60 and 40 transferred out, the cell reads "0,0000".
    const std::string balance =
        r.open_flows != 0 ? "offen" : number(r.supply - r.extract + r.transfer_plus - r.transfer_minus);
    row(air,
        {quote_network_csv_cell(key),
         number(r.supply),
         number(r.extract),
         number(r.transfer_plus),
         number(r.transfer_minus),
         balance,
         number(r.open_flows),
         number(r.target_supply),
         number(r.target_extract),
         number(r.open_targets),
         "m³/h"});
  }

  std::string points(bom);
  points +=
      "Strang;Nr.;Bezeichnung;Typ;Ebene;Raum;X_m;Y_m;Montage_m;Projektkote_m;Wert;Einheit;Ziel;Faktor;"
      "Strangsumme;Projektiert;Unbekannt;Vorgänger;Status;Quelle";
  points += crlf;
  // Rows follow the tree order, not the ascending ids of the map. Each id in it must exist in
  // network.points, since at() throws otherwise.
  for (const auto& [id, depth] : order) {
    const Node& n = network.points.at(id);
    // A point may lack a sum or a parent. Its cells then stay empty, so that the columns still
    // line up with the heading.
    auto s = check.sums.find(id);
    auto parent = check.parents.find(id);
    const bool has_sum = s != check.sums.end();
    row(points,
        {strand_key(n.s, n.group),
         std::to_string(id),
         quote_network_csv_cell(n.name),
         std::string(role_label(n.role)),
         quote_network_csv_cell(storey_text(model, n.ix)),
         quote_network_csv_cell(room_label(check, id)),
         number(n.p.x),
         number(n.p.y),
         number(n.z),
         node_storey_key(n, model) ? number(absolute(n)) : "",
         optional_number(n.load),
         std::string(medium_unit(n.s)),
         optional_number(n.target),
         number(n.factor),
         has_sum ? number(s->second.sum) : "",
         has_sum ? number(s->second.projected) : "",
         has_sum ? std::to_string(s->second.missing) : "",
         parent != check.parents.end() ? std::to_string(parent->second) : "",
         quote_network_csv_cell(element_status_text(check, id)),
         n.anchor ? std::to_string(n.anchor->first) : ""});
  }

  std::string links(bom);
  links +=
      "Strang;Strecke;Von;Nach;Breite_mm;Höhe_mm;Länge_3D_m;Höhe_von_m;Höhe_nach_m;Gefälle_Prozent;Last;"
      "Einheit;Unbekannt;Status";
  links += crlf;
  for (const auto& [id, l] : network.links) {
    const Node& a = network.points.at(l.a);
    const Node& b = network.points.at(l.b);
    // The segment's load is the sum held at one of its ends: l.b as a rule, l.a for return media,
    // where the flow runs the other way.
    const std::uint32_t flow_end = is_return_medium(a.s) ? l.a : l.b;
    std::string length, ha, hb, slope;
    // Length, both heights and slope need the storey of both ends; if one is missing, all four
    // cells stay empty.
    if (node_storey_key(a, model) && node_storey_key(b, model)) {
      length = number(network_segment_length(network, l, model));
      ha = number(absolute(a));
      hb = number(absolute(b));
      const double plan = std::hypot(a.p.x - b.p.x, a.p.y - b.p.y);
      // The slope is positive when the segment falls from a to b: from 3.00 m to 2.90 m over 5 m
      // in plan gives 2,0000. A vertical segment has no plan length and gets an empty cell, which
      // also avoids dividing by zero.
      if (plan > 0.000001) slope = number((absolute(a) - absolute(b)) * 100 / plan);
    }
    auto s = check.sums.find(flow_end);
    const bool has_sum = s != check.sums.end();
    row(links,
        {strand_key(a.s, a.group),
         std::to_string(id),
         std::to_string(l.a),
         std::to_string(l.b),
         number(l.size[0]),
         number(l.size[1]),
         length,
         ha,
         hb,
         slope,
         has_sum ? number(s->second.sum) : "",
         std::string(medium_unit(a.s)),
         has_sum ? std::to_string(s->second.missing) : "",
         quote_network_csv_cell(element_status_text(check, id))});
  }

  const std::size_t rows = order.size();
  std::string svg = "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>";
  svg += "<g font-family=\"sans-serif\" font-size=\"14\" fill=\"#112033\">";
  svg += "<text x=\"34\" y=\"34\" font-weight=\"bold\">ORTVAL  /  Netzschema   ·   Entwurf   ·   " +
         std::to_string(findings) + " ungeklärte Positionen</text>";
  svg +=
      "<text x=\"34\" y=\"60\">Anschlüsse ab Zentrale    /    Zähler und Schutzorgane sind nicht "
      "dimensioniert"
      "</text>";
  // Circle centres drawn so far, by point id. A connector is drawn only if the parent is already
  // in here, so it depends on parents preceding their children in the order.
  std::map<std::uint32_t, std::pair<long long, long long>> placed;
  for (std::size_t r = 0; r < rows; ++r) {
    const auto [id, depth] = order[r];
    const Node& n = network.points.at(id);
    // Indentation stops at depth 15, that is at x = 415, so deep trees do not push their labels
    // ever closer to the value column at x = 935. Deeper points share that column and are told
    // apart by their connectors.
    const long long x = static_cast<long long>(std::min<std::uint64_t>(depth, 15)) * 25 + 40;
    // One row takes 36 units. Three rows sit at y = 98, 134 and 170, and the page height set
    // below, 3 * 36 + 100 = 208, leaves room under the last one.
    const long long y = static_cast<long long>(r) * 36 + 98;
    if (auto parent = check.parents.find(id); parent != check.parents.end())
      if (auto p = placed.find(parent->second); p != placed.end())
        svg += "<path d=\"M " + std::to_string(p->second.first) + " " + std::to_string(p->second.second) +
               " V " + std::to_string(y) + " H " + std::to_string(x) +
               "\" stroke=\"#8195a3\" fill=\"none\"/>";
    placed.emplace(id, std::make_pair(x, y));
    // An entry with an empty list is no finding, as in network_finding_count. The headline counts
    // all elements with findings, so it can exceed the number of red circles, which stand for
    // points only.
    const bool flagged = check.findings.contains(id) && !check.findings.at(id).empty();
    const char* colour = flagged ? "#ae3622" : "#007489";
    svg += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"5\" fill=\"" +
           colour + "\"/>";
    svg += "<text x=\"" + std::to_string(x + 13) + "\" y=\"" + std::to_string(y + 4) + "\">" +
           strand_key(n.s, n.group) + " · " + std::to_string(id) + " · " + escape_network_xml_text(n.name) +
           " · " + storey_name_xml(model, n.ix) + " · " + escape_network_xml_text(room_label(check, id)) +
           "</text>";
    // A finding takes precedence over the sum, so a questionable point shows "Prüfen" and no
    // figure. Otherwise the sum appears with one decimal and, if inputs are missing, their number,
    // as in "12,5", the unit and "+ 2 offen". "offen" remains when there is no sum.
    std::string value = "offen";
    if (flagged) {
      value = "Prüfen";
    } else if (auto s = check.sums.find(id); s != check.sums.end()) {
      value = fixed(s->second.sum, 1) + " " + std::string(medium_unit(n.s));
      if (s->second.missing != 0) value += " + " + std::to_string(s->second.missing) + " offen";
    }
    svg += "<text x=\"935\" y=\"" + std::to_string(y + 4) + "\" fill=\"" + colour + "\">" + value + "</text>";
  }
  svg += "</g>";
  svg = grundlage::svg::document("width=\"1250\" height=\"" + std::to_string(rows * 36 + 100) + "\"", svg);

  std::string status =
      "Entwurf mit " + std::to_string(findings) +
      " Prüfpositionen. Die Werte der Verbraucher sind Eingaben. Projektiert = Summe der mit ihrem "
      "jeweiligen Faktor multiplizierten Anschlusswerte. Fehlende Werte bleiben offen. Netzwege "
      "verlaufen als direkte 3D-Strecken zwischen eingezeichneten Knoten. Querschnitte sind "
      "Entwurfsangaben. Keine technische Auslegung oder Freigabe.";
  status += '\n';
  const std::vector<std::string> lines = list_finding_texts(check.findings);
  // The line feed goes before each line but the first, so the text does not end in an empty line
  // when there are findings.
  for (std::size_t k = 0; k < lines.size(); ++k) status += (k == 0 ? "" : "\n") + lines[k];

  return {{"Raumluft.csv", std::move(air)},
          {"Anschluesse.csv", std::move(points)},
          {"Strecken.csv", std::move(links)},
          {"Schema.svg", std::move(svg)},
          {"Status.txt", std::move(status)}};
}

grundlage::Result<std::map<std::string, StrandFlow>> network_flow_analysis_input(
    const gebaeude::Items& working, const projekt::Book& model, const analyse::Settings& inputs) {
  // The settings are only tested here: a failure is passed on before any strand is computed, and
  // the numbers read are dropped, so the result carries the strands alone.
  if (auto numbers = analyse::seven_input_numbers(inputs, 4); !numbers)
    return std::unexpected(numbers.error());
  auto strands = compute_strand_flows(working, model);
  if (strands.empty())
    return grundlage::fail("Ein bestätigtes Luft- oder Flüssigkeitsnetz mit Entnahmen anlegen.");
  return strands;
}

}  // namespace ortval::netze

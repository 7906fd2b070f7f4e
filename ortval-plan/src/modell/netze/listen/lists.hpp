#pragma once
// The five network lists of a validated network, built in memory: room air balance, point list, segment
// list, one-page strand schema and status text. Nothing is written to disk here.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"
#include "ortval-plan/src/modell/netze/modell/flows.hpp"

namespace ortval::netze {

// One room's ventilation in m³/h: the outlets' values, the transfer air in and out, the outlets without a
// value, the project targets and the outlets without one.
struct RoomAir {
  double supply{}, extract{}, transfer_plus{}, transfer_minus{}, open_flows{}, target_supply{},
      target_extract{}, open_targets{};
  friend bool operator==(const RoomAir&, const RoomAir&) = default;
};
// The schema list speaks of a room's balance.
using RoomAirBalance = RoomAir;

// File name and content.
using NamedFile = std::pair<std::string, std::string>;

// "Raumluft.csv", "Anschluesse.csv", "Strecken.csv", "Schema.svg", "Status.txt" in this order.
std::vector<NamedFile> write_network_lists(const Network& network, const NetworkCheck& check,
                                           const projekt::Book& model);

std::map<std::string, RoomAir> compute_room_air_balance(const Network& network, const NetworkCheck& check,
                                                        const projekt::Book& model);

// Storey label, " · " and the point's room label, or "offen" for a point outside every room.
std::string outlet_room_label(const projekt::Book& model, const NetworkCheck& check, const Node& node);

// Four decimals, decimal comma: 12,5000.
std::string format_network_csv_number(double value);
// Quoted, doubled quotes, an apostrophe before a leading - = + or @ so that no spreadsheet takes it for a
// formula.
std::string quote_network_csv_cell(std::string_view text);

// "7 · Offenes Ende. Geschoss fehlt.": one line per element in ascending number, its texts joined by a blank.
std::vector<std::string> list_finding_texts(
    const std::map<std::uint32_t, std::vector<std::string>>& findings);

// "&", "<" and ">" as entities; quotes stay as they are (the drawings put these texts in element content).
std::string escape_network_xml_text(std::string_view text);
// The storey's display name made safe for XML and SVG text: "&", "<" and ">" escaped, quotes as they are.
std::string storey_name_xml(const projekt::Book& model, std::uint64_t storey);

// The count of elements with findings, as the schema and status text state it.
std::size_t network_finding_count(const NetworkCheck& check);

// What the flow analysis takes of the network: its own network assumptions (input group 4) checked first,
// then the air and liquid strands by label. No strand: "Ein bestätigtes Luft- oder Flüssigkeitsnetz mit
// Entnahmen anlegen."
grundlage::Result<std::map<std::string, StrandFlow>> network_flow_analysis_input(
    const gebaeude::Items& working, const projekt::Book& model, const analyse::Settings& inputs);

}  // namespace ortval::netze

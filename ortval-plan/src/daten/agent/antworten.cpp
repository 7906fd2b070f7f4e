/*
 * Binds the answer records to the JSON library. Each reader only names its record type, so that
 * record's json_record list decides which members are read, and a failure is returned unchanged to
 * the caller.
 */
#include "ortval-plan/src/daten/agent/antworten.hpp"

namespace ortval::agent {
namespace json = grundlage::json;

grundlage::Result<Command> read_command(std::string_view text) {
  return json::read<Command>(text);
}

grundlage::Result<TurnMeasures> read_turn_measures(std::string_view text) {
  return json::read<TurnMeasures>(text);
}

grundlage::Result<Answer> read_stair_answer(std::string_view text) {
  return json::read<Answer>(text);
}

grundlage::Result<gruppe::Reply> read_offset_reply(std::string_view text) {
  return json::read<gruppe::Reply>(text);
}

grundlage::Result<ausgabe::Reply> read_output_reply(std::string_view text) {
  return json::read<ausgabe::Reply>(text);
}

grundlage::Result<verschieben::Reply> read_move_reply(std::string_view text) {
  return json::read<verschieben::Reply>(text);
}

grundlage::Result<oeffnung::Positions> read_positions(std::string_view text) {
  return json::read<oeffnung::Positions>(text);
}

json::Value command_to_value(const Command& command) {
  return json::to_value(command);
}

// The empty optional goes through the same call as a filled one. Command holds only integers and
// enumerations, so no number in it can be non-finite.
void write_command_indented(const std::optional<Command>& command, std::string& out) {
  json::write_null_for_non_finite(out, command, true);
}

}  // namespace ortval::agent

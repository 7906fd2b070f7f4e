#pragma once
// Office commands: a short German or Italian sentence, typed or dictated, read by fixed rules into one
// change of a measure, a selection, a window group for the detail series or new plan output settings.
// Reading never changes the project; every refusal is one message, German first, then Italian.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::buero {

inline constexpr std::string_view command_unclear_text =
    "Auftrag unklar. Bitte einen der Beispielsätze anpassen. / Comando ambiguo. Adattare uno degli esempi.";
inline constexpr std::string_view command_value_text =
    "Genau ein Zielmaß mit Einheit angeben, z. B. 1,20 m. / Indicare una sola misura con unità, per esempio "
    "1,20 m.";
inline constexpr std::string_view command_object_text =
    "Objekt unklar. Typ und Nummer im aktiven Geschoss angeben. / Indicare tipo e numero al piano attivo.";
inline constexpr std::string_view command_measure_text =
    "Breite, Höhe oder Brüstung ausdrücklich nennen. / Specificare larghezza, altezza o davanzale.";
inline constexpr std::string_view command_output_text =
    "Ausgabe prüfen. Beispiel A2, 1:50, Italienisch. / Verificare tavola, ad esempio A2, 1:50, italiano.";
inline constexpr std::string_view command_unchanged_text = "Ausgabe unverändert. / Tavola invariata.";

enum class TargetMeasure : std::uint8_t { width, height, sill };

struct Select {
  std::uint32_t object{};
  friend bool operator==(const Select&, const Select&) = default;
};
struct SetMeasure {
  double value{};  // metres
  std::uint32_t object{};
  TargetMeasure measure{};
  friend bool operator==(const SetMeasure&, const SetMeasure&) = default;
};
struct DetailGroup {
  std::set<std::uint32_t> windows;
  friend bool operator==(const DetailGroup&, const DetailGroup&) = default;
};
struct Output {
  ausgabe::Meta meta;
  friend bool operator==(const Output&, const Output&) = default;
};
using OfficeCommand = std::variant<Select, SetMeasure, DetailGroup, Output>;

// What a command reads of the editor: the project model, the active storey's working list and the one
// selected object (none while nothing or several are selected).
struct CommandPlan {
  const projekt::Book& model;
  const gebaeude::Items& working;
  std::optional<std::uint32_t> selected;
};

grundlage::Result<OfficeCommand> parse_office_command(const CommandPlan& plan, std::string_view text);

// The digits of a German or Italian number word, else the token itself.
std::string number_word_value(std::string_view token);
// wall, door or window for a kind word, else nothing.
std::optional<gebaeude::Kind> object_kind_word(std::string_view token);

struct CommandSlots {
  std::optional<gebaeude::Kind> kind;
  std::optional<TargetMeasure> measure;
};
// Fills the slots from the first kind and measure word; true when the token stays in the list.
bool keep_command_token(std::string_view token, CommandSlots& slots);
// A number and a unit, as metres: finite, 0 … 100 m, at most three decimals.
grundlage::Result<double> parse_target_value(const std::vector<std::string>& tokens);
// 0 A3, 1 A2, 2 A1 for the token after "a".
std::optional<std::size_t> find_paper_format(std::string_view token);
grundlage::Result<std::uint32_t> find_item_of_kind(const CommandPlan& plan, gebaeude::Kind kind,
                                                   std::uint32_t number);
// The list of the storey that holds the number; the working list when that is the active storey or when no
// storey holds it.
const gebaeude::Items& objects_of_storey_holding(const CommandPlan& plan, std::uint32_t number);

// A length in the office's display unit, written as the opening targets are ("88,5 cm"); a unit above 2
// counts as m.
std::string format_length_mm(const Office& office, double mm);

}  // namespace ortval::buero

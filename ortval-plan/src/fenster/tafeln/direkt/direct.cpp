/*
 * Reads a German or Italian move sentence and turns it into an exact proposal for the selected
 * object. The parser cuts the text from both ends, opening phrase first and direction second, and
 * takes what remains as the amount. Running an order then checks the selection and its kind, moves
 * the object with its dependent geometry, validates the list and compares the result with the
 * plain shift. A step that fails leaves a warning and no new proposal. The send button's test uses
 * the same parser, so button and execution read a text alike.
 */
#include "ortval-plan/src/fenster/tafeln/direkt/direct.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/modell/detail/ui/length.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::direkt {

namespace {

using gebaeude::Item;
using gebaeude::Kind;

// Counted in bytes, not letters. A longer text is passed on as not direct instead of being
// refused.
constexpr std::size_t max_order_bytes = 320;
constexpr const char* amount_message =
    "Genau ein positives Maß in mm, cm oder m angeben. / Indica una misura positiva in mm, cm o m.";

struct Phrase {
  std::string_view text;
  KindFilter kind;
  bool italian;
};
// The first match wins, so a longer opening must stand before any shorter one it begins with. With
// "verschiebe " in front, "verschiebe dieses fenster um 40 cm nach rechts" would leave "dieses
// fenster um 40 cm" as the amount and no longer count as direct.
constexpr std::array<Phrase, 17> phrases{{
    {"verschiebe nur das ausgewählte fenster um ", KindFilter::window, false},
    {"verschiebe das ausgewählte fenster um ", KindFilter::window, false},
    {"verschiebe nur dieses fenster um ", KindFilter::window, false},
    {"verschiebe dieses fenster um ", KindFilter::window, false},
    {"verschiebe diese tür um ", KindFilter::door, false},
    {"verschiebe die ausgewählte tür um ", KindFilter::door, false},
    {"verschiebe das ausgewählte objekt um ", KindFilter::any, false},
    {"verschiebe das ausgewählte objekt ", KindFilter::any, false},
    {"verschiebe um ", KindFilter::any, false},
    {"verschiebe ", KindFilter::any, false},
    {"sposta soltanto la finestra selezionata di ", KindFilter::window, true},
    {"sposta la finestra selezionata di ", KindFilter::window, true},
    {"sposta questa finestra di ", KindFilter::window, true},
    {"sposta questa porta di ", KindFilter::door, true},
    {"sposta la porta selezionata di ", KindFilter::door, true},
    {"sposta di ", KindFilter::any, true},
    {"sposta ", KindFilter::any, true},
}};

struct Direction {
  std::string_view german, italian;
  double x, y;
};
// Unit vectors, scaled later by the metres; up is negative Y. The phrase's language picks the
// column, so a German opening with an Italian direction is not a direct command.
constexpr std::array<Direction, 4> directions{{
    {" nach rechts", " a destra", 1, 0},
    {" nach links", " a sinistra", -1, 0},
    {" nach oben", " in alto", 0, -1},
    {" nach unten", " in basso", 0, 1},
}};

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

void warn(app::EditorState& s, std::string text) {
  app::show_status_notice(s, std::move(text), 1);
}

}  // namespace

ParseOutcome parse_direct_command(std::string_view text) {
  if (text.size() > max_order_bytes) return NotDirect{};
  // Full lower case: a capital that lowers to several code points must not match a phrase letter.
  std::string norm = grundlage::text::full_lower(grundlage::text::trim_white_space(text));
  while (!norm.empty() && norm.back() == '.') norm.pop_back();
  // The views below point into `norm`, which must not change from here on.
  const std::string_view t = norm;
  auto phrase =
      std::find_if(phrases.begin(), phrases.end(), [&](const Phrase& p) { return t.starts_with(p.text); });
  if (phrase == phrases.end()) return NotDirect{};
  std::string_view rest = t.substr(phrase->text.size());
  auto dir = std::find_if(directions.begin(), directions.end(), [&](const Direction& d) {
    return rest.ends_with(phrase->italian ? d.italian : d.german);
  });
  if (dir == directions.end()) return NotDirect{};
  rest.remove_suffix((phrase->italian ? dir->italian : dir->german).size());
  const std::string_view amount = trim(rest);
  std::string_view unit;
  // "mm" has to be tried before "m": otherwise "40 mm" would lose one letter and the other would
  // make the number part look like prose.
  for (std::string_view u : {"mm", "cm", "m"})
    if (amount.ends_with(u)) {
      unit = u;
      break;
    }
  const std::string_view number_part = amount.substr(0, amount.size() - unit.size());
  const bool plain = std::all_of(number_part.begin(), number_part.end(), [](char c) {
    return is_digit(c) || c == ' ' || c == '+' || c == ',' || c == '-' || c == '.';
  });
  // Other words before the number, as in "verschiebe den kreis 40 cm nach rechts", make it an
  // order for the model. From here on the text counts as direct, and a bad amount gets the
  // message.
  if (!plain) return NotDirect{};
  if (unit.empty()) return grundlage::Message{amount_message};
  std::string_view number = number_part;
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  // The direction carries the sign, so "-40 cm" is refused, as are "1 000 mm" with its inner space
  // and ",5 m" without a leading digit.
  if (number.empty() || number.find_first_of(" +-") != std::string_view::npos || !is_digit(number.front()) ||
      !is_digit(number.back()))
    return grundlage::Message{amount_message};
  auto metres = detail_ui::parse_length_input(amount);
  // One millimetre is the least shift: "0,5 mm" is refused. The negated comparison turns away NaN
  // too.
  if (!metres || !(*metres >= 0.001)) return grundlage::Message{amount_message};
  return DirectCommand{dir->x * *metres, dir->y * *metres, phrase->kind};
}

// A text with an unusable amount gives false here, although `run_direct_command` still answers it
// with a warning.
bool is_direct_command(const app::ProjectView& s) {
  if (!s.plan_interaction.selected.empty() && !s.open_proposal) return false;
  return std::holds_alternative<DirectCommand>(parse_direct_command(s.assistant_fields.floor_plan_order));
}

std::string format_signed_mm(double metres) {
  return grundlage::text::decimal_comma(metres * 1000, 3, grundlage::text::Zeros::trim, true);
}

bool run_direct_command(app::EditorState& s, const app::WindowCalls& calls, const std::string& order_text) {
  const ParseOutcome parsed = parse_direct_command(order_text);
  if (std::holds_alternative<NotDirect>(parsed)) return false;
  if (const auto* m = std::get_if<grundlage::Message>(&parsed)) {
    warn(s, m->text);
    return true;
  }
  const DirectCommand cmd = std::get<DirectCommand>(parsed);
  if (!s.project_view.selection.item) {
    warn(s, "Bitte zuerst ein Objekt auswählen. / Seleziona un oggetto.");
    return true;
  }
  const std::uint32_t id = *s.project_view.selection.item;
  auto it = std::find_if(
      s.document.items.begin(), s.document.items.end(), [&](const Item& i) { return i.id == id; });
  if (it == s.document.items.end()) {
    warn(s, "Das gewählte Objekt fehlt.");
    return true;
  }
  const bool fits = cmd.kind == KindFilter::any || (cmd.kind == KindFilter::door && it->kind == Kind::door) ||
                    (cmd.kind == KindFilter::window && it->kind == Kind::window);
  if (!fits) {
    warn(s, "Die Auswahl passt nicht zum Auftrag. / Controlla la selezione.");
    return true;
  }
  const Item before = *it;
  auto moved = umformen::update_dependent_geometry(
      s.document.items,
      {kern::MoveOp{id, cmd.dx, cmd.dy}},
      s.view.keep_wall_joints,
      gebaeude::highest_item_id(s.document.model.house, s.document.items));
  if (!moved) {
    warn(s, moved.error().text);
    return true;
  }
  auto checked = app::validate_object_list(s, std::move(*moved));
  if (!checked) {
    warn(s, checked.error().text);
    return true;
  }
  auto after = std::find_if(checked->begin(), checked->end(), [&](const Item& i) { return i.id == id; });
  if (after == checked->end()) {
    warn(s, "Keine eindeutige Änderung.");
    return true;
  }
  // Both end points must have shifted by the ordered amount, within 1e-7 m. If 0.4 m to the right
  // was ordered and a point stayed at X 2, it is 0.4 off and the order is refused rather than
  // shown as a different move.
  const auto off = [&](gebaeude::Pt was, gebaeude::Pt now) {
    return std::hypot(now.x - (was.x + cmd.dx), now.y - (was.y + cmd.dy)) > 1e-7;
  };
  if (off(before.a, after->a) || off(before.b, after->b)) {
    warn(s, "Diese Richtung passt nicht zur Wandachse oder Maßbindung. / Verifica asse e vincoli.");
    return true;
  }
  app::PlanProposal p;
  p.order_text = order_text;
  p.items = std::move(*checked);
  p.original_commands = app::format_ops_json({agent::Move{id, cmd.dx, cmd.dy}});
  p.title = "Direktbefehl · ohne Modell · #" + std::to_string(id) + "\nΔX " + format_signed_mm(cmd.dx) +
            " mm   ΔY " + format_signed_mm(cmd.dy) + " mm";
  p.focus = id;
  p.adjusted = false;
  // Replaces a proposal that was already open. The moved list waits there as a proposal; this
  // function does not assign it to the document.
  s.project_view.open_proposal = std::move(p);
  s.project_view.show_before = false;
  studio::return_to_default_tool(s, calls);
  auswahl::select_plan_element(s, id);
  // Clears a warning left by an earlier attempt, which would otherwise stand beside the new
  // proposal.
  s.project_view.status_notice.reset();
  return true;
}

}  // namespace ortval::direkt

/*
 * Builds the request for an opening move and turns the reply into one move operation. The reply is
 * compared with the order already read, in direction, number and unit, and then converted to
 * metres. Opening and wall are looked up afresh, the direction is tested against the wall axis,
 * and the move is tried out on the items. What is returned is the operation, not the moved items.
 */
#include "ortval-plan/src/modell/agent/versatz/oeffnung.hpp"

#include <charconv>
#include <cmath>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::agent {
namespace {

namespace json = grundlage::json;
using gebaeude::Kind;
using grundlage::fail;

constexpr std::string_view hint =
    "In welche Richtung und um welches Maß soll die Öffnung verschoben werden? / In quale direzione e di "
    "quanto "
    "vuoi spostare l’apertura?";
constexpr const char* axis_text =
    "Die Richtung passt nicht zur Wandachse. Welcher Versatz entlang der Wand ist gemeint? / Quale "
    "spostamento "
    "intendi lungo la parete?";

const json::Value* member(const json::Value& v, std::string_view key) {
  return lokal::json_member(&v, key);
}

// The phrases are those the order reader can produce, and (ux, uy) is the unit step in the plan. Y
// grows downwards, so up is (0, -1).
struct Direction {
  MoveDirection dir;
  std::string_view phrases[3];
  double ux, uy;
};
constexpr Direction directions[] = {
    {MoveDirection::right, {"nach rechts", "a destra", "verso destra"}, 1, 0},
    {MoveDirection::left, {"nach links", "a sinistra", "verso sinistra"}, -1, 0},
    {MoveDirection::up, {"nach oben", "in alto", {}}, 0, -1},
    {MoveDirection::down, {"nach unten", "in basso", {}}, 0, 1},
};

}  // namespace

// The schema requires all three keys even for "ask", which is why the system text names n=0 and
// unit=m for that case.
json::Value request_opening_move(std::string_view model, std::string_view user_text) {
  json::Value schema = json::Object{
      {"type", "object"},
      {"properties",
       json::Object{
           {"dir",
            json::Object{{"type", "string"}, {"enum", json::Array{"right", "left", "up", "down", "ask"}}}},
           {"n", json::Object{{"type", "number"}}},
           {"unit", json::Object{{"type", "string"}, {"enum", json::Array{"mm", "cm", "m"}}}}}},
      {"required", json::Array{"dir", "n", "unit"}},
      {"additionalProperties", false}};
  return lokal::measure_role_request(model, 40, "Move", std::move(schema), opening_move_system, user_text);
}

// Compares place by place, so a reordered list fails too. The exempt item is compared by kind and
// host alone; its end points are left to the caller.
bool only_item_moved(const Items& before, const Items& after, bool allow, std::uint32_t id) {
  if (before.size() != after.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Item &b = before[i], &a = after[i];
    if (b.id != a.id) return false;
    if (allow && b.id == id) {
      if (b.kind != a.kind || b.host != a.host) return false;
    } else if (!(b == a)) {
      return false;
    }
  }
  return true;
}

grundlage::Result<std::vector<Op>> parse_move_reply(const OpeningMoveOrder& order, const Items& items,
                                                    const json::Value& choice) {
  const std::string h(hint);
  if (const json::Value* finish = member(choice, "finish_reason");
      finish && finish->get<std::string>() && *finish->get<std::string>() == "length")
    return fail("Die Modellantwort ist unvollständig. " + h);
  const json::Value* message = member(choice, "message");
  const json::Value* content = message ? member(*message, "content") : nullptr;
  const std::string* text = content ? content->get<std::string>() : nullptr;
  const std::string_view trimmed = text ? grundlage::text::trim_white_space(*text) : std::string_view();
  // The first character must be a brace, so an answer with a code fence or an introduction is
  // refused before parsing.
  if (!text || trimmed.empty() || trimmed.size() > 512 || trimmed.front() != '{')
    return fail("Die Modellantwort ist unlesbar. " + h);
  auto reply = agent::read_move_reply(trimmed);
  if (!reply) return fail("Die Modellantwort hat kein gültiges Verschiebemaß. " + h);
  if (reply->dir == MoveDirection::ask) return fail("Rückfrage des Modells – " + h);
  const std::string mismatch = "Die Modellantwort stimmt nicht mit dem Auftrag überein. " + h;
  const Direction* d = nullptr;
  // "ask" has already returned and has no row. Any other direction needs one, because d is
  // dereferenced right after the loop.
  for (const Direction& c : directions)
    if (c.dir == reply->dir) d = &c;
  bool phrase_fits = false;
  for (std::string_view p : d->phrases) phrase_fits = phrase_fits || (!p.empty() && p == order.direction);
  if (!phrase_fits || !std::isfinite(reply->n) || reply->n <= 0) return fail(mismatch);
  // The whole text must parse, and the values must be equal without tolerance: "2.50" matches 2.5,
  // but an answer of 0.2 to an order of 20 cm fails, as the model must not convert.
  double ordered = 0;
  const char* end = order.number.data() + order.number.size();
  auto [ptr, ec] = std::from_chars(order.number.data(), end, ordered);
  if (ec != std::errc() || ptr != end || order.number.empty() || ordered != reply->n) return fail(mismatch);
  if (order.unit != reply->unit) return fail(mismatch);
  // In metres from here on: 20 cm gives 0.2, and 0.5 mm gives 0.0005, which is below the lower
  // bound.
  const double v = reply->unit == "mm" ? reply->n / 1000 : reply->unit == "cm" ? reply->n / 100 : reply->n;
  if (!(v >= 0.001 && v <= 200000))
    return fail("Bitte ein positives Maß ab 1 mm angeben. / Indica una misura di almeno 1 mm.");
  const Item* opening = nullptr;
  for (const Item& it : items)
    if (it.id == order.opening_id && (it.kind == Kind::door || it.kind == Kind::window)) {
      opening = &it;
      break;
    }
  if (!opening) return fail("Bitte die Öffnung erneut auswählen.");
  const Item* wall = nullptr;
  for (const Item& it : items)
    if (it.id == opening->host && it.kind == Kind::wall) {
      wall = &it;
      break;
    }
  if (!wall) return fail("Die Wand der Öffnung fehlt.");
  // The cross product of step and wall vector is zero when they are parallel, whichever end of the
  // wall is a. For a wall from (0,1) to (6,1), right gives 0 and up gives 6; a slanted wall
  // refuses all four directions.
  if (std::abs(d->uy * (wall->b.x - wall->a.x) - d->ux * (wall->b.y - wall->a.y)) > 1e-8)
    return fail(axis_text);
  const double dx = d->ux * v, dy = d->uy * v;
  std::vector<Op> ops{Move{order.opening_id, dx, dy}};
  // A trial run on the items: its result serves the checks below, and its error is extended by a
  // question for a smaller distance.
  auto applied = apply_agent_ops(items, ops);
  if (!applied)
    return fail(applied.error().text +
                " Welcher kleinere Versatz ist möglich? / Quale distanza minore vuoi usare?");
  const Item* moved = nullptr;
  for (const Item& it : *applied)
    if (it.id == order.opening_id) {
      moved = &it;
      break;
    }
  if (!moved) return fail("Öffnung fehlt.");
  auto near = [](kern::Pt p, kern::Pt q, double dx, double dy) {
    return std::hypot(p.x - (q.x + dx), p.y - (q.y + dy)) <= 1e-8;
  };
  // Both ends must have moved by the full distance, so a shortened or stretched result is refused,
  // as is a change to another item.
  if (!near(moved->a, opening->a, dx, dy) || !near(moved->b, opening->b, dx, dy) ||
      moved->kind != opening->kind || moved->host != opening->host ||
      !only_item_moved(items, *applied, true, order.opening_id))
    return fail(axis_text);
  return ops;
}

}  // namespace ortval::agent

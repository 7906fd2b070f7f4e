/*
 * Turns an order text whose numbers are not tied to fields into a TransformOrder by asking the
 * local model only which numbered measure belongs to which field. The text is parsed into
 * measures, these go out with a schema listing the permitted numbers per field, and the reply is
 * reduced to a Positions array. No measure value is ever read from the reply: the measures are
 * extracted again from the same text, so request and check must be given identical text.
 */
#include "ortval-plan/src/zustand/umformen/modell.hpp"

#include <algorithm>
#include <variant>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/greifen/zeichen.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::umformen {

namespace json = grundlage::json;
using grundlage::fail;

namespace {

// The three answer forms, told apart by their members alone; the codec refuses a missing, doubled, unknown
// or out-of-range member, and the next form is tried.
struct Rigid {
  // The members hold 1-based measure numbers, with 0 for none, not measured values.
  std::uint8_t winkel{}, x{}, y{};
};
struct Window {
  std::uint8_t x{}, y{}, x2{}, y2{}, dx{}, dy{};
};
struct Distance {
  std::uint8_t abstand{};
};
// The unnamed pointer only picks the overload by type. The member names here must match those the
// schema and the prompt use.
constexpr auto json_record(const Rigid*) {
  return json::fields("Positions::Rigid",
                      json::field("winkel", &Rigid::winkel),
                      json::field("x", &Rigid::x),
                      json::field("y", &Rigid::y));
}
constexpr auto json_record(const Window*) {
  return json::fields("Positions::Window",
                      json::field("x", &Window::x),
                      json::field("y", &Window::y),
                      json::field("x2", &Window::x2),
                      json::field("y2", &Window::y2),
                      json::field("dx", &Window::dx),
                      json::field("dy", &Window::dy));
}
constexpr auto json_record(const Distance*) {
  return json::fields("Positions::Distance", json::field("abstand", &Distance::abstand));
}
struct Answer : std::variant<Rigid, Window, Distance> {
  using variant::variant;
};
constexpr auto json_enumeration(const Answer*) {
  return json::untagged<Answer>("Positions");
}

// Spreads whichever form matched over the common slot array. An answer with winkel 3, x 1 and y 2
// gives p[0] = 3, p[1] = 1 and p[2] = 2, and slots the form does not have stay 0.
grundlage::Result<Positions> read_positions(std::string_view content) {
  auto answer = json::read<Answer>(content);
  if (!answer) return std::unexpected(answer.error());
  // An array would be taken in declaration order by the record reader; every form is an object.
  const auto value = json::read<json::Value>(content);
  if (!value || !value->get<json::Object>())
    return fail("data did not match any variant of untagged enum Positions");
  Positions p{};
  if (const auto* r = std::get_if<Rigid>(&*answer)) {
    p[0] = r->winkel, p[1] = r->x, p[2] = r->y;
  } else if (const auto* w = std::get_if<Window>(&*answer)) {
    p[1] = w->x, p[2] = w->y, p[3] = w->x2, p[4] = w->y2, p[5] = w->dx, p[6] = w->dy;
  } else {
    p[7] = std::get<Distance>(*answer).abstand;
  }
  return p;
}

// The prompts name the fields as the answer forms do, and each asks for 0 on a contradiction, a
// value the schema permits for every field.
const char* system_prompt(OperationKind kind) {
  switch (kind) {
    case OperationKind::rotate:
    case OperationKind::mirror:
      return "Du ordnest die drei nummerierten Maßangaben eines CAD-Auftrags drei Feldern zu. winkel ist der "
             "Winkel der Achse oder der Drehung in Grad. x ist die waagrechte Koordinate des Bezugspunkts. y "
             "ist "
             "die senkrechte Koordinate des Bezugspunkts. Gib für jedes Feld nur die zugehörige Nummer als "
             "JSON "
             "aus. Jede Nummer genau einmal. Bei Widerspruch gib für alle Positionen 0 zurück.";
    case OperationKind::stretch:
      return "Ordne Nummern von Maßangaben einer CAD-Streckung zu. Benutze x und y für die erste Rahmenecke, "
             "x2 "
             "und y2 für die zweite. dx und dy sind die Verschiebung. Gib nur die Positionsnummern als JSON "
             "aus. "
             "Jede genau einmal. Bei Widerspruch alle Positionen 0.";
    default:
      return "Ordne dem Abstand abstand die Positionsnummer des genannten Maßes zu. Bei Widerspruch 0. Nur "
             "JSON.";
  }
}

// The axis words of the text must name the numbers the answer gave to x and y.
grundlage::Result<void> check_axes(std::string_view text, const Positions& positions) {
  std::vector<std::string> tokens;
  std::string token;
  auto flush = [&] {
    // Commas and full stops count as token characters so that "3,5" stays one number. At the edges
    // they are punctuation, so "3500," becomes "3500" and a lone "." gives no token.
    std::size_t b = 0, e = token.size();
    while (b < e && (token[b] == ',' || token[b] == '.')) ++b;
    while (e > b && (token[e - 1] == ',' || token[e - 1] == '.')) --e;
    if (e > b) tokens.push_back(token.substr(b, e - b));
    token.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    auto [c, n] = greifen::decode(text, i);
    const bool part = greifen::is_letter(c) || (c >= '0' && c <= '9') ||
                      (c >= 0xB2 && greifen::is_numeric(c)) || c == ',' || c == '.';
    if (part)
      greifen::encode(token, greifen::lower(c));
    else
      flush();
    i += n;
  }
  // The last word has no separator after it and would be lost without this call.
  flush();
  static const std::vector<std::string_view> x_words = {
      "waagrecht", "waagrechten", "waagerechten", "horizontal", "orizzontale"};
  static const std::vector<std::string_view> y_words = {"senkrecht", "senkrechten", "vertikal", "verticale"};
  // Set by an axis word and held across other words until the next number starts, so "waagrecht
  // bei 3500" still ties 3500 to x. A second axis word before any number replaces the first, and
  // one with no number after it is not checked.
  std::optional<std::uint8_t> pending;  // slot 1 or 2
  std::size_t count = 0;
  bool after_number = false;
  for (const std::string& t : tokens) {
    const bool number = t[0] >= '0' && t[0] <= '9';
    if (number) {
      // Adjacent number tokens count as one measure, so "3 500" raises the count once, while "3500
      // und 1200" raises it twice.
      if (!after_number) {
        ++count;
        if (pending) {
          // For "senkrecht 1200 waagrecht 3500" the count is 1 at 1200 and 2 at 3500, so y must be
          // 1 and x must be 2. An answer of 0 fails here too, as the count is at least 1.
          if (positions[*pending] != count)
            return fail("Die Achsen passen nicht zum Auftrag. X und Y einzeln prüfen.");
          pending.reset();
        }
      }
    } else if (std::find(x_words.begin(), x_words.end(), t) != x_words.end()) {
      pending = 1;
    } else if (std::find(y_words.begin(), y_words.end(), t) != y_words.end()) {
      pending = 2;
    }
    after_number = number;
  }
  return {};
}

}  // namespace

// The early return also guards the two index accesses, which use number - 1. It rejects 0, so
// callers offering "no measure" must add it themselves.
bool measure_fits_field(const OrderMeasures& m, std::uint8_t slot, std::size_t number) {
  if (number == 0 || number > m.measures.size()) return false;
  const auto& role = m.roles[number - 1];
  return m.measures[number - 1].is_angle == (slot == 0) && (!role || *role == slot);
}

grundlage::Result<json::Value> assign_measure_positions(std::string_view text, std::string_view model) {
  auto m = extract_order_measures(text);
  if (!m) return std::unexpected(m.error());
  json::Object properties;
  json::Array required;
  for (std::uint8_t slot : needed_slots(m->kind)) {
    // Starts with 0, so a size of 1 after the loop means no measure fits this slot. The order is
    // then refused before any request is built. If measures 1 and 3 fit, the list is 0, 1, 3.
    json::Array allowed{json::Value(std::uint64_t{0})};
    for (std::size_t n = 1; n <= m->measures.size(); ++n)
      if (measure_fits_field(*m, slot, n)) allowed.emplace_back(static_cast<std::uint64_t>(n));
    if (allowed.size() == 1)
      return fail(std::string("Für ") + field_names[slot] + " fehlt ein passendes Maß.");
    properties[field_names[slot]] = json::Object{{"type", "integer"}, {"enum", std::move(allowed)}};
    required.emplace_back(field_names[slot]);
  }
  json::Value schema = json::Object{{"type", "object"},
                                    {"properties", std::move(properties)},
                                    {"required", std::move(required)},
                                    {"additionalProperties", false}};
  std::string user(text);
  user += "\n\n";
  // Numbered from 1 like the schema's values; a shift between the two would make the model's
  // answer point at the wrong measure.
  for (std::size_t n = 0; n < m->measures.size(); ++n)
    user += (n ? "\n" : "") + ("Nummer " + std::to_string(n + 1) + " = " + m->measures[n].label);
  user += "\n\nWelche Nummer gehört zu welchem Feld?";
  return lokal::measure_role_request(model, 250, "Umformen", std::move(schema), system_prompt(m->kind), user);
}

grundlage::Result<TransformOrder> check_order_reply(const std::string& text, const std::string& model,
                                                    const json::Value& answer) {
  const json::Value* choice = lokal::first_choice(answer);
  // Any finish reason other than "stop" is refused before the content is looked at, so a reply cut
  // off at a length limit is not parsed.
  const json::Value* finish = lokal::json_member(choice, "finish_reason");
  if (!finish || !finish->get<std::string>() || *finish->get<std::string>() != "stop")
    return fail("Unvollständige Modellantwort.");
  const std::string* content = lokal::answer_content(answer);
  if (!content || content->size() > 1024) return fail("Das Modell lieferte keine Zuordnung.");
  const auto positions = read_positions(*content);
  if (!positions) return fail("Unzulässige Felder in der Maßzuordnung.");
  auto m = extract_order_measures(text);
  if (!m) return std::unexpected(m.error());
  // Only these two kinds use the Rigid slots that the axis words are checked against.
  if (m->kind == OperationKind::rotate || m->kind == OperationKind::mirror)
    if (auto axes = check_axes(text, *positions); !axes) return std::unexpected(axes.error());
  return build_transform_order(*m, text, model, *positions);
}

TransformModelResult run_transform_order(lokal::SharedLocalModelService service, const std::string& text,
                                         const grundlage::CancelFlag& abandon) {
  // The text is parsed before the service is started, so an unusable order costs no model start.
  // The measures are not kept, since the later steps extract them themselves.
  if (auto m = extract_order_measures(text); !m) return std::unexpected(m.error());
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  auto endpoint = lokal::local_model_name(*service);
  // Taken after the service start, so start-up time does not count. The model lookup and the chat
  // request share what remains.
  const auto deadline = std::chrono::steady_clock::now() + transform_order_deadline;
  // A null flag means the order cannot be abandoned. The flag is looked at only between the
  // blocking calls, so a cancel during the chat request takes effect once that call returns.
  const auto abandoned = [&] { return abandon && abandon->cancelled.load(std::memory_order_acquire); };
  if (abandoned()) return fail("Auftrag verworfen.");
  auto named = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell.");
  if (!named) return std::unexpected(named.error());
  endpoint.model = std::move(*named);
  auto request = assign_measure_positions(text, endpoint.model);
  if (!request) return std::unexpected(request.error());
  if (abandoned()) return fail("Auftrag verworfen.");
  auto answer = lokal::post_local_chat(endpoint.port, *request, deadline);
  if (!answer) return std::unexpected(answer.error());
  if (abandoned()) return fail("Auftrag verworfen.");
  auto order = check_order_reply(text, endpoint.model, *answer);
  if (!order) return std::unexpected(order.error());
  return TransformModelOutcome{std::move(service), std::move(*order)};
}

}  // namespace ortval::umformen

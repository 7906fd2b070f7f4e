/*
 * Turns a German or Italian free-text order into a link operation and an offset in metres. Two
 * paths find out which numbered measure sets which axis: the axis letters in the text, or a local
 * model's reply that carries measure numbers and no lengths. Both hand those numbers to
 * derive_link_order, which reads the measures from the text again and refuses whatever does not
 * fit. Nothing is kept between calls; failures come back as German messages meant for the user.
 */
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::profilbau {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

constexpr const char* kUnclear =
    "Verfahren und Versatz in mm eingeben, etwa „Schacht abziehen, X 240 mm, Y −80 mm, Z 0 mm“.";
constexpr const char* kMismatch =
    "Maß doppelt zugeordnet oder die Richtung stimmt nicht. Bitte X, Y und Z prüfen.";

// These lists are compared with whole lower-cased words from letter_words, so an entry with a
// capital, space or hyphen would not match. The split verb "ziehe … ab" is handled in
// detect_link_operation.
constexpr std::string_view kDifference[] = {
    "abziehen", "aussparen", "differenz", "subtrahieren", "sottrai", "sottrarre", "sottrazione"};
constexpr std::string_view kUnion[] = {"vereinige", "vereinigen", "vereinigung", "unire", "unisci"};
constexpr std::string_view kIntersection[] = {"schnittmenge", "interseca", "intersezione"};
// One of these words refuses the order even beside a clear method: "nicht abziehen" must not
// become a difference.
constexpr std::string_view kUnclearWords[] = {"oder",
                                              "kein",
                                              "ohne",
                                              "nicht",
                                              "außer",
                                              "circa",
                                              "ungefähr",
                                              "non",
                                              "senza",
                                              "löschen",
                                              "entfernen",
                                              "rimuovi",
                                              "cancella",
                                              "abbruch",
                                              "senden",
                                              "versenden",
                                              "invia"};

// Rows follow the axis index x, y, z. The empty strings only pad the y row, which is why
// classify_axis_word keeps empty words away from this table.
constexpr std::string_view kAxisWords[3][4] = {
    {"waagrecht", "waagerecht", "horizontal", "orizzontale"},
    {"ordinata", "grundrissrichtung", "", ""},
    {"höhe", "hoehe", "höhenversatz", "quota"},
};
constexpr std::string_view kAxisNames[3] = {"X", "Y", "Z"};

bool among(std::span<const std::string_view> list, std::string_view word) {
  return std::ranges::find(list, word) != list.end();
}

// Lower case, split at everything that is not a letter.
std::vector<std::string> letter_words(std::string_view text) {
  const std::string lower = grundlage::text::full_lower(text);
  std::vector<std::string> words;
  std::string word;
  for (std::size_t pos = 0; pos < lower.size();) {
    char32_t c{};
    std::size_t n = grundlage::text::decode_utf8(lower, pos, c);
    // Zero means no character could be decoded. Stepping one byte on keeps the loop from standing
    // still on malformed text.
    if (n == 0) n = 1, c = 0xFFFD;
    if (is_order_letter(c)) {
      word.append(lower, pos, n);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is emptied before the next word is
      // collected.
      word.clear();
    }
    pos += n;
  }
  // Text that ends in a letter has no separator after it to push the last word.
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Three outcomes: an error, success without an axis, or success with one. A second axis word
// refuses even when it names the same axis as the first, as "x" beside "dx" does.
grundlage::Result<std::optional<std::size_t>> find_axis_hint(const std::vector<std::string>& words,
                                                             bool letters_only) {
  std::optional<std::size_t> axis;
  for (const std::string& w : words)
    if (auto a = classify_axis_word(w, letters_only)) {
      if (axis) return fail("Jeder Achse genau ein Maß zuordnen.");
      axis = a;
    }
  return axis;
}

// The length counts bytes, so at most 192 are accepted and umlauts take two each. Blank names,
// malformed UTF-8 and control characters (below 0x20, and 0x7F to 0x9F) are refused.
bool valid_model_name(std::string_view name) {
  if (grundlage::text::trim_white_space(name).empty() || name.size() >= 193) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    char32_t c{};
    const std::size_t n = grundlage::text::decode_utf8(name, pos, c);
    if (n == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    pos += n;
  }
  return true;
}

// Metres, with both limits included; the bound is the same number as kMaxLinkOffset in
// verknuepfung.hpp.
bool in_range(double v) {
  return std::isfinite(v) && std::abs(v) <= 1'000'000.0;
}

}  // namespace

// Walks the words in text order and stops at the first one that refuses. Two method words refuse
// even if they mean the same operation, such as "abziehen" and "aussparen".
grundlage::Result<profil::Operation> detect_link_operation(std::string_view text) {
  const auto words = letter_words(text);
  const bool has_ab = std::ranges::find(words, std::string("ab")) != words.end();
  std::optional<profil::Operation> found;
  for (const std::string& w : words) {
    if (among(kUnclearWords, w)) return fail(kUnclear);
    std::optional<profil::Operation> op;
    // "ab" counts anywhere in the text, since the German verb splits: "Ziehe den Schacht von den
    // Decken ab" gives a difference, while "ziehe" alone names no method.
    if (among(kDifference, w) || (w == "ziehe" && has_ab))
      op = profil::Operation::difference;
    else if (among(kUnion, w))
      op = profil::Operation::union_;
    else if (among(kIntersection, w))
      op = profil::Operation::intersection;
    if (!op) continue;
    if (found) return fail("Genau ein Verfahren pro Auftrag angeben.");
    found = op;
  }
  if (!found) return fail(kUnclear);
  return *found;
}

// Expects a word already in lower case, as the comparison is exact.
std::optional<std::size_t> classify_axis_word(std::string_view word, bool letters_only) {
  constexpr std::string_view kLetters[3][2] = {{"x", "dx"}, {"y", "dy"}, {"z", "dz"}};
  for (std::size_t a = 0; a < 3; ++a) {
    if (word == kLetters[a][0] || word == kLetters[a][1]) return a;
    if (!letters_only && !word.empty())
      for (std::string_view w : kAxisWords[a])
        if (w == word) return a;
  }
  if (!letters_only && word == "verticale") return 2;
  return std::nullopt;
}

// Every order ends here. With measures of 240, −80 and 0 mm and numbers {1, 2, 3}, the offset
// becomes {0.24, −0.08, 0}; with numbers {0, 1, 0} and a single measure, x and z keep their
// initial values.
grundlage::Result<profil::Order> derive_link_order(std::string_view text, const Offset& initial,
                                                   const std::optional<std::string>& model,
                                                   const std::array<std::uint8_t, 3>& numbers) {
  auto operation = detect_link_operation(text);
  if (!operation) return std::unexpected(operation.error());
  auto measures = extract_numbered_measures(text);
  if (!measures) return std::unexpected(measures.error());
  if (measures->size() > 3 || std::ranges::any_of(*measures, &OrderMeasure::angle)) return fail(kUnclear);
  Offset offset = initial;
  std::vector<std::uint8_t> used;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const std::uint8_t n = numbers[axis];
    if (n == 0) continue;
    // Must come before the access below, which indexes with n − 1.
    if (n > measures->size()) return fail("Das genannte Maß fehlt.");
    if (std::ranges::find(used, n) != used.end()) return fail(kMismatch);
    used.push_back(n);
    const OrderMeasure& m = (*measures)[n - 1];
    // An order read without a model goes by its letters alone, as it was read.
    auto hint = find_axis_hint(m.words, !model);
    if (!hint) return std::unexpected(hint.error());
    // The outer optional is the hint, the inner value its axis. The text's own words thus overrule
    // a model: a measure worded "waagrecht" but assigned to y is refused, while one without an
    // axis word is accepted as assigned.
    if (*hint && **hint != axis) return fail(kMismatch);
    offset[axis] = m.value / 1000.0;
  }
  // Each measure in the text must have set an axis, so none is dropped silently. A model reply of
  // 0, 0, 0 to three measures therefore ends here. The initial values are checked too, even where
  // a measure replaces them, because the order stores them.
  if (used.size() != measures->size() || !std::ranges::all_of(offset, in_range) ||
      !std::ranges::all_of(initial, in_range))
    return fail("Es bleiben ungeklärte Maße. Versatz einzeln prüfen.");
  if (model && !valid_model_name(*model)) return fail("Modellname ungültig.");
  return profil::Order{std::string(text), model, *operation, initial, offset, numbers};
}

// Inverts the reading: measures come in text order, numbers are stored by axis. If the first
// measure carries y and the second x, numbers becomes {2, 1, 0} and z keeps its initial value.
grundlage::Result<profil::Order> read_link_order_axes(std::string_view text, const Offset& initial) {
  auto measures = extract_numbered_measures(text);
  if (!measures) return std::unexpected(measures.error());
  std::array<std::uint8_t, 3> numbers{};
  for (std::size_t k = 0; k < measures->size(); ++k) {
    auto hint = find_axis_hint((*measures)[k].words, true);
    if (!hint) return std::unexpected(hint.error());
    if (!*hint) return fail("X, Y oder Z vor das Maß setzen oder die lokale KI beauftragen.");
    // Zero still means unassigned, since measure numbers start at 1. With three axes, a fourth
    // measure cannot get past this point.
    if (numbers[**hint] != 0) return fail("Zwei Maße für dieselbe Richtung.");
    numbers[**hint] = static_cast<std::uint8_t>(std::min<std::size_t>(k + 1, 255));
  }
  return derive_link_order(text, initial, std::nullopt, numbers);
}

grundlage::Result<profil::Order> parse_body_link_order(std::string_view text) {
  // The method first: a text naming two methods is refused as such before its measures are read.
  if (auto op = detect_link_operation(text); !op) return std::unexpected(op.error());
  return read_link_order_axes(text, Offset{0, 0, 0});
}

// Exactly three lengths are required, so the fixed choice of 0 to 3 below fits the numbered list,
// with 0 for an unclear axis. The schema cannot forbid the same number twice; derive_link_order
// does.
grundlage::Result<json::Value> ask_model_for_link_offsets(std::string_view text, std::string_view model) {
  if (auto op = detect_link_operation(text); !op) return std::unexpected(op.error());
  auto measures = extract_numbered_measures(text);
  if (!measures) return std::unexpected(measures.error());
  if (measures->size() != 3 || std::ranges::any_of(*measures, &OrderMeasure::angle))
    return fail("Für die freie Zuordnung drei Längen in mm nennen.");
  std::string list;
  for (const std::string& line : list_link_measure_numbers(*measures, 0))
    list += (list.empty() ? "" : "\n") + line;
  const json::Object choice{
      {"type", "integer"},
      {"enum", json::Array{std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}}}};
  json::Object schema{{"type", "object"},
                      {"properties", json::Object{{"x", choice}, {"y", choice}, {"z", choice}}},
                      {"additionalProperties", false},
                      {"required", json::Array{"x", "y", "z"}}};
  const std::string user = std::string(text) + "\n\n" + list + "\n\nWelche Nummer gehört zu welcher Achse?";
  return lokal::measure_role_request(model, 250, "Versatz", std::move(schema), kLinkOffsetSystem, user);
}

// Only a reply that finished with "stop" is read, as one cut off could lack part of its JSON. The
// numbers are then checked against the same text the request was built from, so the caller must
// pass that text unchanged.
grundlage::Result<profil::Order> read_link_offset_reply(std::string_view text, std::string_view model,
                                                        const json::Value& answer, const Offset& initial) {
  const json::Value* finish = lokal::json_member(lokal::first_choice(answer), "finish_reason");
  if (!finish || !finish->get<std::string>() || *finish->get<std::string>() != "stop")
    return fail("Unvollständige Modellantwort.");
  const std::string* content = lokal::answer_content(answer);
  if (!content || content->size() > 1024) return fail("Keine eindeutige Antwort.");
  auto read = json::read<agent::achsen::Positions>(*content);
  if (!read) return fail("Erwartet werden nur drei Maßnummern für X, Y und Z.");
  return derive_link_order(text, initial, std::string(model), {read->x, read->y, read->z});
}

// Cancelling takes effect between the steps; a step already under way runs to its end first.
LinkOrderResult run_link_offset_order(lokal::SharedLocalModelService service, const std::string& text,
                                      const Offset& initial, const grundlage::CancelFlag& cancel) {
  // Without a cancel flag the order simply runs through.
  auto cancelled = [&] { return cancel && cancel->cancelled.load(std::memory_order_acquire); };
  // A trial run with a placeholder model name: an unsuitable text is refused before a service is
  // started for it. The real request is built once the model's name is known.
  if (auto valid = ask_model_for_link_offsets(text, "local"); !valid) return std::unexpected(valid.error());
  if (cancelled()) return fail("Auftrag verworfen.");
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  auto endpoint = lokal::local_model_name(*service);
  // Taken after the service has started, so start-up does not use up the time shared by the name
  // query and the chat.
  const auto deadline = std::chrono::steady_clock::now() + kLinkOrderDeadline;
  auto named = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell.");
  if (!named) return std::unexpected(named.error());
  endpoint.model = std::move(*named);
  if (cancelled()) return fail("Auftrag verworfen.");
  auto request = ask_model_for_link_offsets(text, endpoint.model);
  if (!request) return std::unexpected(request.error());
  if (cancelled()) return fail("Auftrag verworfen.");
  auto answer = lokal::post_local_chat(endpoint.port, *request, deadline);
  if (!answer) return std::unexpected(answer.error());
  if (cancelled()) return fail("Auftrag verworfen.");
  auto order = read_link_offset_reply(text, endpoint.model, *answer, initial);
  if (!order) return std::unexpected(order.error());
  // Only success hands the service back. On every earlier return this function's own share of it
  // ends with the parameter.
  return LinkOrderOutcome{std::move(service), std::move(*order)};
}

// Offsets are held in metres and shown in mm, so 0.24 reads as 240. An axis with number 0 shows no
// value, as no measure of the text set it.
std::array<std::string, 3> format_order_axis_lines(const profil::Order& order) {
  std::array<std::string, 3> lines;
  for (std::size_t a = 0; a < 3; ++a) {
    const std::string axis(kAxisNames[a]);
    lines[a] = order.numbers[a] == 0
                   ? axis + " · bisheriger Wert"
                   : axis + " · Angabe " + std::to_string(order.numbers[a]) + " · " +
                         profil::skizze::format_trimmed_decimal(order.offset[a] * 1000.0, 5) + " mm";
  }
  return lines;
}

}  // namespace ortval::profilbau

#pragma once
// The gaps drawn into a scanned wall and the image decision of a gap: which photo crop was checked, the
// contrast edges found in it, the classification reply, and the label the user chose. Reading checks form
// only; the validity tests below are what the image check applies before it stores or reuses a decision.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::laserscan::modell {

// One contrast edge: position in thousandths of the crop width (vertical) or height (horizontal), and its
// share in percent.
struct LineHint {
  std::uint16_t at{};
  std::uint8_t coverage{};
  friend bool operator==(const LineHint&, const LineHint&) = default;
};
constexpr auto json_record(const LineHint*) {
  namespace json = grundlage::json;
  return json::fields(
      "LineHint", json::field("at", &LineHint::at), json::field("coverage", &LineHint::coverage));
}

struct Edges {
  std::vector<LineHint> vertical;
  std::vector<LineHint> horizontal;
  std::uint8_t middle{};  // brightness inside the gap
  std::uint8_t rim{};     // brightness around it
  friend bool operator==(const Edges&, const Edges&) = default;
};
constexpr auto json_record(const Edges*) {
  namespace json = grundlage::json;
  return json::fields("Edges",
                      json::field("vertical", &Edges::vertical),
                      json::field("horizontal", &Edges::horizontal),
                      json::field("middle", &Edges::middle),
                      json::field("rim", &Edges::rim));
}

// The JSON values of an edge line ({"at", "coverage"}) and of a whole description, as the local model's
// request carries them.
grundlage::json::Value line_hint_to_json_value(const LineHint& hint);
grundlage::json::Value edges_to_json_value(const Edges& edges);

// The photo and the crop a decision was made on. Pixels.
struct ImageProof {
  std::string source;                     // fingerprint of the photo
  std::array<std::uint32_t, 4> bounds{};  // crop x, y, width, height
  std::array<std::uint32_t, 2> original{};
  std::array<std::uint32_t, 2> transmitted{};  // size of the crop handed on for classification
  std::string clip;                            // fingerprint of the crop
  std::string rgb;                             // fingerprint of the crop's pixels
  bool sample{};                               // the built-in example picture stood in for a photo
  friend bool operator==(const ImageProof&, const ImageProof&) = default;
};
// "Ausschnitt 620 × 368 px ab 142, 58    ·    SHA-256 " and the crop fingerprint's first 12 characters,
// "offen" while it has none: the crop line of every window that shows an image decision.
std::string crop_line_text(const ImageProof& proof);
constexpr auto json_record(const ImageProof*) {
  namespace json = grundlage::json;
  return json::fields("ImageProof",
                      json::field("source", &ImageProof::source),
                      json::field("bounds", &ImageProof::bounds),
                      json::field("original", &ImageProof::original),
                      json::field("transmitted", &ImageProof::transmitted),
                      json::field("clip", &ImageProof::clip),
                      json::field("rgb", &ImageProof::rgb),
                      json::field("sample", &ImageProof::sample));
}

// The proof's object value with "source", "bounds", "original", "transmitted", "clip", "rgb", "sample".
grundlage::json::Value image_proof_to_json(const ImageProof& proof);

// The class a gap is given by the language model; "offen" also when the evidence does not suffice.
enum class GapClass : std::uint8_t { fenster, tuer, verdeckt, offen };
constexpr auto json_enumeration(const GapClass*) {
  return grundlage::json::names<GapClass>("GapClass",
                                          {{GapClass::fenster, "fenster"},
                                           {GapClass::tuer, "tuer"},
                                           {GapClass::verdeckt, "verdeckt"},
                                           {GapClass::offen, "offen"}});
}

// The classification of one gap, as the model answers it and as a decision keeps it.
struct Reply {
  GapClass klasse{};
  std::string hinweis;
  std::string pruefen;  // what is still to be checked on site
  friend bool operator==(const Reply&, const Reply&) = default;
};
constexpr auto json_record(const Reply*) {
  namespace json = grundlage::json;
  return json::fields("Reply",
                      json::field("klasse", &Reply::klasse),
                      json::field("hinweis", &Reply::hinweis),
                      json::field("pruefen", &Reply::pruefen));
}

// The class under the name the assistant's reply records give it.
using OpeningClass = GapClass;

// Entry points of the classification: the whole answer text, or its klasse alone; the writers put klasse,
// hinweis, pruefen in this order (the value tree sorts them by name).
grundlage::Result<Reply> read_gap_reply(std::string_view text);
grundlage::Result<OpeningClass> read_opening_class(std::string_view text);
grundlage::json::Value gap_reply_to_value(const Reply& reply);
void write_gap_reply_compact(const Reply& reply, std::string& out);
void write_gap_reply_indented(const Reply& reply, std::string& out);

// Only windows and doors become openings of the plan.
enum class GapLabel : std::uint8_t { open, window, door, blocked };
constexpr auto json_enumeration(const GapLabel*) {
  return grundlage::json::names<GapLabel>("GapLabel",
                                          {{GapLabel::open, "Open"},
                                           {GapLabel::window, "Window"},
                                           {GapLabel::door, "Door"},
                                           {GapLabel::blocked, "Blocked"}});
}

using OpeningLabel = GapLabel;

GapLabel gap_label_of(GapClass klasse);
std::string gap_label_text(GapLabel label);  // "Fenster", "Tür", "Verdeckt", "Ungeklärt"
std::string reply_class_text(GapClass klasse);

// How the classification was obtained; the local model and the account carry the model's name.
struct FromEdges {
  friend bool operator==(const FromEdges&, const FromEdges&) = default;
};
struct FromExample {
  friend bool operator==(const FromExample&, const FromExample&) = default;
};
struct ReviewMethod : std::variant<FromEdges, std::string, std::string, FromExample> {
  using variant::variant;
};
constexpr auto json_enumeration(const ReviewMethod*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Method",
                                 json::unit_variant<FromEdges>("Edges"),
                                 json::newtype_variant<std::string>("Local"),
                                 json::newtype_variant<std::string>("Account"),
                                 json::unit_variant<FromExample>("Example"));
}
using Method = ReviewMethod;
inline ReviewMethod local_method(std::string model) {
  return ReviewMethod(std::in_place_index<1>, std::move(model));
}
inline ReviewMethod account_method(std::string model) {
  return ReviewMethod(std::in_place_index<2>, std::move(model));
}

// The gap values frozen when the check starts. Millimetres are the metres times 1000, rounded half away
// from zero; `exact` keeps the float bit patterns so that any change is noticed.
struct Target {
  std::array<std::uint64_t, 3> place{};                // room choice, wall shape, cut
  std::optional<std::uint64_t> raw;                    // the gap's source
  std::optional<std::array<std::int64_t, 2>> restore;  // sill and height a window gets back
  GapLabel prior{};
  std::array<std::int64_t, 4> mm{};  // start, width, sill, height
  std::array<std::uint64_t, 4> exact{};
  friend bool operator==(const Target&, const Target&) = default;
};
constexpr auto json_record(const Target*) {
  namespace json = grundlage::json;
  return json::fields("Target",
                      json::field("place", &Target::place),
                      json::field("raw", &Target::raw),
                      json::field("restore", &Target::restore),
                      json::field("prior", &Target::prior),
                      json::field("mm", &Target::mm),
                      json::field("exact", &Target::exact));
}

struct Decision {
  std::uint8_t version{};
  Target target;
  ReviewMethod method;
  ImageProof proof;
  Edges edges;
  Reply answer;
  GapLabel selected{};
  std::array<std::int64_t, 4> approved{};  // start, width, sill, height after the label rule, mm
  friend bool operator==(const Decision&, const Decision&) = default;
};
constexpr auto json_record(const Decision*) {
  namespace json = grundlage::json;
  return json::fields("Decision",
                      json::field("version", &Decision::version),
                      json::field("target", &Decision::target),
                      json::field("method", &Decision::method),
                      json::field("proof", &Decision::proof),
                      json::field("edges", &Decision::edges),
                      json::field("answer", &Decision::answer),
                      json::field("selected", &Decision::selected),
                      json::field("approved", &Decision::approved));
}

// One gap drawn into a wall view. Metres along the wall view and in height.
struct Cut {
  std::optional<Decision> picture;  // left out when none
  GapLabel label{};
  double start{};
  double width{};
  double sill{};
  double height{};  // above the sill
  std::optional<std::uint64_t> source;
  friend bool operator==(const Cut&, const Cut&) = default;
};
constexpr auto json_record(const Cut*) {
  namespace json = grundlage::json;
  return json::fields("Cut",
                      json::field("picture", &Cut::picture, json::omit_if_none),
                      json::field("label", &Cut::label),
                      json::field("start", &Cut::start),
                      json::field("width", &Cut::width),
                      json::field("sill", &Cut::sill),
                      json::field("height", &Cut::height),
                      json::field("source", &Cut::source));
}

// Metres to whole millimetres, halves away from zero, clamped to the signed 64-bit range; NaN gives 0.
std::int64_t gap_mm(double metres);

// The target of a gap's image check when it starts: the gap's place, its source and label, its four values
// in millimetres and as bit patterns; no restore values.
Target draft_from_gap(const std::array<std::uint64_t, 3>& place, const Cut& cut);

// The example answer that stands in for the language model.
inline constexpr std::string_view example_gap_reply =
    R"({"klasse":"verdeckt","hinweis":"Die dunkle Fläche könnte eine Abdeckung vor der Wand sein.",)"
    R"("pruefen":"Das Öffnungsmaß und die Brüstung vor Ort bestätigen."})";

// Trimmed of white space, `min` to 220 characters, no control or bidirectional control character.
bool is_plain_text(std::string_view text, std::size_t min);
// A model's classification answer: at most 4096 bytes, exactly a reply, both texts plain with 8 to 220
// characters once trimmed.
grundlage::Result<Reply> parse_gap_reply(std::string_view answer);

// Start, width, sill and height after `selected` is applied to the target: a window on a sill of 0 that
// was not a window takes `restore`, a door stands on the floor with its former head as height.
std::array<std::int64_t, 4> apply_gap_label(const Target& target, GapLabel selected);

inline constexpr std::uint32_t crop_limit = 1024;

// Both sides scaled so that the longer one is `limit`, rounded, each at least 1; unchanged when it fits.
std::array<std::uint32_t, 2> fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t limit);
// At least 32 × 32 pixels inside the photo, and not the whole photo.
grundlage::Result<void> check_crop_bounds(const std::array<std::uint32_t, 4>& rect, std::uint32_t width,
                                          std::uint32_t height);

// The crop lies in a photo of at most 16384 pixels a side and 48 million in all, is at least 32 × 32 and
// not the whole photo, the handed-on size is the crop shrunk to 1024 on its longer side (each side at least
// 32), and the three fingerprints are 64 hexadecimal digits.
bool is_valid_image_proof(const ImageProof& proof);
// At most 8 edges per direction, `at` 0 to 1000 strictly increasing, coverage 36 to 100.
bool edges_are_valid(const Edges& edges);
// Every rule a stored decision must meet: exact values behind mm, the label rule, proof, version 1, reply
// and model texts of 8 to 220 (model 1 to 220) characters without control or reordering characters, an
// example only on the example picture, edges, and every millimetre value within ±100,000,000.
bool is_consistent_decision(const Decision& decision);
// Any of the two groups of millimetre values beyond ±100,000,000 (the bounds themselves are inside).
bool mm_values_out_of_range(const std::array<std::int64_t, 4>& a, const std::array<std::int64_t, 4>& b);
// A decision that is present and fails the check above; none is not invalid.
bool decision_is_invalid(const std::optional<Decision>& decision);

}  // namespace ortval::laserscan::modell

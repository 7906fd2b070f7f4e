/*
 * Turns characters typed over the plan into a model point or an opening width, and describes the
 * outcome beside the pointer. take_typed_text and typed_backspace edit one shared buffer,
 * typed_length in the project view; Enter or a click passes it through commit_typed_input to
 * resolve_typed_point or, for the opening tools, to apply_typed_opening_width. pointer_feedback
 * runs the same parsers without changing the state, so the label and the commit agree on what a
 * text means. A text that does not parse stays in the buffer to be corrected, and the commit shows
 * a notice for it.
 */
#include "ortval-plan/src/fenster/studio/feld/eingabe.hpp"

#include <charconv>
#include <cmath>
#include <numbers>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"
#include "ortval-plan/src/modell/detail/ui/length.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

using detail_ui::parse_length_input;

// A decimal number with a point, finite and below 200,001 in magnitude.
std::optional<double> read_angle(std::string_view text) {
  std::string t(grundlage::text::trim_white_space(text));
  // The degree sign is two bytes in UTF-8, so its length is taken from the literal; the second
  // trim lets "45 °" read as 45.
  if (t.ends_with("°"))
    t = std::string(grundlage::text::trim_white_space(
        std::string_view(t).substr(0, t.size() - std::string_view("°").size())));
  for (char& c : t)
    if (c == ',') c = '.';
  std::string_view v = t;
  if (v.starts_with('+') && !v.starts_with("+-")) v.remove_prefix(1);  // "+-30" stays no number
  double a = 0;
  // The fixed format takes no exponent and the end check below refuses trailing text, so "22,5"
  // gives 22.5 while "1e2" and "45x" give nothing.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), a, std::chars_format::fixed);
  if (v.empty() || ec != std::errc{} || end != v.data() + v.size() || !std::isfinite(a) ||
      !(std::abs(a) < 200001))
    return std::nullopt;
  return a;
}

void error_notice(app::EditorState& s, std::string text) {
  app::show_status_notice(s, std::move(text), 1);
}

std::string comma(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

}  // namespace

grundlage::Result<Pt> resolve_typed_point(std::string_view text, std::optional<Pt> start, Pt pointer) {
  std::string_view t = grundlage::text::trim_white_space(text);
  // With the start at (1, 1) and parsed lengths 2 and 3, "X;Y" gives (3, 4) and "=X;Y" gives (2,
  // 3).
  if (auto semi = t.find(';'); semi != std::string_view::npos) {
    std::string_view xs = t.substr(0, semi), ys = t.substr(semi + 1);
    bool absolute = t.starts_with('=');
    if (absolute) xs.remove_prefix(1);
    auto x = parse_length_input(xs);
    if (!x) return std::unexpected(x.error());
    auto y = parse_length_input(ys);
    if (!y) return std::unexpected(y.error());
    Pt base = (!absolute && start) ? *start : Pt{0, 0};
    return Pt{base.x + *x, base.y + *y};
  }
  // The forms below measure from the start and fail without one; the coordinate form has already
  // returned, so it can also set the first point.
  if (!start) return grundlage::fail("Ersten Punkt anklicken oder X;Y eingeben.");
  if (auto lt = t.find('<'); lt != std::string_view::npos) {
    auto angle = read_angle(t.substr(lt + 1));
    if (!angle) return grundlage::fail("Bitte einen Winkel in Grad eingeben.");
    auto len = parse_length_input(t.substr(0, lt));
    if (!len) return std::unexpected(len.error());
    double a = *angle * std::numbers::pi / 180;
    return Pt{start->x + *len * std::cos(a), start->y + *len * std::sin(a)};
  }
  auto len = parse_length_input(t);
  if (!len) return std::unexpected(len.error());
  // Only the direction to the pointer counts, not its distance. With the pointer exactly on the
  // start, atan2(0, 0) is 0 and the length runs along +X.
  double dir = std::atan2(pointer.y - start->y, pointer.x - start->x);
  return Pt{start->x + *len * std::cos(dir), start->y + *len * std::sin(dir)};
}

bool apply_typed_opening_width(app::EditorState& s) {
  auto w = parse_opening_width(s.project_view.typed_length);
  if (!w) {
    error_notice(s, w.error().text);
    return false;
  }
  (s.view.tool == std::uint8_t(gebaeude::Kind::door) ? s.view.default_door_width
                                                     : s.view.default_window_width) = *w;
  // Cleared only after success: a refused width stays for correction, and later clicks use the new
  // default without parsing the text again.
  s.project_view.typed_length.clear();
  app::show_status_notice(
      s, "Breite " + comma(*w * 1000, 0) + " mm. Jetzt die Mitte auf einer Wand wählen.", 0);
  return true;
}

void commit_typed_input(app::EditorState& s) {
  if (is_opening_tool(s.view.tool)) {
    apply_typed_opening_width(s);
    return;
  }
  auto p = resolve_typed_point(s.project_view.typed_length, s.project_view.step_start, s.view.pointer_model);
  if (!p) return error_notice(s, p.error().text);
  place_plan_point(s, *p);
}

bool take_typed_text(app::EditorState& s, std::string_view text, bool pasted, bool ctrl_held) {
  if (ctrl_held) return false;
  if (pasted) text = grundlage::text::trim_white_space(text);
  if (text.empty()) return false;
  static constexpr std::string_view allowed[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", ",",
                                                 "-", ";", "+", "<", "=", "°", " ", "c", "C", "m", "M"};
  // One character outside the list refuses the whole text and leaves the buffer as it was.
  // Characters are compared whole, so the two-byte "°" matches its entry; a decoded length of 0 is
  // refused, since the loop could not advance.
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    std::size_t n = grundlage::text::decode_utf8(text, pos, cp);
    if (n == 0) return false;
    std::string_view ch = text.substr(pos, n);
    if (std::find(std::begin(allowed), std::end(allowed), ch) == std::end(allowed)) return false;
    pos += n;
  }
  // With an empty buffer, units, "<", "°" and blanks need a digit, sign or separator in the same
  // text; a lone "m" returns false and is left to the caller.
  if (s.project_view.typed_length.empty() && text.find_first_of("0123456789=+-.,;") == std::string_view::npos)
    return false;
  if (s.project_view.typed_length.size() + text.size() > typed_length_max) {
    error_notice(s, "Die Maßangabe ist zu lang.");
    return true;
  }
  s.project_view.typed_length.append(text);
  return true;
}

bool takes_typed_lengths(std::uint8_t tool) {
  return is_drawing_tool(tool) && tool != std::uint8_t(gebaeude::Kind::light) &&
         tool != std::uint8_t(gebaeude::Kind::air);
}

void typed_backspace(app::ProjectView& s) {
  if (s.typed_length.empty()) return;
  // Removes the whole last character, so a typed "°" goes at once.
  std::size_t start = s.typed_length.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(s.typed_length[start]) & 0xC0) == 0x80) --start;
  // For "45°" start has stepped back over the continuation byte to index 2, which leaves "45".
  s.typed_length.resize(start);
}

// The point is the pointer's model point unless a typed point resolves; an opening keeps the
// pointer's point, because typed text sets only its width.
PointerFeedback pointer_feedback(const app::EditorState& s) {
  PointerFeedback f{s.view.pointer_model, s.view.snap_label, "", false, false};
  bool opening = is_opening_tool(s.view.tool);
  const std::string& snap = s.view.snap_label;
  bool typed = !s.project_view.typed_length.empty();
  bool resolves = true;
  if (typed) {
    if (opening) {
      resolves = parse_opening_width(s.project_view.typed_length).has_value();
    } else if (auto p = resolve_typed_point(
                   s.project_view.typed_length, s.project_view.step_start, s.view.pointer_model)) {
      f.point = *p;
    } else {
      resolves = false;
    }
    const std::string& t = s.project_view.typed_length;
    if (t.find(';') != std::string::npos)
      f.form_label = std::string(grundlage::text::trim_white_space(t)).starts_with('=') ? "Punkt absolut"
                                                                                        : "Versatz X/Y";
    else if (t.find('<') != std::string::npos)
      f.form_label = "Länge und Winkel";
    else
      f.form_label = opening ? snap : "Richtung · " + snap;
  }
  f.preview = !typed || resolves;
  if (typed && !resolves) {
    f.text = s.project_view.typed_length + "   ·   Maß prüfen";
    f.error = true;
  } else if (typed) {
    f.text = s.project_view.typed_length + "   ·   " + f.form_label + "   ·   Enter";
  } else if (s.project_view.step_start) {
    // From (1, 1) to (4, 5) the rectangle tool shows 3,000 × 4,000 m, the others a length of 5,000
    // m at 53,1°.
    double dx = f.point.x - s.project_view.step_start->x, dy = f.point.y - s.project_view.step_start->y;
    if (s.view.tool == app::EditorTool::WallRectangle)
      f.text = comma(std::abs(dx), 3) + " × " + comma(std::abs(dy), 3) + " m   ·   " + snap;
    else
      f.text = comma(std::hypot(dx, dy), 3) + " m    " +
               comma(std::atan2(dy, dx) * 180 / std::numbers::pi, 1) + "°   ·   " + snap;
  } else if (!opening) {
    f.text = snap;
  } else if (auto placed = preview_drawn_items(s, f.point); placed && !placed->empty()) {
    // The width is measured between the previewed item's ends: 0.885 m apart reads 885 mm.
    const app::Item& o = placed->front();
    f.text = snap + "   ·   Wand " + std::to_string(o.host) + "   ·   " +
             comma(std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * 1000, 0) + " mm";
  } else {
    f.text = "Freie Wandstelle wählen";
  }
  return f;
}

}  // namespace ortval::studio

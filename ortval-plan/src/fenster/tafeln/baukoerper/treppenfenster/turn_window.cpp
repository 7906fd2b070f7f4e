/*
 * Runs the landing-stair window as an immediate-mode frame over one editable stair, `w.edited`,
 * and leaves `base` untouched. A frame first derives a trial placement, the stair body, the
 * headroom clash and a status line from that stair, then draws preview, options, variants and
 * footer from them. Widgets write straight into `w.edited`, so an edit reaches the derived values
 * in the next frame. Variants come from the current stair or from a background order, whose result
 * poll_turn_variant_order takes in. Adopting, discarding and closing are only returned as requests
 * for the caller to carry out.
 */
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/turn_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/treppenwahl/options.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/layout_pieces.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenblatt/sheet.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/draft_start.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::baukoerper {

namespace {

using namespace std::chrono_literals;

const ImU32 kInk = look::col32(look::dark_ink), kSlate = look::col32(look::muted),
            kTeal = look::col32(look::teal), kRed = look::col32(look::warning_red);

// Not just for display: make_turn_variants compares the ordered form with these letters.
const char* form_letter(TurnForm f) {
  return f == TurnForm::L ? "L" : "U";
}
const char* form_word(TurnForm f) {
  return f == TurnForm::L ? "L-Treppe" : "U-Treppe";
}

// Wrapped text in `colour`; at `size` points when one is given, else at the window's font size.
void coloured(ImU32 colour, std::string_view text, float size = 0) {
  // The scale is relative to the font in use, so a header font pushed earlier would change the
  // factor but not the resulting size. It is set back to 1 below because it applies to the whole
  // window.
  if (size > 0) ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  if (size > 0) ImGui::SetWindowFontScale(1);
}

// Measures along the slope, not in plan: a rail running 3 m across and rising 4 m counts as 5 m.
double rail_length(const std::vector<Rail>& rails) {
  double sum = 0;
  for (const Rail& r : rails)
    sum += std::hypot(r.end.x - r.start.x, r.end.y - r.start.y, r.end_z - r.start_z);
  return sum;
}

// Takes both stairs by value, so a caller may pass a stair that lives inside `w` itself; the
// copies exist before the window is wiped. Everything else, such as job, message, variants,
// removal mark and example flag, falls back to its default.
void reset_for(TurnWindow& w, std::optional<Turn> stored, Turn edited) {
  w = TurnWindow{};
  w.stored = std::move(stored);
  w.opened = edited;
  w.edited = std::move(edited);
}

void show_variant_list(TurnWindow& w, const Volumes& base, const projekt::Book& model) {
  for (std::size_t i = 0; i < w.variants.size(); ++i) {
    const Turn variant = w.variants[i];
    // Each listed variant is placed and checked again in every frame, so its mark follows changes
    // to the bodies and the model.
    const std::optional<std::string> error = test_turn_variant(variant, base, model);
    ImGui::PushID(int(i));
    if (look::selectable(turn_variant_label(variant, error.has_value()).c_str(), variant == w.edited))
      w.edited = variant;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", error ? error->c_str() : "Als Vorschau wählen");
    ImGui::PopID();
  }
}

}  // namespace

TurnWindow open_turn_window(Volumes& working, const gebaeude::Items& items, const projekt::Book& model,
                            bool example) {
  return start_landing_stair_draft(working, items, model, example);
}

void open_stored_turn(TurnWindow& w, const Turn& turn) {
  reset_for(w, turn, turn);
}

void open_new_turn(TurnWindow& w, const Turn& turn) {
  reset_for(w, std::nullopt, turn);
}

// Works on a copy in either case. A removal goes by the id of the edited stair and skips placing
// it, so it can succeed even when the current measures could not be placed.
grundlage::Result<Volumes> apply_multi_flight_stair(const TurnWindow& w, const Volumes& base) {
  if (!w.remove) return place_turn(base, w.edited);
  Volumes out = base;
  remove_turn(out, w.edited.id);
  return out;
}

// The checks run in a chain and the first failure supplies the status: placement, then the volumes
// as a whole, then resolving them against the model. The body is built independently of the trial,
// so the preview can still show a stair whose placement fails. A body that cannot be built leaves
// the line empty unless a status or removal fills it; its error appears in the preview column
// instead.
TurnFrame derive_turn_frame(const TurnWindow& w, const Volumes& base, const projekt::Book& model) {
  TurnFrame f{apply_multi_flight_stair(w, base),
              build_turn_body(w.edited, base.bodies, model),
              std::nullopt,
              std::nullopt,
              {},
              false};
  // Headroom needs both results: the steps of the body and the bodies of the trial, which already
  // include the change.
  if (f.trial && f.body) f.clash = check_turn_headroom(*f.body, w.edited, f.trial->bodies, model);
  if (!f.trial)
    f.status = f.trial.error().text;
  else if (auto checked = check_volumes(*f.trial); !checked)
    f.status = checked.error().text;
  else if (auto resolved = resolve_building_bodies(*f.trial, model); !resolved)
    f.status = resolved.error().text;
  if (f.status) {
    f.line = *f.status;
    f.line_warning = true;
  } else if (w.remove) {
    f.line = "Die beiden Platten bleiben erhalten. Die Öffnung wird geschlossen.";
    f.line_warning = true;
  } else if (f.body) {
    f.line = "Höhe " + format_metres_fixed(f.body->top - f.body->bottom) + " m   ·   " +
             std::to_string(w.edited.count) + " × " + format_metres_fixed(f.body->rise) +
             " m   ·   Geländer mit Pfosten " + format_metres_fixed(rail_length(f.body->rails)) +
             " m   ·   Freiraum " + format_metres_fixed(w.edited.head) + " m geprüft";
  }
  return f;
}

// Returns an error text, or nothing on success. Measures from an order replace those of the edited
// stair, while host, pivot and the remaining fields carry over. An order of 20 risers with 270 mm
// goings gives count 20, first 10 and going 0.27.
std::optional<std::string> make_turn_variants(TurnWindow& w, const std::optional<agent::TurnMeasures>& m) {
  Turn base = w.edited;
  std::string wanted = "beide";
  if (m) {
    wanted = m->form;
    base.count = m->steigungen;
    // Integer division: with an odd count such as 17, `first` becomes 8.
    base.first = m->steigungen / 2;
    base.going = m->auftritt_mm / 1000.0;
    base.width = m->breite_mm / 1000.0;
    base.head = m->freiraum_mm / 1000.0;
    base.landing = m->podest_mm / 1000.0;
  }
  // Checked before the list is cleared, so measures that fail leave the earlier variants in place.
  if (auto checked = check_turn(base); !checked) return checked.error().text;
  w.variants.clear();
  // Each accepted form is added twice, first on the current side and then mirrored. "beide"
  // therefore gives four variants and a single letter gives two; any other word gives none and
  // ends in the message below.
  for (TurnForm form : {TurnForm::L, TurnForm::U}) {
    if (wanted != "beide" && wanted != form_letter(form)) continue;
    Turn v = base;
    v.form = form;
    w.variants.push_back(v);
    v.right = !v.right;
    w.variants.push_back(v);
  }
  if (w.variants.empty()) return "Als Form L, U oder beide wählen.";
  return std::nullopt;
}

std::string turn_variant_label(const Turn& v, bool failed) {
  // Rounded rather than truncated, because metres times 1000 can land just under the whole number.
  // A right-hand L with 20 risers of 0.27 m reads "L rechts  ·  20 × 270 mm".
  return std::string(form_letter(v.form)) + (v.right ? " rechts" : " links") + "  ·  " +
         std::to_string(v.count) + " × " + std::to_string(std::llround(v.going * 1000)) + " mm" +
         (failed ? "  !" : "");
}

// Applies the same three checks, in the same order, as derive_turn_frame does for the status, so a
// variant marked as failing here would also fail once chosen. Headroom is not part of it.
std::optional<std::string> test_turn_variant(const Turn& variant, const Volumes& base,
                                             const projekt::Book& model) {
  auto placed = place_turn(base, variant);
  if (!placed) return placed.error().text;
  if (auto checked = check_volumes(*placed); !checked) return checked.error().text;
  if (auto resolved = resolve_building_bodies(*placed, model); !resolved) return resolved.error().text;
  return std::nullopt;
}

// Meant to be called repeatedly while an order runs; it returns at once when there is none. A
// finished job is released before its result is used, so each result is taken in once.
void poll_turn_variant_order(TurnWindow& w) {
  if (!w.job) return;
  std::optional<VariantOutcome> outcome;
  const auto poll = w.job->result.poll(outcome);
  if (poll == grundlage::JobPoll::running) {
    // Schedules another frame so that polling goes on even when the user does nothing.
    plattform::fenster::request_repaint_after(250ms);
    return;
  }
  // An interrupted job is turned into an ordinary error text, so the code below has one path for
  // both.
  if (poll == grundlage::JobPoll::interrupted) outcome = std::string("Der lokale Auftrag wurde beendet.");
  // The result belongs to the stair as it stood when the order started. If it was edited
  // meanwhile, the result is dropped, errors included, so that the manual change wins.
  const bool unchanged = w.snapshot == w.edited;
  w.job.reset();
  if (!unchanged) {
    w.message = "Manuelle Änderung beibehalten. Bitte die Varianten neu anfordern.";
    return;
  }
  if (auto* text = std::get_if<std::string>(&*outcome))
    w.message = std::move(*text);
  else
    w.message = make_turn_variants(w, std::get<agent::TurnMeasures>(*outcome)).value_or("");
}

// A 1000 px screen gives 928; from 1242 px upwards the width stays at 1170. show_turn_window
// subtracts 334 for the options column and leaves the rest to the preview.
float turn_window_width(float screen_width) {
  return std::clamp(screen_width - 72, 790.0f, 1170.0f);
}

// A stair without a stored counterpart counts as pending even when untouched, since closing would
// lose it.
bool turn_pending(const TurnWindow& w) {
  return w.job || w.remove || !w.stored || *w.stored != w.edited;
}

// Differs from turn_pending in two ways: a running job blocks adopting instead of calling for it,
// and the frame must carry no error status.
bool turn_adopt_enabled(const TurnWindow& w, bool status_empty) {
  return !w.job && status_empty && (w.remove || !w.stored || *w.stored != w.edited);
}

// True means the window may close. Otherwise the refusal goes into the message line and the window
// stays open.
bool request_turn_close(TurnWindow& w) {
  if (!turn_pending(w)) return true;
  w.message = turn_pending_refusal;
  return false;
}

void plan_view_cell(TurnWindow& w, const Volumes& base, const TurnFrame& f, float height) {
  if (!f.body) {
    coloured(kRed, f.body.error().text, 14);
    return;
  }
  // The click changes only the edited stair; `f` was derived beforehand, so the sheet shows the
  // new pivot in the next frame.
  if (const std::optional<Pt> pivot = draw_turn_sheet(base.bodies, w.edited, *f.body, f.clash, height))
    w.edited.pivot = *pivot;
}

void show_turn_preview_column(TurnWindow& w, const Volumes& base, const TurnFrame& f, float width,
                              float height) {
  ImGui::BeginChild("mehrlauf_vorschau", {width, height});
  plan_view_cell(w, base, f, height);
  ImGui::EndChild();
}

void show_turn_options_column(TurnWindow& w, const Volumes& base, const projekt::Book& model, float height) {
  // The column keeps its width; the shared scroll area inside it takes the height and the content's width.
  ImGui::BeginChild("mehrlauf_spalte", {334, height}, false, ImGuiWindowFlags_NoScrollbar);
  rahmen::multi_flight_options_scroll(height, [&] {
    zeilen::show_stair_options_column([&] {
      treppenwahl::show_multiflight_stair_options(
          w.edited, w.stored.has_value(), w.remove, base.bodies, model);
    });
  });
  ImGui::EndChild();
}

void show_variant_order_controls(TurnWindow& w, const grundlage::Result<TurnBody>& body,
                                 const lokal::SharedLocalModelService& service, bool busy) {
  // Without an order the variants take their measures from the edited stair, and an empty message
  // clears any earlier error.
  if (look::button("Varianten berechnen")) w.message = make_turn_variants(w, std::nullopt).value_or("");
  ImGui::SameLine();
  // The field grows with the order: a dictated or pasted text stays whole, the request takes its start.
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 150, 230.0f));
  plattform::gui::text_field("##variantenauftrag",
                             w.order,
                             "Beispiel für den lokalen Agenten · 20 Steigungen, 27 cm Auftritt, L und U");
  ImGui::SameLine();
  if (w.job) {
    if (look::button("Abbrechen")) {
      // Releasing the job ends the polling; the snapshot goes with it because it has meaning only
      // for a running order.
      w.job.reset();
      w.snapshot = {};
    }
    return;
  }
  ImGui::BeginDisabled(!variant_order_startable(w, body));
  if (look::button("Agent fragen")) start_variant_order(w, body, service, busy);
  ImGui::EndDisabled();
}

bool variant_order_startable(const TurnWindow& w, const grundlage::Result<TurnBody>& body) {
  return !w.job && !grundlage::text::trim_white_space(w.order).empty() && body.has_value() && !w.remove;
}

void start_variant_order(TurnWindow& w, const grundlage::Result<TurnBody>& body,
                         const lokal::SharedLocalModelService& service, bool busy) {
  // Repeats the button's condition so that a direct call is covered too. It also guarantees that
  // `body` holds a value, which the height passed to the job relies on.
  if (!variant_order_startable(w, body)) return;
  if (busy) {
    w.message = "Der lokale Agent ist beschäftigt.";
    return;
  }
  w.variants.clear();
  w.message.clear();
  // poll_turn_variant_order later compares this copy with the edited stair, so it has to be taken
  // as the order starts.
  w.snapshot = w.edited;
  w.job = start_stair_variant_job(service, w.edited, body->top - body->bottom, w.order);
  if (!w.job) w.message = "Der lokale Auftrag wurde beendet.";
}

TurnWindowRequests show_turn_window_footer(TurnWindow& w, bool status_empty) {
  TurnWindowRequests req;
  coloured(kSlate, "Entwurfsprüfung gegen Platten und Dach. Kein Norm- oder Tragfähigkeitsnachweis.", 12);
  const float right = ImGui::GetContentRegionMax().x;
  // Right-aligns the two buttons: with a right edge of 800 and a spacing of 8 they start at 512.
  // The lower bound keeps them inside a window that is too narrow.
  ImGui::SetCursorPosX(std::max(right - 144 - 136 - ImGui::GetStyle().ItemSpacing.x, 0.0f));
  if (look::semi_choice_button(136, turn_pending(w) ? "Verwerfen" : "Schließen", false).clicked)
    req.discard = true;
  ImGui::SameLine();
  ImGui::BeginDisabled(!turn_adopt_enabled(w, status_empty));
  if (look::semi_choice_button(144, w.remove ? "Entfernen" : "Übernehmen", true).clicked) req.adopt = true;
  ImGui::EndDisabled();
  return req;
}

TurnWindowRequests show_turn_window(TurnWindow& w, const Volumes& base, const projekt::Book& model,
                                    const lokal::SharedLocalModelService& service, bool busy) {
  TurnWindowRequests req;
  // Kept to detect at the end of the frame whether a field or the plan changed the stair.
  const Turn at_start = w.edited;
  const auto& fonts = plattform::gui::fonts();
  // Header.
  ImGui::PushStyleColor(ImGuiCol_Text, kInk);
  if (fonts.brand) ImGui::PushFont(fonts.brand);
  ImGui::SetWindowFontScale(21 / ImGui::GetFont()->FontSize);
  ImGui::TextUnformatted("Podesttreppe");
  ImGui::SetWindowFontScale(1);
  if (fonts.brand) ImGui::PopFont();
  ImGui::PopStyleColor();
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - 30, 0.0f));
  look::card_close_button(req.close);
  coloured(
      kSlate,
      w.example ? "Vorschau mit zwei neuen freien Platten" : "Zwei Läufe  ·  Öffnung an der gewählten Platte",
      12);
  // Switching or starting another stair replaces the whole window state, so both are offered only
  // when the stored stair is unchanged and no job or removal is open.
  if (!base.turns.empty() && !w.job && !w.remove && w.stored && *w.stored == w.edited) {
    ImGui::SetNextItemWidth(160);
    if (look::begin_combo("##treppenwahl", form_word(w.edited.form))) {
      for (std::size_t i = 0; i < base.turns.size(); ++i) {
        const Turn& t = base.turns[i];
        char number[40];
        std::snprintf(number, sizeof number, "T%02zu · ", i + 1);
        const std::string label = number + std::string(form_word(t.form)) + "##" + std::to_string(i);
        if (look::selectable(label.c_str(), t.id == w.edited.id)) open_stored_turn(w, t);
      }
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (look::button("+ Neu"))
      for (const Body& b : base.bodies)
        if (b.id == w.edited.host) {
          reset_for(w, std::nullopt, new_turn(b));
          // Has to leave the loop here: the reset has replaced `w.edited`, whose host the loop
          // condition reads.
          break;
        }
  }
  ImGui::Dummy({0, 6});

  // Derived after the header, so a stair picked there is already the one shown in this frame.
  const TurnFrame f = derive_turn_frame(w, base, model);
  // The window takes its content's size, which follows the screen.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // A display 768 px high gives a column of 484; both columns share this height.
  const float column_h = std::clamp(display.y - 284, 286.0f, 565.0f);
  const float left_w = turn_window_width(display.x) - 334;
  show_turn_preview_column(w, base, f, left_w, column_h);
  ImGui::SameLine();
  show_turn_options_column(w, base, model, column_h);
  ImGui::Dummy({0, 6});
  if (!f.line.empty()) coloured(f.line_warning ? kRed : kTeal, f.line, 13);
  show_variant_order_controls(w, f.body, service, busy);
  // Separates edits made by the columns above from a choice in the variant list below, for the
  // message rule at the end.
  const Turn before_variants = w.edited;
  if (!w.variants.empty()) show_variant_list(w, base, model);
  if (!w.message.empty()) coloured(kRed, w.message, 12);

  const TurnWindowRequests footer = show_turn_window_footer(w, !f.status);
  req.adopt = footer.adopt;
  req.discard = footer.discard;
  // Escape closes an open drop-down list first.
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) &&
      !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
    req.close = true;
  // An edit of a field in this frame makes an earlier message stale; taking a variant over does not.
  if (before_variants != at_start) w.message.clear();
  return req;
}

}  // namespace ortval::baukoerper

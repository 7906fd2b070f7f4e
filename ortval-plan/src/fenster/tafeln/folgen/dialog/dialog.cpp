/*
 * Draws the window that compares walls before and after a change, and lets the user confirm the
 * new state, jump to an affected drawing or export the comparison. On each frame
 * show_consequences_window lays out a heading, a body with the wall list and the details, and a
 * footer, and all of them work on one ConsequencesView. Clicks leave their wishes in that view,
 * such as a pending confirmation, a focused opening or a plan target. end_consequences_frame takes
 * the plan target out and drops the view when it is done. The drawing code indexes rows by
 * selected without a check, so the view needs at least one row and a selected index in range.
 */
#include "ortval-plan/src/fenster/tafeln/folgen/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/zustand/folgen/ansicht/bericht.hpp"

namespace ortval::folgen {
namespace {

using analyse::folgen::Opening;

ImU32 rgb(int r, int g, int b, int a = 255) {
  return IM_COL32(r, g, b, a);
}
const ImVec4 dark = look::vec4(look::text_navy), grey = look::vec4(look::muted),
             teal = look::vec4(look::teal), red = look::vec4(look::warning_red);

// A semibold line; a size of 0 keeps the face's own size.
void semi_text(const ImVec4& colour, const std::string& text, float size = 0) {
  // The font is pushed before the scale is worked out, because the scale is relative to the face
  // in force. For a face of 20 and a size of 15 it is 0.75. The scale belongs to the window, so it
  // goes back to 1 or all later text there would stay scaled.
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  if (size > 0) ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextColored(colour, "%s", text.c_str());
  if (size > 0) ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
}
void grey_text(const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, grey);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

// Length in plan from a to b in metres, taken from x and y only. It serves walls and openings
// alike: a = (0, 0) and b = (3, 4) give 5.
double length_of(const gebaeude::Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

// Points into the entry, so the result must not outlive it. Null means that there is no earlier
// state to compare with.
const State* confirmed(const WallConsequence& e) {
  return e.prior ? &e.prior->data : nullptr;
}

// Turns a state into the text of one table column. A missing state gives no value instead of an
// empty text, so the row can tell "not there" from "there but blank".
template <class F>
std::optional<std::string> side(const State* s, F f) {
  if (!s) return std::nullopt;
  return f(*s);
}

void show_compare_row(const std::string& label, const std::optional<std::string>& before,
                      const std::optional<std::string>& now) {
  rahmen::consequence_value_row(
      label, before, now, ImGui::GetContentRegionAvail().x, rahmen::consequence_changed(before, now));
}

// Takes metres, the unit in which walls and openings are stored, and appends the unit of the
// printed figure.
std::string mm(double metres) {
  return format_millimetres(metres) + " mm";
}

const char* kind_name(gebaeude::Kind kind) {
  switch (kind) {
    case gebaeude::Kind::door:
      return "Tür";
    case gebaeude::Kind::window:
      return "Fenster";
    case gebaeude::Kind::wall:
      return "Wand";
    default:
      return "Bauteil";
  }
}

// Returns a pointer into the state's own list, or null when the state is missing or has no opening
// with that id.
const Opening* hole(const State* s, std::uint32_t id) {
  if (!s) return nullptr;
  for (const Opening& h : s->shape.holes)
    if (h.item.id == id) return &h;
  return nullptr;
}

}  // namespace

// Finds the same opening in the confirmed and the current state, in that order. The id only names
// the opening; the match itself runs over the key, so a pair is found even when the ids differ. If
// the current state has id 7 with key k and the confirmed one has id 3 with key k, id 7 yields
// both. Either pointer may be null, and both are when neither state knows the id. The pointers
// refer into the entry.
std::pair<const Opening*, const Opening*> consequence_opening_sides(const WallConsequence& e,
                                                                    std::uint32_t id) {
  const State* before = confirmed(e);
  const State* now = e.current ? &*e.current : nullptr;
  // The current state is asked first, so an id that stands for different openings in the two
  // states is read as the current one. The confirmed state serves openings that have since been
  // removed.
  const Opening* named = hole(now, id);
  if (!named) named = hole(before, id);
  if (!named) return {nullptr, nullptr};
  const std::string& key = named->key;
  auto by_key = [&](const State* s) -> const Opening* {
    if (!s) return nullptr;
    for (const Opening& h : s->shape.holes)
      if (h.key == key) return &h;
    return nullptr;
  };
  return {by_key(before), by_key(now)};
}

namespace {

// Position and size tab. Each figure is one lambda run over both states through side, so the two
// columns cannot drift apart in format. The opening part may move the focus, which the caller sees
// through the reference.
void lage_tab(const WallConsequence& e, FocusedOpening& focused) {
  const State& shown = consequence_state(e);
  const State* before = confirmed(e);
  const State* now = e.current ? &*e.current : nullptr;
  if (shown.at.group) grey_text(shown.at.group->second);
  auto storey = [](const State& s) { return s.at.name + " · " + format_decimal_comma(s.at.z, 3) + " m"; };
  show_compare_row("Geschoss", side(before, storey), side(now, storey));
  auto len = [](const State& s) { return mm(length_of(s.shape.wall)); };
  show_compare_row("Länge", side(before, len), side(now, len));
  auto height = [](const State& s) { return mm(s.shape.wall.height); };
  show_compare_row("Wandhöhe", side(before, height), side(now, height));
  auto thick = [](const State& s) { return mm(s.shape.wall.thick); };
  show_compare_row("Dicke", side(before, thick), side(now, thick));
  auto axis_a = [](const State& s) { return format_axis_point(s.shape.wall.a.x, s.shape.wall.a.y); };
  auto axis_b = [](const State& s) { return format_axis_point(s.shape.wall.b.x, s.shape.wall.b.y); };
  show_compare_row("Achse A", side(before, axis_a), side(now, axis_a));
  show_compare_row("Achse B", side(before, axis_b), side(now, axis_b));

  // Collects every opening of both states once, by key. The current state goes first, so an
  // opening found in both is listed under its current id and removed ones follow at the end. With
  // a and b (ids 4, 5) confirmed and a and c (ids 4, 9) current, the list is 4, 9, 5.
  std::vector<std::uint32_t> ids;
  std::set<std::string> keys;
  for (const State* s : {now, before})
    if (s)
      for (const Opening& h : s->shape.holes)
        if (keys.insert(h.key).second) ids.push_back(h.item.id);
  if (!ids.empty()) {
    // The focus can be unset or name an opening of another wall. It then falls back to the first
    // listed opening, so the lookup below always starts from an id of this wall.
    if (!focused.set || std::find(ids.begin(), ids.end(), focused.id) == ids.end())
      focused = {true, ids.front()};
    rahmen::show_consequence_opening_row(ids, focused.id);
    const auto [hb, hn] = consequence_opening_sides(e, focused.id);
    auto of = [](const Opening* h, auto f) { return h ? std::optional<std::string>(f(*h)) : std::nullopt; };
    // The range holds the distances of the opening's two edges from wall end A, measured along the
    // axis.
    show_compare_row("A bis links",
                     of(hb, [](const Opening& h) { return mm(h.range[0]); }),
                     of(hn, [](const Opening& h) { return mm(h.range[0]); }));
    show_compare_row("A bis rechts",
                     of(hb, [](const Opening& h) { return mm(h.range[1]); }),
                     of(hn, [](const Opening& h) { return mm(h.range[1]); }));
    show_compare_row("Breite",
                     of(hb, [](const Opening& h) { return mm(length_of(h.item)); }),
                     of(hn, [](const Opening& h) { return mm(length_of(h.item)); }));
    show_compare_row("Höhe",
                     of(hb, [](const Opening& h) { return mm(h.item.height); }),
                     of(hn, [](const Opening& h) { return mm(h.item.height); }));
    show_compare_row("Brüstung",
                     of(hb, [](const Opening& h) { return mm(h.item.sill); }),
                     of(hn, [](const Opening& h) { return mm(h.item.sill); }));
    // One side with finish values is enough to show the five rows; the other side then stays
    // without a value. The order of the names must match the order of the values in finish, since
    // both are read with the same index.
    if ((hb && hb->finish) || (hn && hn->finish)) {
      static constexpr const char* names[5] = {
          "Rahmenrücksprung", "Rahmentiefe", "Fuge", "Überdämmung", "Vorsprung"};
      for (int k = 0; k < 5; ++k) {
        auto fin = [k](const Opening* h) {
          return h && h->finish ? std::optional<std::string>(format_decimal_comma((*h->finish)[k], 1) + " mm")
                                : std::nullopt;
        };
        show_compare_row(names[k], fin(hb), fin(hn));
      }
    }
  }
  semi_text(dark, "Wandanschlüsse", 15);
  auto end_a = [](const State& s) { return format_end_joins(s, 0); };
  auto end_b = [](const State& s) { return format_end_joins(s, 1); };
  show_compare_row("Anfang A", side(before, end_a), side(now, end_a));
  show_compare_row("Ende B", side(before, end_b), side(now, end_b));
  if (e.change.joints) {
    ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
    ImGui::TextColored(teal, "Gehrung oder Plattenrand geändert");
    ImGui::SetWindowFontScale(1);
  }
  // Explains why a wall counts as recalculated although its net area shows no difference. It needs
  // a confirmed state, as there is nothing to stay equal to on a first check.
  if (e.prior && e.calculated && !e.change.net)
    grey_text("Wandkörper neu berechnet. Die Nettofläche bleibt gleich.");
  grey_text("Dauerhafter Bezug    " + shown.wall);
}

// Quantities tab: the wall's areas first, then one block for each price position. Positions are
// paired by key across the two states, so one that was added or dropped still gets a block with
// one side empty.
void mengen_tab(const WallConsequence& e) {
  const State& shown = consequence_state(e);
  const State* before = confirmed(e);
  const State* now = e.current ? &*e.current : nullptr;
  auto area = [](double v) { return format_decimal_comma(v, 4) + " m²"; };
  show_compare_row("Brutto",
                   side(before, [&](const State& s) { return area(s.gross); }),
                   side(now, [&](const State& s) { return area(s.gross); }));
  show_compare_row("Öffnungen",
                   side(before, [&](const State& s) { return area(s.deductions); }),
                   side(now, [&](const State& s) { return area(s.deductions); }));
  show_compare_row("Netto",
                   side(before, [&](const State& s) { return area(s.net); }),
                   side(now, [&](const State& s) { return area(s.net); }));
  grey_text(
      "Bezugsfläche auf der Wandachse, ohne Übermessung. Die folgenden Schichten enthalten Anschlüsse und "
      "Laibungen.");
  ImGui::Dummy(ImVec2(0, 6));
  // A vector with a linear search, not a set, keeps the order of the positions: those of the
  // current state first, then the ones that only the confirmed state has.
  std::vector<std::string> keys;
  for (const State* s : {now, before})
    if (s)
      for (const auto& p : s->prices)
        if (std::find(keys.begin(), keys.end(), p.key) == keys.end()) keys.push_back(p.key);
  auto find = [](const State* s, const std::string& key) -> const raeume::kosten::Position* {
    if (!s) return nullptr;
    for (const auto& p : s->prices)
      if (p.key == key) return &p;
    return nullptr;
  };
  for (const std::string& key : keys) {
    const auto* pb = find(before, key);
    const auto* pn = find(now, key);
    // Each key came from one of the two states, so at least one of the pointers is set. Label,
    // thickness and rate are taken from the current position where it exists.
    const auto& p = pn ? *pn : *pb;
    semi_text(dark,
              p.opening ? p.label + " #" + std::to_string(p.id)
                        : p.label + "   ·   " + format_decimal_comma(p.mm, 1) + " mm",
              14);
    auto q = [](const raeume::kosten::Position* x) {
      return x ? std::optional<std::string>(format_line_quantity(*x)) : std::nullopt;
    };
    show_compare_row(p.opening ? "Öffnungsfläche" : "Volumen", q(pb), q(pn));
    // A position counts as priced with either a unit price or a threshold above zero. A threshold
    // alone is enough to show the billed quantity and the amount.
    auto priced = [](const raeume::kosten::Position* x) {
      return x && (x->rate.unit || x->rate.threshold > 0);
    };
    // The billing rows are left out only if neither side is priced. If a price was added or
    // removed, they stay so that the change can be seen.
    if (!priced(pb) && !priced(pn)) {
      grey_text("Kein Einheitspreis hinterlegt.");
      continue;
    }
    const std::string unit = p.opening ? "Stk." : "m³";
    auto billed = [&](const raeume::kosten::Position* x) {
      return x ? std::optional<std::string>(format_decimal_comma(x->billed, 4) + " " + unit) : std::nullopt;
    };
    show_compare_row("Abrechnung", billed(pb), billed(pn));
    auto amount = [](const raeume::kosten::Position* x) {
      return x ? std::optional<std::string>(format_line_amount(*x)) : std::nullopt;
    };
    show_compare_row("Betrag", amount(pb), amount(pn));
    if (p.rate.unit)
      grey_text(format_decimal_comma(*p.rate.unit, 2) + " " + p.rate.currency + "   ·   " + p.rate.source +
                "   ·   " + p.rate.date);
    if (p.rate.threshold > 0 && !p.opening && !p.edge)
      grey_text("Übermessung bis " + format_decimal_comma(p.rate.threshold, 3) + " m²");
    ImGui::Dummy(ImVec2(0, 6));
  }
  if (!shown.shape.saved) grey_text("Entwurfsaufbau. Schichten vor der Ausgabe am Wanddetail bestätigen.");
}

// Drawings tab. A click only stores the drawing in target; the jump happens once the frame has
// ended, so the list is not touched while it is being drawn.
void planbezuege_tab(const WallConsequence& e, std::optional<planbuch::Drawing>& target) {
  const State& shown = consequence_state(e);
  grey_text("Planinhalt öffnen und prüfen. Archivierte Ausgaben bleiben unverändert.");
  if (shown.drawings.empty()) semi_text(dark, "Keine zugeordneten Planinhalte", 15);
  for (const planbuch::Drawing& d : shown.drawings) {
    ImGui::Dummy(ImVec2(0, 6));
    // Page and slot are folded into one id to keep equal labels apart for ImGui. Page 2 with slot
    // 3 gives 8195. The ids stay distinct as long as slots are below 4096.
    ImGui::PushID(int(d.page * 4096 + d.slot));
    const std::string line = d.nr + "   ·   " + d.index + "   ·   " + d.label;
    // Only a wall that still exists offers its drawings as links. For a removed wall the same line
    // is plain text.
    if (e.current) {
      if (look::selectable(line.c_str())) target = d;
    } else {
      ImGui::TextColored(dark, "%s", line.c_str());
    }
    grey_text(drawing_status_text(e, d));
    ImGui::PopID();
  }
  // Lists drawings that the confirmed state had and the shown state lacks. Sheet number and slot
  // identify a drawing here, so a changed label or index alone does not make it count as dropped.
  if (e.prior && e.current)
    for (const planbuch::Drawing& old : e.prior->data.drawings)
      if (std::none_of(shown.drawings.begin(), shown.drawings.end(), [&](const auto& d) {
            return d.nr == old.nr && d.slot == old.slot;
          }))
        grey_text("Früher    " + old.nr + "   ·   " + old.label + "   ·   Bezug entfällt");
  ImGui::Dummy(ImVec2(0, 6));
  semi_text(dark, "Ausgaben und Berechnungen", 14);
  // The cases go from the widest effect to the narrowest. A removed or recalculated wall needs new
  // output, a wall that was only repriced needs a new cost extract, and otherwise the confirmed
  // quantities stand.
  grey_text(!e.current || e.calculated
                ? "Wandgeometrie, Mengenblatt und IFC bei der nächsten Ausgabe aus dem neuen Stand erzeugen. "
                  "Projektweite Analysen separat prüfen."
            : e.repriced ? "Kostenauszug aktualisieren. Geometrie unverändert."
                         : "Mengen aus dem bestätigten Wandstand.");
}

// Draws one list row by hand over an invisible button. The button takes up the space and the
// click, while the texts go straight to the draw list and so do not move the layout cursor.
void show_consequence_row(ConsequencesView& view, std::size_t i, float width) {
  const WallConsequence& e = view.rows[i];
  const State& s = consequence_state(e);
  const float h = ImGui::GetFrameHeight() + 27;
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // All rows use the same button label, so the index is what keeps their ImGui ids apart.
  ImGui::PushID(int(i));
  if (ImGui::InvisibleButton("##zeile", ImVec2(width, h))) select_consequence_row(view, i);
  const bool lit = ImGui::IsItemHovered() || view.selected == i;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (lit) dl->AddRectFilled(p, ImVec2(p.x + width, p.y + h), look::col32(look::pale_teal));
  if (view.selected == i) dl->AddRectFilled(p, ImVec2(p.x + 3, p.y + 27), look::col32(look::teal));
  ImFont* semi = plattform::gui::fonts().semi;
  ImFont* font = semi ? semi : ImGui::GetFont();
  const float y = p.y + (h - 12) / 2;
  // The columns start at fixed shares of the row width, 18 % for the storey and 38 % for the
  // status. In a row 300 wide the storey begins at 63 and the status at 123 from the left edge.
  dl->AddText(font,
              12,
              ImVec2(p.x + 9, y),
              look::col32(look::text_navy),
              ("#" + std::to_string(s.shape.wall.id)).c_str());
  dl->AddText(font,
              12,
              ImVec2(p.x + 9 + 0.18f * width, y),
              look::col32(look::muted),
              short_storey_name(s.at.name).c_str());
  dl->AddText(font,
              12,
              ImVec2(p.x + 9 + 0.38f * width, y),
              consequence_differs(e) ? look::col32(look::teal) : look::col32(look::muted),
              consequence_status(e).c_str());
  const std::string net = format_decimal_comma(s.net, 3) + " m²";
  // The net area is right-aligned, so its width has to be measured first, with the same font and
  // size that draw it.
  const float tw = font->CalcTextSizeA(12, FLT_MAX, 0, net.c_str()).x;
  dl->AddText(font, 12, ImVec2(p.x + width - 8 - tw, y), look::col32(look::text_navy), net.c_str());
  ImGui::PopID();
}

// The summary card: the shown state's net area and how it moved since the confirmed state.
void show_net_extent(const ConsequencesView& view) {
  const WallConsequence& sel = view.rows[view.selected];
  const State& s = consequence_state(sel);
  rahmen::text(format_decimal_comma(s.net, 4) + " m² netto", 15, rahmen::kTeal, true);
  std::string sub;
  // The order matters: the first two branches rule out a missing side, so the later ones can read
  // both states. The tolerance of 1e-8 m² keeps rounding noise from showing as a change. The
  // difference is current minus confirmed, so a shrinking wall gives a negative figure.
  if (!sel.prior)
    sub = "Erstprüfung";
  else if (!sel.current)
    sub = "Wand entfernt";
  else if (std::abs(sel.current->net - sel.prior->data.net) > 1e-8)
    sub = "Δ " + format_decimal_comma(sel.current->net - sel.prior->data.net, 4) + " m²";
  else
    sub = "Netto gleich";
  rahmen::text(sub, 12, rahmen::kSlate);
  ImGui::SameLine();
  rahmen::text(std::to_string(view.rows.size()) + " Wände", 12, rahmen::kSlate);
}

// The selected wall's figure in a strip of the column's full height, the summary card and the rows beside
// it.
void show_consequence_list(ConsequencesView& view, float w, float h) {
  const bool several = view.rows.size() > 1;
  // Below a width of 270 the figure is dropped and the text takes the whole column.
  if (w >= 270) {
    // With several walls the strip takes about half the width to leave room for the rows; a single
    // wall gets nearly all of it. At a width of 400 that is 208 against 334.
    const float strip = several ? std::clamp(0.52f * w, 126.0f, 288.0f) : std::clamp(w - 66, 125.0f, 350.0f);
    // A group, since the figure leaves the cursor below its left edge.
    ImGui::BeginGroup();
    paint_wall_elevation(strip, std::max(h - 5, 1.0f), view.rows[view.selected], view.focused);
    ImGui::EndGroup();
    ImGui::SameLine();
  }
  ImGui::BeginGroup();
  // Read after SameLine, so it is the space left beside the figure. The lower bound of 1 matters
  // because ImGui reads a child width of 0 or less as relative to the space available.
  const float rest = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  show_net_extent(view);
  const WallConsequence& sel = view.rows[view.selected];
  const State& s = consequence_state(sel);
  if (several) {
    // The rows sit in a child window of their own, so a long list scrolls while the figure and the
    // summary stay in place.
    ImGui::BeginChild("Wandliste", ImVec2(rest, 0));
    for (std::size_t i = 0; i < view.rows.size(); ++i) show_consequence_row(view, i, rest - 12);
    ImGui::EndChild();
  } else {
    rahmen::text(
        s.at.name + "   ·   Wand #" + std::to_string(s.shape.wall.id) + "    ·    " + consequence_status(sel),
        12,
        rahmen::kSlate);
    if (!s.shape.holes.empty()) grey_text("Eine Öffnung anklicken, um ihre Maße zu vergleichen.");
  }
  ImGui::EndGroup();
}

// The editor's choice button in the semibold face, highlighted when selected.
bool choice_button(const char* label, float width, bool selected) {
  return look::semi_choice_button(width, label, selected).clicked;
}

}  // namespace

std::string footer_counts_line(const ConsequencesView& view) {
  const ConsequenceCounts c = count_consequences(view.rows);
  return std::to_string(c.to_check) + " zu prüfen    ·    " + std::to_string(c.recomputed) +
         " neu berechnet    ·    " + std::to_string(c.reused) + " wiederverwendet    ·    Interner Vergleich";
}

// Shortens by code points, not bytes, so an umlaut is never cut in half. Names of up to nine
// characters stay whole; longer ones keep eight and an ellipsis. "Erdgeschoss" has eleven and
// becomes "Erdgesch…".
std::string short_storey_name(const std::string& name) {
  if (grundlage::text::code_points(name) < 10) return name;
  return std::string(grundlage::text::prefix_code_points(name, 8)) + "…";
}

// The first check that applies decides the text. A removed wall comes before everything else, then
// drawings that show the wall only indirectly, and only then is the drawing compared with its
// confirmed counterpart.
std::string drawing_status_text(const WallConsequence& e, const planbuch::Drawing& d) {
  if (!e.current) return "Entfernte Wand. Planbezug prüfen.";
  if (!d.direct) return "Sichtbarkeit im Schnitt oder in der Ansicht prüfen.";
  const planbuch::Drawing* old = nullptr;
  if (e.prior)
    for (const auto& o : e.prior->data.drawings)
      if (o.nr == d.nr && o.slot == d.slot) old = &o;
  if (!old) return "Noch ohne Vergleichsstand.";
  // The counterpart was matched by sheet number and slot only, so any other differing field counts
  // as a change here. The wall's own document change is reported only when the drawing itself is
  // equal.
  if (!(*old == d)) return "Planinhalt oder Layout geändert.";
  if (e.change.documents) return "Bauteil geändert. Planinhalt prüfen.";
  return "Für diese Wand unverändert.";
}

// Grid spacing in pixels for a scale in pixels per metre. It picks the power of ten in metres that
// comes closest to 34 pixels on a log scale, then clamps to 20 to 72. A scale of 50 gives 1 m, or
// 50 pixels; a scale of 200 gives 0.1 m, or 20. At 100 the 1 m step would be 100 and is cut to 72,
// so clamped lines no longer fall on round lengths. The scale must be above zero.
double elevation_grid_step(double scale) {
  const double n = std::round(std::log10(34.0 / scale));
  return std::clamp(std::pow(10.0, n) * scale, 20.0, 72.0);
}

// Draws the wall seen from the side, with clickable openings, the confirmed shape as an overlay
// and a dimension chain for the selected opening. A click writes to selection. Both shapes share
// one scale, wall end A and the base line, so differences show up as offset outlines.
void paint_wall_elevation(float width, float height, const WallConsequence& entry,
                          FocusedOpening& selection) {
  const ImVec2 o = ImGui::GetCursorScreenPos();
  // Reserves the space in the layout before anything is drawn. This also lets the function return
  // early when the figure is scrolled out of view, without the content around it jumping.
  ImGui::Dummy(ImVec2(width, height));
  if (!ImGui::IsItemVisible()) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 e(o.x + width, o.y + height);
  dl->AddRectFilled(o, e, look::col32(look::dark_ink), 6.0f);
  // Every text of the figure is semibold: 13 pt for the opening labels, 12 pt for the rest.
  ImFont* semi = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  // Text that goes to the draw list ignores the window font, so it has to be measured with the
  // very face and size used to draw it.
  auto text_size = [&](float size, const std::string& t) {
    return semi->CalcTextSizeA(size, FLT_MAX, 0, t.c_str());
  };
  auto put = [&](float size, ImVec2 at, ImU32 colour, const std::string& t) {
    dl->AddText(semi, size, at, colour, t.c_str());
  };
  const State& d = consequence_state(entry);
  // The overlay needs both states and a difference in shape. If only prices or drawings changed, p
  // stays null and nothing of the confirmed state is drawn.
  const State* p =
      entry.current && entry.prior && !(entry.prior->data.shape == d.shape) ? &entry.prior->data : nullptr;
  const double len = length_of(d.shape.wall);
  // The scale is based on the larger of the two shapes, so a wall that was once longer or higher
  // still fits.
  const double lmax = std::max(len, p ? length_of(p->shape.wall) : 0.0);
  const double hmax = std::max(d.shape.wall.height, p ? p->shape.wall.height : 0.0);
  // 90 pixels in width and 72 in height are kept free for labels and dimensions. A wall of 5 by
  // 2.5 m in a figure of 290 by 272 gives 40 and 80, so the scale is 40 pixels per metre.
  double a = (width - 90) / lmax, b = (height - 72) / hmax;
  // A length or height of zero makes its quotient infinite, or NaN if the free space is zero too.
  // The minimum then picks the other direction, and the NaN checks do the same, because std::min
  // does not handle NaN reliably.
  const double scale = std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b);
  // Written as a negation so that NaN is caught as well. A figure smaller than its margins gives a
  // negative scale and ends here too, with only the background drawn.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const double g = elevation_grid_step(scale);
  for (int k = 1; k <= int(width / g); ++k)
    dl->AddLine(
        ImVec2(o.x + float(k * g), o.y), ImVec2(o.x + float(k * g), e.y), look::col32(look::dark_grid));
  for (int k = 1; k <= int(height / g); ++k)
    dl->AddLine(
        ImVec2(o.x, o.y + float(k * g)), ImVec2(e.x, o.y + float(k * g)), look::col32(look::dark_grid));
  // The longer of the two walls is centred, and both start at x0. In the example above x0 lies 45
  // from the left edge and x1 at 245. The base line sits 40 above the lower edge, which leaves
  // room for the dimension chain.
  const float x0 = float((o.x + e.x) / 2 - lmax * scale / 2), x1 = float(x0 + len * scale), yb = e.y - 40;
  const float top = float(yb - d.shape.wall.height * scale);
  dl->AddRectFilled(ImVec2(x0, top), ImVec2(x1, yb), look::col32(look::dark_block));
  dl->AddRect(ImVec2(x0, top), ImVec2(x1, yb), look::col32(look::dark_outline), 0, 0, 1.3f);
  // Screen y grows downwards, so heights are subtracted from the base line. With a sill of 0.9 m,
  // a height of 1.2 m and 40 pixels per metre, the opening spans from 84 to 36 pixels above it.
  auto rect_of = [&](const Opening& h) {
    return std::pair(
        ImVec2(float(x0 + h.range[0] * scale), float(yb - (h.item.sill + h.item.height) * scale)),
        ImVec2(float(x0 + h.range[1] * scale), float(yb - h.item.sill * scale)));
  };
  std::optional<std::array<double, 2>> chosen;
  for (const Opening& h : d.shape.holes) {
    auto [r0, r1] = rect_of(h);
    ImGui::PushID(("Laibung" + entry.key + std::to_string(h.item.id)).c_str());
    // The click area is two pixels larger than the opening on each side. The size is kept at 1 or
    // more because ImGui does not accept an invisible button of zero size.
    ImGui::SetCursorScreenPos(ImVec2(r0.x - 2, r0.y - 2));
    ImGui::InvisibleButton("##öffnung",
                           ImVec2(std::max(r1.x - r0.x + 4, 1.0f), std::max(r1.y - r0.y + 4, 1.0f)));
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      ImGui::SetTooltip("%s #%u   ·   %s × %s mm",
                        kind_name(h.item.kind),
                        h.item.id,
                        format_millimetres(length_of(h.item)).c_str(),
                        format_millimetres(h.item.height).c_str());
    }
    // Set before is_selected is worked out, so the clicked opening is highlighted and dimensioned
    // in this very frame.
    if (ImGui::IsItemClicked()) selection = {true, h.item.id};
    ImGui::PopID();
    const bool is_selected = selection.set && selection.id == h.item.id;
    if (is_selected) chosen = h.range;
    const ImU32 outline = is_selected || hovered ? look::col32(look::light_teal) : look::col32(look::white);
    dl->AddRectFilled(r0, r1, is_selected ? look::col32(look::dark_selected) : look::col32(look::dark_ink));
    dl->AddRect(r0, r1, outline, 0, 0, 1.6f);
    // Windows get an inner frame in the outline's colour, darkened to 65 %, so a channel of 200
    // becomes 130. Since the inset takes 4 pixels on each side, openings of 14 pixels or less go
    // without.
    if (h.item.kind == gebaeude::Kind::window && r1.x - r0.x > 14 && r1.y - r0.y > 14) {
      const ImU32 c = outline;
      const int cr = int(std::lround(((c >> IM_COL32_R_SHIFT) & 0xFF) * 0.65)),
                cg = int(std::lround(((c >> IM_COL32_G_SHIFT) & 0xFF) * 0.65)),
                cb = int(std::lround(((c >> IM_COL32_B_SHIFT) & 0xFF) * 0.65));
      dl->AddRect(ImVec2(r0.x + 4, r0.y + 4), ImVec2(r1.x - 4, r1.y - 4), rgb(cr, cg, cb, 166), 0, 0, 1.0f);
    }
    if (r1.x - r0.x > 48 && r1.y - r0.y > 25) {
      const std::string id = "#" + std::to_string(h.item.id);
      const ImVec2 ts = text_size(13, id);
      put(13, ImVec2((r0.x + r1.x - ts.x) / 2, (r0.y + r1.y - ts.y) / 2), outline, id);
    }
  }
  if (p) {
    const ImU32 orange = look::col32(look::old_amber);
    const double plen = length_of(p->shape.wall);
    // The old wall outline appears only if length or height differ by more than 1e-6 m. Any other
    // change of shape leaves it out, since it would cover the current outline exactly.
    if (std::abs(plen - len) > 1e-6 || std::abs(p->shape.wall.height - d.shape.wall.height) > 1e-6)
      dl->AddRect(ImVec2(x0, float(yb - p->shape.wall.height * scale)),
                  ImVec2(float(x0 + plen * scale), yb),
                  orange,
                  0,
                  0,
                  1.3f);
    // Openings are compared as a whole. One that moved or was resized therefore shows its old
    // outline next to the new one, and an unchanged one is not drawn twice.
    for (const Opening& h : p->shape.holes)
      if (std::find(d.shape.holes.begin(), d.shape.holes.end(), h) == d.shape.holes.end()) {
        auto [r0, r1] = rect_of(h);
        dl->AddRect(r0, r1, orange, 0, 0, 1.4f);
      }
    put(12, ImVec2(e.x - 10 - text_size(12, "Bisher").x, o.y + 7), orange, "Bisher");
  }
  // Points of the dimension chain in metres from end A: both wall ends and, if one is selected,
  // the edges of the opening. A wall of 5 m with an opening from 1.2 to 2.2 m gives lengths of
  // 1200, 1000 and 2800 mm. Without a selection only the full length remains.
  std::vector<double> stations{0.0};
  if (chosen) stations.insert(stations.end(), {(*chosen)[0], (*chosen)[1]});
  stations.push_back(len);
  const float y = yb + 12;
  for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
    const float xa = float(x0 + stations[i] * scale), xb = float(x0 + stations[i + 1] * scale);
    dl->AddLine(ImVec2(xa, y), ImVec2(xb, y), look::col32(look::white), 1.0f);
    for (float x : {xa, xb})
      dl->AddLine(ImVec2(x - 2.5f, y + 4), ImVec2(x + 2.5f, y - 4), look::col32(look::white), 1.2f);
    const std::string t = format_millimetres(stations[i + 1] - stations[i]);
    // Rough test of whether the figure fits between its ticks, at 7 pixels per character plus 5.
    // Four characters need more than 33 pixels; shorter segments keep their line and lose the
    // text.
    if (xb - xa > 7.0f * float(t.size()) + 5) {
      put(12, ImVec2((xa + xb - text_size(12, t).x) / 2, y + 4), look::col32(look::white), t);
    }
  }
  const std::string head = "Wand #" + std::to_string(d.shape.wall.id) + "    ·    " +
                           format_millimetres(len) + " × " + format_millimetres(d.shape.wall.height) + " mm";
  put(12, ImVec2(o.x + 10, o.y + 7), look::col32(look::white), head);
  auto centred = [&](float cx, const char* t) {
    const ImVec2 ts = text_size(12, t);
    put(12, ImVec2(cx - ts.x / 2, yb - ts.y / 2), look::col32(look::dark_outline), t);
  };
  centred(x0 - 14, "A");
  centred(len == 0 ? x1 - 14 : x1 + 14, "B");
  // The opening buttons moved the layout cursor, so it is put back below the figure. The empty
  // item makes ImGui accept the new position, as moving the cursor alone does not extend the
  // content area.
  ImGui::SetCursorScreenPos(ImVec2(o.x, e.y));
  ImGui::Dummy(ImVec2(0, 0));
}

// The heading is the same for all tabs. Any tab value other than 0 and 1 leads to the drawings
// tab.
void show_wall_consequence_details(const WallConsequence& entry, std::uint8_t tab, FocusedOpening& focused,
                                   std::optional<planbuch::Drawing>& plan_target) {
  const State& s = consequence_state(entry);
  semi_text(consequence_differs(entry) ? teal : dark,
            "Wand #" + std::to_string(s.shape.wall.id) + "    ·    " + consequence_status(entry),
            16);
  if (tab == 0)
    lage_tab(entry, focused);
  else if (tab == 1)
    mengen_tab(entry);
  else
    planbezuege_tab(entry, plan_target);
}

// Asks for a folder, builds the files and publishes them as one package. A missing chooser or a
// cancelled choice ends it silently and leaves the previous message standing. Otherwise message
// and error_mark are set together, so the footer never shows a new text in the colour of an old
// result.
void export_consequence_report(ConsequencesView& view, const ChooseFolder& choose) {
  const std::optional<std::string> folder =
      choose ? choose("Vergleich der gewählten Wände als CSV und JSON") : std::nullopt;
  if (!folder) return;
  auto files = build_consequence_report(view);
  if (!files) {
    view.message = files.error().text;
    view.error_mark = true;
    return;
  }
  std::vector<studio::paket::PackageFile> package;
  // The text is moved out of the built report, since it is not needed again afterwards.
  for (auto& f : *files) package.push_back({f.name, std::move(f.text)});
  auto published = studio::paket::publish_file_package(*folder, "Aenderungsfolgen", package);
  view.error_mark = !published;
  view.message = published ? "Gespeichert in " + *published : published.error().text;
}

namespace {

// One entry of the scope chooser: shown selected when it is the scope in force; true when another scope
// was clicked.
bool scope_choice_entry(const ConsequenceScope& current, const ConsequenceScope& candidate,
                        const std::string& label) {
  return look::selectable(label.c_str(), same_scope(candidate, current)) && !same_scope(candidate, current);
}

void show_scope_choices(const ConsequencesView& view, std::optional<ConsequenceScope>& chosen) {
  ImGui::SetNextItemWidth(134);
  // When the list is closed there is nothing to draw, and EndCombo must not be called, as it
  // belongs only to an opened combo.
  if (!look::begin_combo("##Wandumfang", std::string(scope_name(view.scope.kind)).c_str())) return;
  for (const ScopeChoice& c : scope_choices(view))
    if (scope_choice_entry(view.scope, c.scope, c.label)) chosen = c.scope;
  ImGui::EndCombo();
}

// Narrow: the page switch "Werte"/"Übersicht"; wide: the counts line.
void show_consequence_counts(bool narrow, const ConsequencesView& view, std::uint8_t& narrow_page) {
  if (narrow) {
    if (look::selectable("Werte", narrow_page == 1, 0, ImVec2(60, 0))) narrow_page = 1;
    ImGui::SameLine();
    if (look::selectable("Übersicht", narrow_page == 0, 0, ImVec2(80, 0))) narrow_page = 0;
  } else {
    rahmen::text(consequence_counts_line(view), 12, rahmen::kSlate);
  }
}

void show_consequences_heading(ConsequencesView& view, app::EditorState& state, bool narrow) {
  semi_text(dark, "Änderungsfolgen", narrow ? 17 : 19);
  ImGui::SameLine();
  std::optional<ConsequenceScope> chosen;
  show_scope_choices(view, chosen);
  ImGui::SameLine();
  show_consequence_counts(narrow, view, view.narrow_page);
  // The new scope is applied only after the heading is drawn, because the chooser and the counts
  // still read the old view. The body drawn next in the same frame already shows the new rows.
  if (chosen) rebuild_consequences_view(view, state, *chosen, false);
}

// The details column's scroll area: one per wall and tab, so each keeps its own scroll position.
void show_consequence_detail_area(ConsequencesView& view) {
  // Keeps the tab within the three that exist before it goes into the tab bar and the child's id.
  view.tab = std::min<std::uint8_t>(view.tab, 2);
  rahmen::show_consequence_tabs(view.tab);
  ImGui::BeginChild((view.rows[view.selected].key + "/" + std::to_string(view.tab)).c_str(),
                    ImVec2(std::max(ImGui::GetContentRegionAvail().x - 10, 60.0f), 0));
  show_wall_consequence_details(view.rows[view.selected], view.tab, view.focused, view.plan_target);
  ImGui::EndChild();
}

void show_consequences_body(ConsequencesView& view, app::EditorState& state, float width, float columns) {
  // The same limit of 861 decides the footer text, so the counts appear in the heading of a wide
  // window and in the footer of a narrow one.
  const bool narrow = width < 861;
  show_consequences_heading(view, state, narrow);
  ImGui::Dummy(ImVec2(0, 6));
  // On a wide window the list takes 51 %, but at least 447. A width of 1000 gives 510, while 861
  // would give 439 and is raised to 447.
  const float list_width = narrow ? width : std::max(0.51f * width, 447.0f);
  netz::show_consequence_list_detail(
      narrow,
      view.narrow_page == 1,
      list_width,
      columns,
      [&] { show_consequence_list(view, list_width, columns); },
      [&] { show_consequence_detail_area(view); });
  ImGui::Dummy(ImVec2(0, 6));
}

// "Abbrechen" ends the question; true when "Stand bestätigen" was clicked.
bool show_confirmation_buttons(ConsequencesView& view, float width) {
  if (choice_button("Abbrechen", 126, false)) view.confirmation = confirm_none;
  // Puts the confirm button against the right edge. The lower bound of 130 keeps it clear of the
  // cancel button, which is 126 wide.
  ImGui::SameLine(std::max(width - 187, 130.0f));
  return choice_button("Stand bestätigen", 187, true);
}

// Laid out from the right edge: "Bereich prüfen" at the edge when several rows of which one changed,
// "Wand prüfen" left of it when the selected row changed.
void show_check_buttons(ConsequencesView& view, float width) {
  // Starts at the right edge and subtracts the width of each button on offer, plus 8 for the gap.
  // With both at a width of 500 the first starts at 231. The lower bound of 120 keeps them off the
  // "Zum Plan" button, which is 100 wide.
  float right = width;
  if (offers_wall_check(view)) right -= 127;
  if (offers_scope_check(view)) right -= 134 + 8;
  ImGui::SameLine(std::max(right, 120.0f));
  if (offers_wall_check(view)) {
    if (choice_button("Wand prüfen", 127, view.rows.size() == 1)) view.confirmation = confirm_wall;
    if (offers_scope_check(view)) ImGui::SameLine();
  }
  if (offers_scope_check(view) && choice_button("Bereich prüfen", 134, true))
    view.confirmation = confirm_scope;
}

void show_report_actions(ConsequencesView& view, bool& close, const ChooseFolder& choose_folder,
                         float width) {
  if (choice_button("Zum Plan", 100, false)) close = true;
  if (choose_folder) {
    ImGui::SameLine();
    if (look::button("Bericht …")) export_consequence_report(view, choose_folder);
  }
  show_check_buttons(view, width);
}

void show_consequences_footer(ConsequencesView& view, app::EditorState& state, bool& close,
                              const ChooseFolder& choose_folder, float width) {
  // A pending question replaces the whole footer, so no other action can be started until it is
  // confirmed or cancelled.
  if (view.confirmation != confirm_none) {
    rahmen::text(confirmation_question(view), 12, rahmen::kInk);
    if (show_confirmation_buttons(view, width)) accept_confirmation(view, state, close);
    return;
  }
  // A message from the last action takes precedence. Without one, a wide window shows the general
  // notice and a narrow one the counts.
  std::string line = view.message;
  if (line.empty())
    line =
        width >= 861
            ? "Interner Vergleich. Eine Bestätigung ändert weder die Zeichnung noch freigegebene Planblätter."
            : footer_counts_line(view);
  rahmen::text(line, 12, view.error_mark ? rahmen::kRed : rahmen::kSlate, false, width - 5);
  show_report_actions(view, close, choose_folder, width);
}

}  // namespace

void show_consequences_window(ConsequencesView& view, app::EditorState& state, bool& close,
                              const ChooseFolder& choose_folder) {
  const float width = ImGui::GetContentRegionAvail().x;
  // The columns take what the heading and the footer leave, so that the footer stays in view.
  rahmen::fitted_content("folgen-inhalt", 90, 100, [&](float columns) {
    // While a question is pending the body is greyed out and takes no clicks, so scope and
    // selection cannot change under it. The footer comes after EndDisabled because its buttons
    // must still answer the question.
    ImGui::BeginDisabled(view.confirmation != confirm_none);
    show_consequences_body(view, state, width, columns);
    ImGui::EndDisabled();
    show_consequences_footer(view, state, close, choose_folder, width);
  });
}

// Runs after the window was drawn and settles what the frame asked for. Returns the drawing to
// jump to, if any; a jump closes the window too.
std::optional<planbuch::Drawing> end_consequences_frame(std::optional<ConsequencesView>& open,
                                                        bool close_gesture, bool close) {
  if (!open) return std::nullopt;
  // A close gesture first only withdraws a pending question. It takes a second one to close the
  // window.
  if (close_gesture) {
    if (open->confirmation != confirm_none)
      open->confirmation = confirm_none;
    else
      close = true;
  }
  // The target is moved out before the reset, which would otherwise destroy it together with the
  // view.
  std::optional<planbuch::Drawing> target = std::exchange(open->plan_target, std::nullopt);
  if (target || close) open.reset();
  return target;
}

// Points sheet and view at the target drawing. While the sheets being edited differ from the
// opened ones it changes nothing and returns a message for the user.
std::optional<std::string> select_plan_content(const planbuch::Sheets& editing,
                                               const planbuch::Sheets& opened, std::size_t& sheet,
                                               std::size_t& view, const planbuch::Drawing& target) {
  if (editing != opened) return std::string("Bitte zuerst die Änderungen am Planblatt abschließen.");
  // The target may come from a state in which the sheets had more pages or views. Outside the
  // present ranges both indices keep their values, and no message is returned.
  if (target.page < editing.pages.size() && target.slot < editing.pages[target.page].views.size()) {
    sheet = static_cast<std::size_t>(target.page);
    view = static_cast<std::size_t>(target.slot);
  }
  return std::nullopt;
}

}  // namespace ortval::folgen

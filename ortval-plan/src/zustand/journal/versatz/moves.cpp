/*
 * Checks a table of typed offsets for doors and windows and builds the moved model as a preview,
 * leaving the open document untouched. make_move_snapshot captures the document, its stamps and
 * the place of each opening on its wall. check_opening_moves parses the marked rows against that
 * snapshot, runs the moves as one transaction, reconciles the result, checks each placement and
 * records the journal step. Since all of this rests on the snapshot, snapshot_is_current tells
 * whether the editor still shows the same state. A failure at any stage returns a German message
 * and no preview.
 */
#include "ortval-plan/src/zustand/journal/versatz/moves.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/korrektur/lage/placement.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::journal {
namespace {

using gebaeude::Kind;

constexpr double tolerance_m = 1e-8;
constexpr const char* offset_hint = "Versatz in mm eingeben, bei Bedarf mit Minuszeichen.";
constexpr const char* offset_small = "Ein Versatz von mindestens 0,001 mm ist nötig.";

bool is_opening(const Item& it) {
  return it.kind == Kind::door || it.kind == Kind::window;
}

std::string one_decimal(double v) {
  return grundlage::text::decimal_comma(v, 1);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop forever.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Optional sign, digits with at most one point (".5" and "5." too), or the words for infinity and NaN.
std::optional<double> parse_decimal(std::string_view t) {
  std::string_view body = t;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  // Infinity and NaN count as numbers here, so parse_offset_mm rejects them by its range test and
  // not as malformed input.
  if (body == "inf" || body == "infinity") return negative ? -INFINITY : INFINITY;
  if (body == "nan") return std::numeric_limits<double>::quiet_NaN();
  std::size_t digits = 0, points = 0;
  for (char c : body) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double v{};
  auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::fixed);
  // The number must use up the whole text, and a value out of range for a double is refused as
  // well.
  if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

OpeningTable build_opening_table(const projekt::Book& model, const Items& working) {
  OpeningTable table;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const Items* list = gebaeude::model_storey_items(model, working, n);
    if (!list) continue;
    // Walls are gathered first because an opening may precede its host in the list. An opening
    // whose host is not a wall of the same storey is left out, and check_opening_moves then
    // reports its number as no opening.
    std::map<std::uint32_t, const Item*> walls;
    for (const Item& it : *list)
      if (it.kind == Kind::wall) walls.emplace(it.id, &it);
    for (const Item& it : *list) {
      if (!is_opening(it)) continue;
      auto w = walls.find(it.host);
      if (w == walls.end()) continue;
      const Item& wall = *w->second;
      double dx = wall.b.x - wall.a.x, dy = wall.b.y - wall.a.y;
      double length = std::hypot(dx, dy);
      // Written as a negation so that a NaN length is skipped too; the length is a divisor below.
      if (!(length >= tolerance_m)) continue;
      double cx = (it.a.x + it.b.x) / 2 - wall.a.x, cy = (it.a.y + it.b.y) / 2 - wall.a.y;
      // The position is the opening's centre projected onto the wall's axis, in metres from the
      // wall's start. On a wall from (0, 0) to (4, 0), a door from (1, 0) to (2, 0) has its centre
      // at 1.5 and the position 6 / 4 = 1.5. If an id occurs on several storeys, the last one
      // stays in the table.
      table.insert_or_assign(it.id, OpeningPlace{n, (cx * dx + cy * dy) / length, length, it});
    }
  }
  return table;
}

OpeningTable build_opening_table(const app::Document& s) {
  return build_opening_table(s.model, s.items);
}

std::shared_ptr<const MoveSnapshot> make_move_snapshot(const app::Document& s) {
  auto snap = std::make_shared<MoveSnapshot>();
  snap->model = gebaeude::clone_model(s.model);
  snap->items = s.items;
  snap->stamp_state = s.stamp.state;
  snap->stamp_changes = s.stamp.changes;
  // At the largest 64-bit value the next state would wrap to 0, so next_state stays empty and
  // check_opening_moves refuses to record a step.
  if (s.stamp.issued != std::numeric_limits<std::uint64_t>::max()) snap->next_state = s.stamp.issued + 1;
  snap->openings = build_opening_table(s);
  return snap;
}

// Accepts "12", "#12", "+12" and "#+12". The plus is removed by hand because from_chars does not
// take one; a minus, trailing text or a number beyond 32 bits gives no value.
std::optional<std::uint32_t> parse_opening_number(const MoveRow& row) {
  std::string t = grundlage::text::trimmed_lower(row.number);
  std::string_view rest = t;
  if (!rest.empty() && rest[0] == '#') rest.remove_prefix(1);
  if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  std::uint32_t v{};
  auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v);
  if (r.ec != std::errc() || r.ptr != rest.data() + rest.size()) return std::nullopt;
  return v;
}

grundlage::Result<double> parse_offset_mm(const MoveRow& row) {
  std::string t = grundlage::text::trimmed_lower(row.offset);
  // Decimal commas and the typographic minus sign are turned into the forms parse_decimal knows.
  // "−12,5" becomes "-12.5" and returns -0.0125 m.
  replace_all(t, ",", ".");
  replace_all(t, "\u2212", "-");
  if (t.find('e') != std::string::npos) return grundlage::fail(offset_hint);
  auto v = parse_decimal(t);
  if (!v) return grundlage::fail(offset_hint);
  if (!std::isfinite(*v) || std::abs(*v) > 100000000.0 || std::abs(*v) < 0.001)
    return grundlage::fail(offset_small);
  return *v / 1000.0;
}

std::string prefix_opening_number(std::uint32_t number, std::string text) {
  return "#" + std::to_string(number) + "   ·   " + std::move(text);
}

// Rows are checked in order and the first error ends the check. Unmarked rows are skipped but
// still count towards the row limit and the row number in messages.
grundlage::Result<std::unique_ptr<MovePreview>> check_opening_moves(const MoveSnapshot& snap,
                                                                    const std::vector<MoveRow>& rows) {
  if (rows.size() > max_move_rows)
    return grundlage::fail("Höchstens " + std::to_string(max_move_rows) + " Zeilen gemeinsam prüfen.");
  struct Move {
    std::uint32_t number;
    double offset;
  };
  std::vector<Move> moves;
  std::set<std::uint32_t> used;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const MoveRow& row = rows[k];
    if (!row.marked) continue;
    auto number = parse_opening_number(row);
    if (!number) return grundlage::fail("Zeile " + std::to_string(k + 1) + "   ·   Öffnungsnummer angeben.");
    auto offset = parse_offset_mm(row);
    if (!offset) return grundlage::fail(prefix_opening_number(*number, offset.error().text));
    auto place = snap.openings.find(*number);
    if (place == snap.openings.end())
      return grundlage::fail("#" + std::to_string(*number) + " ist keine Öffnung im Modell.");
    // Offsets are measured from the opening's place in the snapshot, not from an earlier row's
    // result, so a second row for the same opening is refused.
    if (!used.insert(*number).second)
      return grundlage::fail("#" + std::to_string(*number) + " nur einmal angeben.");
    const OpeningPlace& p = place->second;
    const double h = std::hypot(p.item.b.x - p.item.a.x, p.item.b.y - p.item.a.y) / 2;
    const double centre = p.position + *offset, L = p.wall_length;
    // The centre must stay at least half the opening's width from both wall ends, with a tiny
    // tolerance for rounding. With a 4 m wall, an opening 1 m wide and its centre at 1.5 m, the
    // centre may lie from 0.5 to 3.5, so the message offers -1000,0 to 2000,0 mm.
    if (h - tolerance_m > centre || centre > (L - h) + tolerance_m)
      return grundlage::fail("#" + std::to_string(*number) + " ragt über Wand #" +
                             std::to_string(p.item.host) + " hinaus. Versatz zwischen " +
                             one_decimal((h - p.position) * 1000) + " und " +
                             one_decimal((L - h - p.position) * 1000) + " mm wählen.");
    moves.push_back({*number, *offset});
  }
  if (moves.empty()) return grundlage::fail("Mindestens eine Zeile auswählen.");

  // The moves run as one transaction on the document re-read from the store image.
  auto document = modellkern::abbild::roundtrip_model_image(snap.items, snap.model);
  if (!document) return std::unexpected(document.error());
  auto transaction = modellkern::transaktion::open_change_list(*document);
  for (const Move& m : moves) {
    auto ref = modellkern::transaktion::make_object_ref(*document, m.number);
    if (!ref) return std::unexpected(ref.error());
    if (auto added = modellkern::transaktion::add_offset_change(transaction, *ref, m.offset); !added)
      return std::unexpected(added.error());
  }
  if (auto run = modellkern::transaktion::run_model_transaction(*document, std::move(transaction)); !run)
    return std::unexpected(run.error());
  // The document is given up here, so object references must be made and the transaction run
  // before this line.
  auto [items, split_model] = modellkern::transaktion::take_document_model(std::move(*document));
  auto reconciled = raeume::check_model_change(snap.items, snap.model, items, std::move(split_model));
  if (!reconciled) return std::unexpected(reconciled.error());
  projekt::Book model = std::move(*reconciled);
  // The same derived parts as the editor's install path.
  app::refresh_install_records(model, items);

  // Placements are checked after all moves are in, so each opening is judged against the final
  // list and not against old positions of others that moved with it.
  for (const Move& m : moves) {
    // Without a house, or when no storey holds the number, the plain item list is searched. If the
    // opening is not there either, the missing item is reported and never dereferenced.
    const Items* list = &items;
    if (model.house)
      for (std::size_t n = 0; n < model.house->levels.size(); ++n) {
        const Items* storey = gebaeude::model_storey_items(model, items, n);
        if (storey &&
            std::any_of(storey->begin(), storey->end(), [&](const Item& it) { return it.id == m.number; })) {
          list = storey;
          break;
        }
      }
    auto moved = std::find_if(list->begin(), list->end(), [&](const Item& it) { return it.id == m.number; });
    if (moved == list->end()) return grundlage::fail("Die neue Öffnung fehlt.");
    if (auto placed = referenzen::check_opening_placement(*list, model, *moved); !placed)
      return grundlage::fail(prefix_opening_number(m.number, placed.error().text));
  }

  if (!snap.next_state) return grundlage::fail("Kein freier Revisionsstand.");
  // The stamp describes the document before the move: next_state - 1 is the issued counter of the
  // snapshot again, for example 41 when next_state is 42.
  ModelStamp stamp{snap.stamp_state, *snap.next_state - 1, snap.stamp_changes};
  // The step must be recorded before the model and items are moved into the preview, since it
  // compares them with the snapshot.
  JournalStep step = record_step(snap.items, snap.model, items, model, "Versatz", stamp);
  if (changed_item_count(step) == 0) return grundlage::fail("Keine geometrische Änderung.");
  return std::make_unique<MovePreview>(
      MovePreview{std::move(model), std::move(items), std::move(step), rows});
}

// Content and stamps must both match. A state issued since the snapshot is enough to refuse, even
// where items and model compare equal, because the step was recorded with the old counter. An open
// proposal or assistant order refuses too.
grundlage::Result<void> snapshot_is_current(const MoveSnapshot& snap, const app::EditorState& s) {
  std::optional<std::uint64_t> next;
  // Computed with the same overflow rule as in make_move_snapshot, so two exhausted counters
  // compare as equal empty values.
  if (s.document.stamp.issued != std::numeric_limits<std::uint64_t>::max())
    next = s.document.stamp.issued + 1;
  if (!gebaeude::same_items(s.document.items, snap.items) ||
      !gebaeude::models_equal(s.document.model, snap.model) || s.document.stamp.state != snap.stamp_state ||
      s.document.stamp.changes != snap.stamp_changes || next != snap.next_state ||
      s.project_view.open_proposal || s.project_view.assistant_order)
    return grundlage::fail("Der Plan hat sich geändert. Versatz neu öffnen und prüfen.");
  return {};
}

MoveResult run_move_check(const std::vector<MoveRow>& rows, const MoveSnapshot& snapshot) {
  auto out = check_opening_moves(snapshot, rows);
  if (!out) return std::unexpected(out.error());
  // Ownership passes from the unique pointer to a shared one, so the result can be copied without
  // copying the model.
  return std::shared_ptr<MovePreview>(std::move(*out));
}

}  // namespace ortval::journal

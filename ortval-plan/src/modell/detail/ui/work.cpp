/*
 * Keeps the per-component orders of the detail editor and turns them into what the panel shows. An
 * order starts in make_detail_order as a copy of the model's build-up together with the basis it
 * was made for. store_hand_edit then changes it, and order_draft turns it into the draft that is
 * read later. Whether an order may be shown or edited depends on order_basis_current, so a changed
 * wall or opening sets it aside without deleting it. The remaining functions derive labels and
 * texts from their arguments alone.
 */
#include "ortval-plan/src/modell/detail/ui/work.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::detail_ui {

namespace {

// At most four decimals, trailing zeros cut: 17.5 gives "17,5" and 120 gives "120".
std::string shortest(double v) {
  return grundlage::text::decimal_comma(v, 4, grundlage::text::Zeros::trim);
}

}  // namespace

// An element counts as existing when it is in the items passed in or in any storey's items, so
// orders of storeys other than the one being worked on survive. A storey without an item list is
// skipped.
bool prune_open_details(DetailWork& work, const projekt::Book& model, const gebaeude::Items& items) {
  std::set<std::uint32_t> existing;
  for (const gebaeude::Item& it : items) existing.insert(it.id);
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
    if (const gebaeude::Items* storey = gebaeude::model_storey_items(model, items, n))
      for (const gebaeude::Item& it : *storey) existing.insert(it.id);
  auto gone = [&](const auto& entry) { return !existing.contains(entry.first); };
  std::erase_if(work.orders, gone);
  std::erase_if(work.prepared_drafts, gone);
  std::erase_if(work.attempts, gone);
  return work.orders.empty();
}

std::string two_digits(std::uint64_t n) {
  // 24 bytes hold the largest 64-bit value, 20 digits, with its terminator. The 2 is a minimum
  // width: 7 gives "07", 123 stays "123".
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02llu", static_cast<unsigned long long>(n));
  return buffer;
}

std::string shortest_text(float v) {
  return grundlage::text::shortest_comma(v);
}

std::string component_label(std::uint32_t id, std::uint32_t wall) {
  return std::string(id == wall ? "W-" : "F-") + two_digits(id);
}

std::string_view junction_name(std::uint8_t junction) {
  // Indexed by the values of JunctionKind, so names and enum must keep the same order. An index
  // past the end gives an empty text.
  static constexpr std::array<std::string_view, 5> names{
      "Fensterbank", "Laibung", "Sturz", "Sockel", "Deckenrand"};
  return junction < names.size() ? names[junction] : std::string_view{};
}

std::uint8_t junction_view_preset(std::uint8_t junction) {
  static constexpr std::array<std::uint8_t, 5> presets{9, 5, 5, 16, 14};
  return junction < presets.size() ? presets[junction] : 0;
}

// Compares exactly, without tolerance: any changed measure or member makes the order outdated. The
// basis' `ff` is not compared, and order_draft clears it.
bool order_basis_current(const DetailOrder& order, const detail::Basis& target) {
  const detail::Basis& b = order.source.basis;
  return b.id == target.id && b.wall == target.wall && b.width == target.width && b.height == target.height &&
         b.sill == target.sill && b.wall_height == target.wall_height && b.thickness == target.thickness &&
         b.length == target.length && b.members == target.members;
}

bool detail_editable(const DetailWork& work, const detail::Basis& target) {
  if (work.read_only) return false;
  const auto order = work.orders.find(target.id);
  return order == work.orders.end() ||
         (order->second.error.empty() && order_basis_current(order->second, target));
}

// An order with an error is still shown here as long as its basis fits; detail_editable is what
// locks it.
detail::Spec shown_detail_spec(const DetailWork& work, const detail::Basis& target,
                               const detail::Spec& reference) {
  const auto order = work.orders.find(target.id);
  if (order != work.orders.end() && !work.read_only && order_basis_current(order->second, target))
    return order->second.spec;
  return reference;
}

DetailOrder make_detail_order(const projekt::Book& book, const detail::Basis& target) {
  DetailOrder order;
  order.source.basis = target;
  order.source.walls = book.walls;
  order.source.windows = book.windows;
  // The slab is copied into the order, so later changes to the storey do not reach it. The values
  // are listed by position and must follow the member order of FloorContext and Plate.
  if (const auto plate = detail::plate_context(book, target.id))
    order.source.floor = detail::auftraege::FloorContext{
        plate->storey,
        plate->elevation,
        plate->clear,
        gebaeude::Plate{plate->outline, plate->slab, plate->finish, plate->top, plate->screed},
        plate->stairs};
  // One identity token per member, in the order of target.members.
  for (const gebaeude::Item& member : target.members)
    order.source.ids.push_back(identitaet::identity_token_u32(book.identities, "item", member.id));
  // `was` and `spec` start equal; order_changes_only_wall_layers reads that equality as "nothing
  // changed yet".
  order.source.was = detail::lookup_detail_record(book, target);
  order.spec = order.source.was;
  return order;
}

detail::DetailDraft order_draft(const DetailOrder& order, const projekt::Book& book) {
  detail::DetailDraft d;
  d.snapshot = book;
  // Only walls and windows are put back to the state recorded with the order; the rest of the
  // snapshot is the book as passed in.
  d.snapshot.walls = order.source.walls;
  d.snapshot.windows = order.source.windows;
  d.basis = order.source.basis;
  d.basis.ff.reset();
  d.request = order.request;
  d.reason = order.reason;
  d.check = order.check;
  d.error = order.error;
  d.floor_target = order.plate_order;
  if (order.source.floor) {
    // Unpacked by position, so a reordered FloorContext would silently swap values of the same
    // type.
    const auto& [storey, elevation, clear, plate, stairs] = *order.source.floor;
    d.plate = detail::PlateContext{.stairs = stairs,
                                   .outline = plate.outline,
                                   .slab = plate.slab,
                                   .finish = plate.finish,
                                   .top = plate.top,
                                   .screed = plate.screed,
                                   .storey = storey,
                                   .elevation = elevation,
                                   .clear = clear};
  }
  d.base = order.source.was;
  d.current = order.spec;
  d.suggested = order.suggested;
  d.ai = order.ai;
  d.edited = order.edited;
  return d;
}

// Writes the edit whether or not an order existed, then marks it as edited.
void store_hand_edit(DetailWork& work, const projekt::Book& book, const detail::Basis& target,
                     const detail::Spec& edited) {
  // try_emplace leaves an existing order untouched; only a newly made, still empty entry is filled
  // from the model.
  auto [it, made] = work.orders.try_emplace(target.id);
  DetailOrder& order = it->second;
  if (made) order = make_detail_order(book, target);
  // Runs before the spec is overwritten, and only once. If the assistant proposed 160 mm
  // insulation and the user types 180, then 200, `suggested` stays at 160 while `spec` ends at
  // 200.
  if (order.ai && !order.suggested) order.suggested = order.spec;
  order.spec = edited;
  order.edited = true;
  order.status = detail::OrderStatus::edited;
  // While read_only is set, shown_detail_spec returns the model's build-up, which would hide the
  // edit just stored.
  work.read_only = false;
  // A later answer of the assistant for this component gives way to the hand edit.
  if (work.running == target.id) work.stale = true;
}

Provenance detail_provenance(bool ai, bool edited) {
  // Without the assistant the `edited` flag makes no difference.
  if (!ai) return {"Manuelle Änderung", "Entwurf", "Manuell"};
  if (!edited) return {"KI-Vorschlag", "Entwurf", "KI"};
  return {"KI-Vorschlag", "korrigiert", "KI + Korrektur"};
}

// The text is lower-cased for the search only, so "Grenzwert" matches too; a text without a match
// is returned in its original spelling. An empty text also gets the template question.
std::string open_question_for_planner(std::string_view text, bool window) {
  const std::string lower = grundlage::text::full_lower(text);
  static constexpr std::array<std::string_view, 7> limits{
      "zulässig", "grenzwert", "wertebereich", "innerhalb des", "[", "eingabegrenz", "limits"};
  bool about_limits = lower.empty();
  for (std::string_view word : limits) about_limits = about_limits || lower.find(word) != std::string::npos;
  if (!about_limits) return std::string(text);
  return window
             ? "Wie schließen die seitlichen Endstücke der Fensterbank an die Laibung und die Abdichtung an?"
             : "Wie wird die Abdichtung am Übergang von der Bodenplatte zum Sockel weitergeführt?";
}

std::string derived_detail_summary(const detail::Spec& s, bool window) {
  if (window) {
    const double length = double(s.recess) + s.projection;
    // The factor turns degrees into radians. Recess 160, projection 40 and 5° give 200 mm and a
    // fall of 200 · tan 5° = 17,5 mm.
    const double fall = length * std::tan(double(s.slope) * 0.017453292);
    return "Fensterbank   ·   " + shortest(length) + " mm waagerecht\nHöhenunterschied   " +
           grundlage::text::decimal_comma(fall, 1) + " mm bei " + shortest(s.slope) + "°";
  }
  // Finish 15, screed 65 and impact 30 give 110 mm; with a 220 mm slab the underside lies at −330
  // mm.
  const double floor = double(s.finish) + s.screed + s.impact;
  return "Bodenaufbau   " + shortest(floor) + " mm   ·   Platte   " + shortest(s.slab) +
         " mm\nUnterkante der Platte   −" + shortest(floor + s.slab) + " mm ab FFB";
}

double wall_layer_sum(const detail::Spec& s) {
  return double(s.core) + s.insulation + s.inside + s.outside;
}

bool order_changes_only_wall_layers(const DetailOrder& order) {
  // Equal id and wall mark a wall order; window orders, failed orders, slab orders and unchanged
  // ones are turned away first.
  const detail::Basis& b = order.source.basis;
  if (b.id != b.wall || !order.error.empty() || order.plate_order || order.spec == order.source.was)
    return false;
  // Puts the order's layer fields into the starting build-up. If the result equals the order, no
  // other field differs; a field added to Spec and its comparison counts as a non-layer change
  // until it is copied here.
  detail::Spec mixed = order.source.was;
  const detail::Spec& s = order.spec;
  mixed.catalogue = s.catalogue;
  mixed.concrete = s.concrete;
  mixed.system = s.system;
  mixed.wood = s.wood;
  mixed.core = s.core;
  mixed.insulation = s.insulation;
  mixed.inside = s.inside;
  mixed.outside = s.outside;
  return mixed == s;
}

}  // namespace ortval::detail_ui

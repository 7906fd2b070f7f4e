/*
 * Finds which items of a storey changed between two model states. diff_all_storeys runs
 * diff_storey_items for each storey index, which fetches both lists, strips the equal start and
 * end and compares the middle. If the middle holds the same ids in the same places, it is compared
 * row by row; otherwise the longest run of unchanged items in common order is kept and the rest is
 * listed. Rows count from the start of the full list, hence the `p +` in front of each index into
 * the middle.
 */
#include "ortval-plan/src/zustand/schritte/storey.hpp"

#include <algorithm>
#include <unordered_map>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::journal {

bool same_item(const Item& a, const Item& b) {
  return a == b;  // defaulted equality compares doubles with ==, so NaN stays unequal
}

bool same_item_list(const Items& a, const Items& b) {
  // Besides saving time, this makes a list holding a NaN equal to itself, which the item
  // comparison would deny.
  if (&a == &b) return true;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_item(a[i], b[i])) return false;
  return true;
}

// Pass the model of the side the item comes from, since the token is looked up in that model's
// identities.
ItemEntry make_item_entry(std::uint64_t row, const Item& item, const projekt::Book& model) {
  return ItemEntry{row, identitaet::identity_token_u32(model.identities, "item", item.id), item};
}

const Items* side_storey_items(const projekt::Book& model, const Items& working, std::size_t n) {
  return gebaeude::model_storey_items(model, working, n);
}

namespace {

const Items& list_or_empty(const Items* list) {
  // Both sides without a list get this same object, so they compare equal by address.
  static const Items none;
  return list ? *list : none;
}

std::string side_label(const projekt::Book& model, std::size_t n) {
  if (n >= gebaeude::storey_count(model)) return {};
  return gebaeude::storey_label(model, n);
}

bool stored_not_active(const projekt::Book& m, std::size_t n) {
  return m.house && n < m.house->levels.size() && n != m.house->active;
}

}  // namespace

std::optional<StoreyChange> diff_storey_items(std::size_t n, const Items& before_items,
                                              const projekt::Book& before, const Items& after_items,
                                              const projekt::Book& after) {
  // Only where both sides read the stored plan can the plans decide; for an active storey the
  // working list counts instead.
  if (stored_not_active(before, n) && stored_not_active(after, n)) {
    const auto& pb = before.house->levels[n].plan;
    const auto& pa = after.house->levels[n].plan;
    if (pb == pa) return std::nullopt;
  }
  const Items& B = list_or_empty(side_storey_items(before, before_items, n));
  const Items& A = list_or_empty(side_storey_items(after, after_items, n));
  if (same_item_list(B, A)) return std::nullopt;

  const std::size_t h = B.size(), u = A.size();
  StoreyChange out;
  out.level = n;
  out.name = {side_label(before, n), side_label(after, n)};
  out.count = {h, u};

  std::size_t p = 0;
  while (p < h && p < u && same_item(B[p], A[p])) ++p;
  // The bounds subtract p so that the equal end cannot overlap the equal start: from [a, a] to
  // [a], p is 1 and s stays 0, leaving one removed item.
  std::size_t s = 0;
  while (s < h - p && s < u - p && same_item(B[h - 1 - s], A[u - 1 - s])) ++s;
  const std::size_t mb = h - s - p, ma = u - s - p;
  auto& side0 = out.changes[0];
  auto& side1 = out.changes[1];

  bool positional = h == u;
  for (std::size_t k = 0; positional && k < mb; ++k)
    if (B[p + k].id != A[p + k].id) positional = false;
  if (positional) {
    for (std::size_t k = 0; k < mb; ++k) {
      if (same_item(B[p + k], A[p + k])) continue;
      side0.push_back(make_item_entry(p + k, B[p + k], before));
      side1.push_back(make_item_entry(p + k, A[p + k], after));
    }
    return out;
  }

  // Items equal in every field that keep their relative order are kept: a longest chain of (i, j) pairs.
  std::unordered_map<std::uint32_t, std::size_t> in_after;
  in_after.reserve(ma);
  // If an id occurs twice, its last row wins.
  for (std::size_t j = 0; j < ma; ++j) in_after[A[p + j].id] = j;
  struct Pair {
    std::size_t i, j;
  };
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < mb; ++i) {
    auto f = in_after.find(B[p + i].id);
    if (f != in_after.end() && same_item(A[p + f->second], B[p + i])) pairs.push_back({i, f->second});
  }
  std::vector<std::size_t> ends;  // index into pairs of the chain end of each length
  std::vector<std::size_t> link(pairs.size(), SIZE_MAX);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    // `ends` stays sorted by j, and lower_bound finds the first chain end that is not smaller.
    // Pairs with the same j replace each other, so a row of the after list is kept at most once.
    auto slot = std::lower_bound(
        ends.begin(), ends.end(), pairs[k].j, [&](std::size_t e, std::size_t j) { return pairs[e].j < j; });
    // The link to the predecessor survives when a slot is overwritten later, so the longest chain
    // can still be walked back from its end.
    if (slot != ends.begin()) link[k] = *(slot - 1);
    if (slot == ends.end())
      ends.push_back(k);
    else
      *slot = k;
  }
  std::vector<Pair> chain;
  for (std::size_t k = ends.empty() ? SIZE_MAX : ends.back(); k != SIZE_MAX; k = link[k])
    chain.push_back(pairs[k]);
  std::reverse(chain.begin(), chain.end());
  // This end mark lies behind both middles and makes the loop below list what follows the last
  // kept pair.
  chain.push_back({mb, ma});

  std::size_t next_b = 0, next_a = 0;
  // Lists the rows between kept pairs. With unchanged items 1, 2, 3 reordered to 3, 1, 2, the
  // chain keeps 1 and 2, and item 3 appears at row 2 before and row 0 after.
  for (const Pair& c : chain) {
    for (; next_b < c.i; ++next_b) side0.push_back(make_item_entry(p + next_b, B[p + next_b], before));
    for (; next_a < c.j; ++next_a) side1.push_back(make_item_entry(p + next_a, A[p + next_a], after));
    next_b = c.i + 1;
    next_a = c.j + 1;
  }
  return out;
}

std::vector<StoreyChange> diff_all_storeys(const Items& before_items, const projekt::Book& before,
                                           const Items& after_items, const projekt::Book& after) {
  std::vector<StoreyChange> out;
  // The larger count also covers storeys present on one side only. An added storey without items
  // still yields no entry here.
  std::size_t n = std::max(gebaeude::storey_count(before), gebaeude::storey_count(after));
  for (std::size_t i = 0; i < n; ++i)
    if (auto c = diff_storey_items(i, before_items, before, after_items, after)) out.push_back(std::move(*c));
  return out;
}

}  // namespace ortval::journal

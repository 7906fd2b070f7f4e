#pragma once
// The binding being edited in the bindings window: what has been picked so far, its measurement, and the
// preview of the whole model after the binding is added, changed or removed and every binding has been
// re-evaluated. Nothing here installs a change; the preview is committed by the editor frame.
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"

namespace ortval::bindungen {

// Lengths in millimetres. The empty value is a new binding of mode read with nothing picked.
struct PendingBinding {
  bool editing = false;
  std::uint32_t number{};
  std::optional<std::uint32_t> after;
  std::uint32_t a_item{};
  AnchorFeature a_feature{AnchorFeature::axis};
  std::uint32_t b_item{};
  AnchorFeature b_feature{AnchorFeature::axis};
  double target{};  // the set length in mode fixed, else the measured one for display
  double offset{};  // position of the dimension line along A
  bool remove = false;
  BindingMode mode{BindingMode::read};
  friend bool operator==(const PendingBinding&, const PendingBinding&) = default;
};

struct PendingMeasure {
  AnchorGeometry a, b;
  double d{};  // signed distance of B's point from A's line, metres
};

// The model and active working list as they would be, the ids of the working list's new or changed items
// in list order, the binding's dimension item (0 for a removal and the direction modes) and its number.
struct BindingPreview {
  projekt::Book model;
  Items working;
  std::vector<std::uint32_t> changed;
  std::uint32_t dim{};
  std::uint32_t number{};
};

enum class NextPick : std::uint8_t { a, b };

grundlage::Result<PendingMeasure> measure_pending_binding(const PendingBinding& pending, const Items& items,
                                                          const projekt::Book& model);

// A click in the plan: sets A or B by `next` with its default feature, picks both ends of one item when it
// is clicked twice, re-measures the target and flips `next`.
void pick_item_for_binding(PendingBinding& pending, NextPick& next, const Item& clicked, const Items& items,
                           const projekt::Book& model);

// The next binding of a dimension chain: A is the current B and the dimension line starts level with the
// current one. The caller sets the next pick to B.
PendingBinding continue_chain_from_b(const PendingBinding& pending, const Items& items,
                                     const projekt::Book& model);

grundlage::Result<BindingPreview> build_binding_preview(const PendingBinding& pending, const Items& working,
                                                        const projekt::Book& model);

void remove_binding_by_number(std::vector<Link>& links, std::uint32_t number);

// A stored binding loaded for editing, with its measured length and the position of its dimension line.
PendingBinding pending_from_link(const Link& link, const Items& items);

// What the window keeps between frames: the plan as it was when the window opened and the last preview
// with the pending binding it was built from.
struct BindingSnapshot {
  Items working;
  projekt::Book model;
};
struct PreviewCache {
  std::optional<PendingBinding> built_from;  // none: the preview below belongs to no pending binding
  grundlage::Result<BindingPreview> preview = grundlage::fail("");
};

inline constexpr const char* plan_changed_message = "Plan inzwischen geändert. Maßbindungen neu öffnen.";

// This frame's preview, held in the cache: the plan-change message when there is no snapshot or the plan
// differs from it (the cache then belongs to no pending binding), the cached preview when the pending
// binding is unchanged, else a new one.
const grundlage::Result<BindingPreview>& frame_binding_preview(const std::optional<BindingSnapshot>& snapshot,
                                                               PreviewCache& cache,
                                                               const PendingBinding& pending,
                                                               const Items& working,
                                                               const projekt::Book& model);

}  // namespace ortval::bindungen

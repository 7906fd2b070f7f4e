#pragma once
// A journal step: for every part of the model that one change touched, its state before and after, and
// nothing of the parts that stayed equal. The undo list keeps the newest 100 steps.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/detail/note.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"
#include "ortval-plan/src/daten/serie/profile.hpp"
#include "ortval-plan/src/zustand/schritte/section_change.hpp"

namespace ortval::journal {

using gebaeude::House;

inline constexpr std::size_t max_undo_steps = 100;

// Numbers the model states the editor shows; all 0 in a new editor and after installing a project.
struct ModelStamp {
  std::uint64_t state{};
  std::uint64_t issued{};
  std::uint64_t changes{};  // recorded steps plus every undo and redo
  friend bool operator==(const ModelStamp&, const ModelStamp&) = default;
};

// A changed map entry; an absent value: the key was not in the map on that side. Never both absent.
template <class K, class V>
struct KeyedChange {
  Sides<std::optional<V>> values;
  K key;
};

// An ordered list's change: the common start's length and the two different ends.
template <class T>
struct TailChange {
  Sides<std::vector<T>> tails;
  std::uint64_t prefix{};
  bool empty() const { return tails[0].empty() && tails[1].empty(); }
};

struct JournalStep {
  std::string title;
  Sides<std::string> uid;
  std::vector<StoreyChange> storey_changes;
  std::vector<SectionChange> section_changes;
  std::vector<KeyedChange<std::uint32_t, detail::Spec>> walls;
  std::vector<KeyedChange<std::uint32_t, detail::Spec>> windows;
  std::vector<KeyedChange<std::string, std::string>> identities;
  std::vector<KeyedChange<std::string, profil::Drawing>> sketches;
  std::vector<KeyedChange<std::string, profil::Body>> solids;
  std::vector<KeyedChange<std::string, profil::Link>> cuts;
  TailChange<detail::Note> history;
  TailChange<serie::Profile> profiles;
  TailChange<ausgabe::Change> releases;
  // Present only when the house frames of the two sides differ; an absent frame: no house on that side.
  std::optional<Sides<std::optional<House>>> house;
  Sides<std::uint64_t> states{};
  Sides<std::uint64_t> active{};
  Sides<std::uint64_t> storey_counts{};
};

// Undo: oldest first, at most 100. Redo: in the order undone, the newest undone last.
struct JournalHistory {
  std::deque<JournalStep> undo;
  std::vector<JournalStep> redo;
};

// The house without items: every storey's list a new empty one, the active storey 0.
std::optional<House> house_frame(const std::optional<House>& house);
// Frames compared as frames: storey fields, datum, stairs and roof; items and the active storey are not
// part of a frame.
bool frames_equal(const std::optional<House>& a, const std::optional<House>& b);

// Items are the active storeys' working lists. `before` and `after` may be the same model: then only items
// are recorded. Advances the stamp.
JournalStep record_step(const Items& before_items, const projekt::Book& before, const Items& after_items,
                        const projekt::Book& after, const std::string& title, ModelStamp& stamp);

void push_undo(JournalHistory& history, JournalStep step);
void clear_redo(JournalHistory& history);

// Components the step changes: per storey the larger of its two entry counts.
std::uint64_t changed_item_count(const JournalStep& step);

}  // namespace ortval::journal

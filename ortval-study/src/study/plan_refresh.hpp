#pragma once
// Taking a changed plan over into its linked study: a three-way merge of the plan as last taken over (the
// link's base), the plan as it is now and the study's project. A value changed on one side only is taken
// from that side; one changed on both sides to different results refuses the whole update, naming it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::study {

// Fetches the linked plan again and merges it into the study; true when an update was applied, false
// without a link or when the plan's content is unchanged. On an error nothing of the project, the base or
// the revision changes. Either way the plan file's stamp from before the fetch is kept, and the error's text
// as the link's last message (cleared on success).
grundlage::Result<bool> compare_plan_with_study(records::Study& s);

// Base and plan equal: the study keeps its value; else a study value equal to one of them becomes the plan
// value; else the conflict "Konflikt / Conflitto · <label>". Numbers compare as IEEE values.
template <class T>
grundlage::Result<void> merge_plan_value(T& study, const T& base, const T& plan, std::string_view label) {
  if (base == plan) return {};
  if (study == base || study == plan) {
    study = plan;
    return {};
  }
  return grundlage::fail("Konflikt / Conflitto · " + std::string(label));
}

// The plan's model with the openings the study added or moved, or the conflict that forbids it.
grundlage::Result<records::Model> merge_plan_openings(const records::Model& study, const records::Model& base,
                                                      const records::Model& plan);

// A new window "bp/window/<id>" on the exterior face at `face`, placed and the model checked; the model
// stays as it was on a refusal.
grundlage::Result<void> add_study_window(records::Model& m, std::size_t face, std::uint32_t id,
                                         const model::Placement& at);

// The face carrying the opening and the opening itself.
std::optional<std::pair<const records::Face*, const records::Opening*>> find_opening_by_id(
    const std::vector<records::Face>& faces, std::uint32_t id);

}  // namespace studie::study

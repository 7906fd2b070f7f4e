#pragma once
// A dictation's result and the assistant text fields it can fill.
#include <string>

#include "Grundlage/messages/message.hpp"

namespace ortval::app {

// A dictation hands back the recognised sentence or a failure text.
using DictationMessage = grundlage::Result<std::string>;

// The assistant panel's text fields that a dictation can fill, and the one-shot flags choosing them.
struct AssistantFields {
  std::string floor_plan_order;
  std::string plan_output_order, stair_order, section_detail_order, window_detail_order;
  bool to_plan_output = false, to_stair = false, to_section_detail = false, to_window_detail = false;
};

}  // namespace ortval::app

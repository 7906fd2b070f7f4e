#pragma once
// The editor state by name only, with the model names its declarations use and the two helpers every window
// part calls: for the many declarations that take it by reference and never look inside.
#include <cstdint>
#include <string>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::app {

struct EditorState;
// Its parts by lifetime, for the functions that need only one.
struct Document;
struct ProjectView;
struct EditorView;
struct Session;
struct DetailFocus;

using gebaeude::Item;
using gebaeude::Items;

// The items the plan shows: the proposal's while one is open and not switched to the state before it.
const Items& shown_items(const EditorState& state);

void show_status_notice(EditorState& state, std::string text, std::uint8_t kind);

}  // namespace ortval::app

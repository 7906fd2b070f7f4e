#pragma once
// The editor state by name only, with the model names its declarations use: for the many declarations that
// take it by reference and never look inside.
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::app {

struct EditorState;

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Model;

}  // namespace ortval::app

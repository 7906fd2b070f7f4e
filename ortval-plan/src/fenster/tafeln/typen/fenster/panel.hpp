#pragma once
// The type panel "Bauteiltypen": creates, edits, assigns and dissolves wall, door and window types through
// one type draft with a live preview of what saving changes. It changes only the draft; saving applies the
// draft as one model change.
#include <cstdint>
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/serie/profile.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/order.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/editor/file_chooser.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::typen::fenster {

// Written by the header's kind buttons and read by the window after the frame.
struct KindSwitch {
  gebaeude::Kind kind{};
  bool found{};
  std::uint32_t type{};
};

// Opens the panel on a draft of `kind`: type `type` when it exists, else a new one, for `focus`; without a
// stored type the list starts on the active storey's components.
void open_type_panel(app::EditorState& state, gebaeude::Kind kind,
                     std::optional<std::uint32_t> type = std::nullopt,
                     std::optional<std::uint32_t> focus = std::nullopt);

// Selects entry `index` of `entwurf::component_type_entries` for the open draft's kind: a stored type opens
// the draft on that type over every storey, a storey narrows the list to that storey's components. False,
// changing nothing, without an open draft or for an index past the entries.
bool select_component_type_entry(app::EditorState& state, std::size_t index);

enum class PanelAction { none, close, reload, save, update_types };

// The whole panel for one frame at `width` px; the action row's request is returned.
PanelAction show_type_panel(float width, app::EditorState& state, std::optional<KindSwitch>& request);

// The project's door or window templates of the draft's kind that "Maße aus Vorlage …" lists; none for a
// wall type or a type with a build-up.
std::vector<const serie::Profile*> type_templates(const entwurf::TypeDraft& draft,
                                                  const projekt::Book& model);
// A template chosen: its width, height and sill become the type's dimensions.
void take_type_template(entwurf::TypeDraft& draft, const serie::Profile& chosen);

// With a chooser, a wall type's "Bibliothek öffnen …" asks it for a library file and reads the chosen one.
void show_type_form(entwurf::TypeDraft& draft, const projekt::Book& model,
                    app::FileChooser* chooser = nullptr);
void show_type_dimensions(entwurf::TypeDraft& draft, const projekt::Book& model,
                          app::FileChooser* chooser = nullptr);
// The component list's rows shown[first] … shown[last - 1], each an index into the draft's rows, in the
// assignment list's table: rows `width` wide, the label column `label` wide, each value column `cell` wide.
void show_type_rows(const std::vector<std::size_t>& shown, std::size_t first, std::size_t last,
                    entwurf::TypeDraft& draft, const projekt::Book& model, float width, float label,
                    float cell);

// Saves the open draft through the commit path and reopens the panel on the saved type; false with the
// message in the panel's message row. A draft reviewing a wall-build-up order is refused once the order's
// wall no longer stands as it did, and is saved through `save` when given.
bool save_type_draft(app::EditorState& state, const WallTypeOrderSave& save);

// "Bauteiltypen aktualisieren": brings every wall, door and window of the plan under a type as one undo
// step and reports the outcome in the status line; on success the panel reopens on the same type.
void update_types_from_panel(app::EditorState& state);

// Ends the panel without a model change; a draft reviewing a wall-build-up order selects its wall again.
void close_type_draft(app::EditorState& state, const app::WindowCalls& calls);

// Draws the panel's window while a draft is open, and carries out its requests; `save` as for
// `save_type_draft`.
void show_type_window(app::EditorState& state, const app::WindowCalls& calls, const WallTypeOrderSave& save);

}  // namespace ortval::typen::fenster

#pragma once
// The office settings window's state and the model side of its actions: the snapshot it opens with, the
// test for unapplied edits, applying the edited settings as one model change and writing a template file.
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::buero {

enum class OfficePage : std::uint8_t { profile, door_source, sill_source };

struct OfficeDialogState {
  OfficePage page = OfficePage::profile;
  ausgabe::Meta base_meta;
  Office base_office;
  ausgabe::Meta meta;
  Office office;
  std::optional<std::string> status;
  std::optional<Template> loaded;  // the last template read from a file
  bool open = false;
  bool italian = false;
  bool confirming = false;
  bool discard_question = false;
};

inline constexpr std::string_view office_change_label = "Bürovorlage · Modello di studio";

struct OfficeSettings {
  ausgabe::Meta meta;
  Office office;
};
OfficeSettings snapshot_office_settings(const app::Document& state);
// The window open on the profile page with base and edited copies of the project's settings.
OfficeDialogState open_office_dialog(const app::Document& state, bool italian);
// The window is open and its edited settings differ from the ones it opened with.
bool office_settings_changed(const OfficeDialogState& dialog);
// From the confirm view, while the project still holds the base values: the edited settings as one journal
// step, the Meta change recorded (at most 100 kept). Nothing changes on a message.
grundlage::Result<void> apply_office_settings(const OfficeDialogState& dialog, app::EditorState& state);
// The template through the atomic writer, checked by reading the written bytes back.
grundlage::Result<void> write_template_file(const std::string& path, const Template& t);

}  // namespace ortval::buero

#pragma once
// The profile shaping run of the transform self-test: a corner of the terrace profile rounded by a German
// order, an Italian order and direct input, an edge split by order, each change with the body that follows
// it, saved, read back and undone and redone stage by stage.
#include <filesystem>
#include <string>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profil::probe {

// "de" (order "Ecke runden Radius 350 mm", corrected to 420), "it" ("Raccorda raggio 42 cm") or "direkt"
// (radius 420 typed): an editor on the profile with the rounding applied to its draft and reviewed.
grundlage::Result<bearbeitung::ProfileEditor> round_corner_by_way(const app::EditorState& state,
                                                                  const std::string& key,
                                                                  const std::string& way);
// An editor on the profile whose seventh outside edge waits to be split at 82 cm.
grundlage::Result<bearbeitung::ProfileEditor> split_edge_by_order(const app::EditorState& state,
                                                                  const std::string& key);
// An editor on outside edge `edge` of the profile with the shaping order read into its open shaping
// section; the preview need not succeed (the section shows its refusal).
grundlage::Result<bearbeitung::ProfileEditor> read_edge_order(const app::EditorState& state,
                                                              const std::string& key, std::uint32_t edge,
                                                              const std::string& order);
// "Terrasse.oplan" saved into the folder and read back as the editor's items and model in `revision`.
grundlage::Result<void> save_and_reload_terrace(app::EditorState& state, const std::filesystem::path& folder,
                                                std::uint64_t revision);
// The whole run in `folder`; the record the transform self-test files under "profil".
grundlage::Result<grundlage::json::Object> run_profile_shaping_check(const std::filesystem::path& folder);

}  // namespace ortval::profil::probe

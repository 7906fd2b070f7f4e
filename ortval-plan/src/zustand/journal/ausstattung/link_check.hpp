#pragma once
// The check of a Boolean link change before it is offered and again when it is adopted: the editor must be
// idle, the change must change something, and the new source forms and every named body must fit the
// model. Works on a copy; the editor's model is never touched.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::journal {

// New profile sketches and profile bodies that come with a link; a release brings none.
struct LinkForms {
  std::vector<std::pair<std::string, profil::Drawing>> sketches;
  std::vector<std::pair<std::string, profil::Body>> bodies;
  friend bool operator==(const LinkForms&, const LinkForms&) = default;
};

struct LinkSource {
  std::string name;
  profil::Body body;
  profil::Drawing sketch;
  friend bool operator==(const LinkSource&, const LinkSource&) = default;
};

// The adopting step compares a fresh check with the first one as a whole.
struct LinkChangeCheck {
  std::optional<profil::Link> current;
  std::optional<profil::Link> proposed;
  std::optional<profilbau::LinkResult> current_result;   // on the editor's model
  std::optional<profilbau::LinkResult> proposed_result;  // on the changed copy
  std::string uid;
  std::string storey;  // identity token of the active storey
  std::string name;
  std::vector<LinkSource> sources;  // in byte order of their names
  LinkForms forms;
  std::uint64_t state{};
  friend bool operator==(const LinkChangeCheck&, const LinkChangeCheck&) = default;
};

// "Die aktuelle Änderung zuerst beenden." while a proposal awaits review, an edit is under way or the held
// item no longer matches its copy.
grundlage::Result<void> require_idle_editor(const app::EditorState& state);

// Stops at the first key already taken; the model then holds what was inserted so far.
grundlage::Result<void> insert_link_forms(const LinkForms& forms, projekt::Book& model);

// proposed: none releases the link stored under the name.
grundlage::Result<LinkChangeCheck> check_body_link_change(const app::EditorState& state,
                                                          const std::string& name,
                                                          const std::optional<profil::Link>& proposed,
                                                          const LinkForms& forms);

}  // namespace ortval::journal

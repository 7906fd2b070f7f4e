#pragma once
// Rows of the profile workspaces: the profile sketch panel's header, the storey and edge rows of its
// value panel, and the source rows ("Querschnitt", "Leitweg") of the profile body side panel. The lists
// inside their boxes and the header's actions belong to the panels and come in as callbacks.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::rahmen {

using Body = std::function<void()>;

std::string_view profile_panel_title(bool compact);
float profile_version_box_width(bool compact);
std::string profile_version_closed(const std::optional<std::size_t>& chosen, std::string_view title);

struct ProfileHeaderState {
  std::string storey_name;
  std::optional<std::size_t> chosen;  // none: a new profile
  std::string title;
  bool preview_shown{};
  bool compact{};
};
// The version list gets the box open; `actions` is the right-aligned group.
void show_profile_panel_header(const ProfileHeaderState& s, bool blocked, const Body& version_list,
                               const Body& actions);
// "Geschoss" and the box "Profilgeschoss"; a choice in `storey_list` sets the request.
void show_profile_storey_row(std::string_view storey_name, const Body& storey_list);

struct EdgeSelection {
  std::size_t ring{}, edge{};
  friend bool operator==(const EdgeSelection&, const EdgeSelection&) = default;
};
// The previous or next edge of the same ring.
EdgeSelection step_edge(const EdgeSelection& e, std::size_t ring_edges, bool forward);
float profile_edge_box_width(float available);
// The box and, while the selected edge's ring exists, "‹" and "›"; `ring_edges` holds the edge count of
// the outside contour and then of each hole.
void show_profile_edge_row(std::string_view closed, const std::optional<EdgeSelection>& current,
                           const std::vector<std::size_t>& ring_edges, std::optional<EdgeSelection>& request,
                           const Body& edge_list);

// The profile body side panel's source rows.
struct PreviewView {
  float yaw{-0.57f}, pitch{0.73f}, scale{1}, offset{0};
  friend bool operator==(const PreviewView&, const PreviewView&) = default;
};
struct BodyPanelState {
  profil::Body body;
  bool editing_stored{};
  std::string derived_name;  // the name as last derived by default
  PreviewView view;
};
float body_source_box_width(float available);
std::string body_source_closed(const std::optional<std::string>& chosen_title, bool cross_section);
// A cross-section choice for a new body whose name is still the derived one takes the drawing's height and
// derives the name anew; a name the user typed stays. The guide row sets the guide. The preview view
// returns to its start either way. `derive_name` is the panel's default naming.
void choose_body_source(BodyPanelState& s, const std::string& key, const profil::Drawing& drawing,
                        bool cross_section,
                        const std::function<std::string(const profil::Body&)>& derive_name);
struct SourceDrawing {
  std::string key;
  const profil::Drawing* drawing{};
  std::string hover;  // shown over the drawing's entry when not empty
};
// The caption in a 90-point box, then the combo box "Profilkörper · Quelle" over `drawings`, which the
// panel gives as the closed profiles for the cross-section and the open paths for the guide. A panel that
// draws the list itself passes `list`, which gives the key chosen in this frame; `drawings` then only
// names the chosen one.
using SourceList = std::function<std::optional<std::string>(const std::string& chosen_key)>;
void show_body_source_row(std::string_view caption, const std::vector<SourceDrawing>& drawings,
                          bool cross_section, BodyPanelState& s,
                          const std::function<std::string(const profil::Body&)>& derive_name,
                          const SourceList& list = {});

}  // namespace ortval::rahmen
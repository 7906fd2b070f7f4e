#pragma once
// Small pieces that other workspaces draw while they lay themselves out: the start window's action row,
// route and adoption buttons, the apply/discard bar of the services output view, captions, and the
// list-and-detail layouts. Each reads and writes only what its owner hands over.
#include <functional>
#include <string>

namespace ortval::netze {

// The start window's pending action.
enum class StartAction : unsigned char { none, open_file, command_search };
// "Datei öffnen …" and "Befehl suchen    Strg+K", each half the width less 8 px.
void show_start_actions(StartAction& pending);

// "Weg einfügen", 144 px, greyed out until the route is complete; returns the click.
bool show_insert_route_button(bool route_complete);
// Full width, "Entfernen" or "Übernehmen"; the click goes to `clicked`.
void show_apply_remove_button(bool enabled, bool remove, bool& clicked);
// "Übernehmen" and "Verwerfen", enabled while a changed plan state is pending, then "Vorschau" or
// "Modellstand" when more than 109 px remain.
void show_apply_discard_bar(bool pending, bool& apply, bool& discard);
bool show_open_plan_content_button();
// A caption over the full width, warm when the owner reports a problem, else teal.
void show_status_caption(const std::string& caption, bool problem);
void show_full_width_content(const std::function<void()>& content);

// How a list-and-detail layout splits its width this frame.
struct ListDetailPlan {
  bool list{};
  float list_width{};
  bool detail{};
  float detail_width{};
  friend bool operator==(const ListDetailPlan&, const ListDetailPlan&) = default;
};
// Narrow with an open detail: the detail alone over the available width. Otherwise the list at its width,
// and unless narrow the detail beside it in the width that remains.
ListDetailPlan plan_list_detail(bool narrow, bool detail_open, float list_width, float available);
// The scan-model evidence, photo and evidence-review variants of the list width.
float scan_evidence_list_width(bool narrow, float total, float detail);  // total − detail − 15
float photo_list_width(bool narrow, float total, float detail);          // total − detail − 14
float scan_review_list_width(bool narrow, float total,
                             float available);  // available − clamp(0.36 × available)
void show_list_detail(const ListDetailPlan& plan, float row_height, const std::function<void()>& list,
                      const std::function<void()>& detail);

}  // namespace ortval::netze

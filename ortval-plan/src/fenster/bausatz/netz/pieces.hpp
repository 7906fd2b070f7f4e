#pragma once
// Small pieces that other workspaces draw while they lay themselves out: the start window's action row,
// route and adoption buttons, the apply/discard bar of the services output view, captions, and the
// list-and-detail layouts. Each reads and writes only what its owner hands over.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/modell/netze/modell/section_line.hpp"

namespace ortval::netz {

// A choice button `width` wide, greyed out and inert when not enabled; `selected` draws it highlighted.
bool fixed_width_button(float width, const std::string& text, bool enabled, bool selected);

// The start window's pending action.
using StartAction = einstieg::StartWindowAction;
// "Datei öffnen …" and "Befehl suchen    Strg+K", each half the width less 8 px.
void show_start_actions(StartAction& pending);

// "Weg einfügen", 144 px, greyed out until the route is complete; returns the click.
bool show_insert_route_button(bool route_complete);
// "Entfernen" for a removal, else "Übernehmen".
std::string_view apply_remove_label(bool remove);
// The accented choice button with `apply_remove_label`, greyed out and inert unless enabled, `width` wide
// (0: the full available width); one id under either label. The click goes to `clicked`.
void show_apply_remove_button(bool enabled, bool remove, bool& clicked, float width = 0);
// "Übernehmen" and "Verwerfen", enabled while a changed plan state is pending, then "Vorschau" or
// "Modellstand" when more than 109 px remain.
void show_apply_discard_bar(bool pending, bool& apply, bool& discard);
// A caption over the full width, warm when the owner reports a problem, else teal.
void show_status_caption(const std::string& caption, bool problem);
void show_full_width_content(const std::function<void()>& content);

// The raster choice "raster" (110 px) with the owner's raster entries (the floor plan's raster list), then
// the toggles "Orthogonal" and "Fang".
std::string grid_snap_label(double grid);  // "Raster  5 cm" or "Kein Raster"
void show_grid_snap_row(double& grid, bool& orthogonal, bool& snap,
                        const std::function<void(double&)>& raster_list);

// The running progress mark, driven by the frame clock.
void show_progress_animation();

// One row: "Öffnen abbrechen", the name of the project being opened, the progress mark and the owner's
// content.
void show_open_cancel_row(const std::string& project, bool& cancel, const std::function<void()>& progress);

// The preview's height in an area `height` high: height − 286 within 100 … 214, none below 376.
std::optional<float> preview_height(float height);
// The area at least `min_width` × `min_height`; the preview (given its height), then the detail, in two
// columns when wider than 522 px.
void show_preview_and_detail(float min_width, float min_height, const std::function<void(float)>& preview,
                             const std::function<void(bool)>& detail);

// The section line strip of the section properties. What the owner does after the frame:
struct SectionStripRequest {
  std::optional<netze::SectionLine> place;  // "Quer", "Längs" or "Blick umkehren": the line to apply
  bool save_sheet{};                        // "Schnittblatt"
};
// The line "Blick umkehren" applies: the line being drawn, else the current one, else the horizontal
// preset, with its ends swapped.
netze::SectionLine reversed_section_line(const std::optional<netze::SectionLine>& drawn,
                                         const std::optional<netze::SectionLine>& current,
                                         const gebaeude::Items& working);
// "Linie zeichnen" flips `drawing` and clears the pending input, so the next two plan clicks place a line.
// `storey_popup` is the owner's storey choice, drawn beside the heading while the owner has it open. The
// owner's `content` follows with the running mark; without it the strip ends after its last button, so the
// owner may go on in the same row.
SectionStripRequest show_section_line_strip(bool& drawing, std::optional<netze::SectionLine>& pending,
                                            const std::optional<netze::SectionLine>& current,
                                            const gebaeude::Items& working, float width,
                                            const std::function<void()>& content,
                                            const std::function<void()>& storey_popup = {});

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

// The six owners' list-and-detail layouts. The list is `row_height` high; the detail takes the width left
// beside it, for the scan-model evidence and photo layouts at most the owner's `detail_width`.
using ListDetailContent = std::function<void()>;
void show_consequence_list_detail(bool narrow, bool detail_open, float list_width, float row_height,
                                  const ListDetailContent& list, const ListDetailContent& detail);
void show_evidence_list_detail(bool narrow, bool detail_open, float list_width, float row_height,
                               const ListDetailContent& list, const ListDetailContent& detail);
void show_check_list_detail(bool narrow, bool detail_open, float list_width, float row_height,
                            const ListDetailContent& list, const ListDetailContent& detail);
void show_scan_evidence_list_detail(bool narrow, bool detail_open, float total_width, float detail_width,
                                    float row_height, const ListDetailContent& list,
                                    const ListDetailContent& detail);
void show_photo_list_detail(bool narrow, bool detail_open, float total_width, float detail_width,
                            float row_height, const ListDetailContent& list, const ListDetailContent& detail);
// `select_current` first picks the owner's evidence record (the first at the current position, else its
// default one).
void show_scan_list_detail(bool narrow, bool detail_open, float total_width, float row_height,
                           const ListDetailContent& select_current, const ListDetailContent& list,
                           const ListDetailContent& detail);

}  // namespace ortval::netz
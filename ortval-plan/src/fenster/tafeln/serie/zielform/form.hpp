#pragma once
// The series window's form for the opening that is current in the series: "Bestand" beside "Ziel" in a
// small preview, the target width, height and sill, the fixed point, the lintel hold and the template
// rows. Everything it changes goes into the series state.
#include <cstdint>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/serie/vorlagen.hpp"
#include "ortval-plan/src/dienste/serie/rechnung/serie.hpp"

namespace ortval::serie {

// The current opening as found on its storey, if the series admits that storey; else the snapshot.
gebaeude::Item series_form_opening(const SeriesState& state, const projekt::Book& model,
                                   const gebaeude::Items& active);

// "F-07   ·   Rohöffnung in mm": "F" for a window, "T" for every other kind, at least two digits.
std::string series_form_heading(const gebaeude::Item& opening);

// The preview's height for a column of `column_height`: column − 268, clamped to 94..190.
float series_preview_height(float column_height);

struct PreviewBox {
  float left{}, top{}, right{}, bottom{};
};
// One sketch of the preview in screen points: the wall, the opening, the floor line and the texts.
struct PreviewSketch {
  PreviewBox wall, opening;
  float floor{};
  float centre{};
  bool door{};
  std::string title;   // "Bestand" or "Ziel"
  std::string lintel;  // "Sturz  2100"
};
// Both openings share their fixed end or their centre, as the anchor says.
std::pair<PreviewSketch, PreviewSketch> series_preview(const gebaeude::Item& old_opening,
                                                       const gebaeude::Item& target, SeriesAnchor anchor,
                                                       PreviewBox area);

// The project's templates of the snapshot's kind.
std::vector<const OpeningTemplate*> series_form_templates(const std::vector<OpeningTemplate>& templates,
                                                          const SeriesState& state);
// "Vorlage aktualisieren" when a template of that kind bears the form's name (trimmed, case ignored),
// else "Als Vorlage speichern".
std::string series_save_label(const std::vector<const OpeningTemplate*>& templates, const std::string& name);
// Copies size, hold and anchor, takes the name and turns saving off.
void pick_series_template(SeriesState& state, const OpeningTemplate& picked);

// "Breite", "Höhe" and "Unterkante" side by side as millimetre fields (width and height from 1 mm, the sill
// from 0, at most 1,000,000); with the lintel held the height is the target's, shown and not edited.
void series_target_fields(SeriesState& state, const gebaeude::Item& target);

// "Vorlage" and the template chooser, disabled without templates.
void show_template_label_row(const std::vector<const OpeningTemplate*>& templates, SeriesState& state);
// The whole form in the dialog's column of `column_height` points.
void show_series_target_form(SeriesState& state, const projekt::Book& model, const gebaeude::Items& active,
                             const std::vector<OpeningTemplate>& templates, float column_height);

}  // namespace ortval::serie

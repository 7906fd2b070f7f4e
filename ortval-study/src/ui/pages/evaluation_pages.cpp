/*
 * Draws the four evaluation pages anew on every call, straight from StudyState. Each page asks the
 * report, rules or study functions for finished rows, turns them into TableRow cells and passes
 * them to data_table, whose returned row index is the one route back into the state: it selects a
 * variant, opens a topic or moves proof_topic. That index refers to the list the rows were built
 * from, so rows may not be filtered or reordered between building and click. The report sheet
 * takes its language from report_lang, the other pages take theirs from the study.
 */
#include "ortval-study/src/ui/pages/evaluation_pages.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/report/status.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/pages/layer_page.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::StudyPage;
using study::StudyState;

namespace {

// Hands back one of the two pointers without copying, so the arguments have to outlive the use of
// the result; the callers here pass literals.
const char* tr(bool it, const char* de, const char* itv) {
  return it ? itv : de;
}

// Both the variant and the zone index are checked, because either may point past its list; the
// name is then empty and the heading simply starts with its separator.
std::string zone_name(const StudyState& s) {
  const auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size()) return {};
  const auto& zones = cases[s.study.selected].model.zones;
  return s.study.zone < zones.size() ? zones[s.study.zone].name : std::string();
}

// A row without a value shows a dash instead of a zero, which would read as a result.
std::string value_text(const records::ReportRow& r) {
  return r.value ? model::format_decimal(*r.value, int(r.precision)) : "–";
}

// The check topic a method's row leads to.
study::CheckTopic method_topic(records::CalculationKind k) {
  // The numbers are positions in the list of check topics and go to open_topic unchanged, so a
  // reordering of that list has to be followed here.
  switch (k) {
    case records::CalculationKind::heat:
      return 0;
    case records::CalculationKind::bridge:
      return 1;
    case records::CalculationKind::energy:
      return 3;
    case records::CalculationKind::light:
      return 6;
    case records::CalculationKind::sound:
      return 7;
    case records::CalculationKind::hygro:
      return 2;
  }
  return 0;
}

}  // namespace

// Returns 1 even when the project holds fewer than two variants; the caller has to compare the
// result with the number of cases before indexing.
std::uint64_t compared_variant(const StudyState& s) {
  return s.study.selected == 0 ? 1 : s.study.selected;
}

// The limit is half a unit of the last decimal: with 2 decimals it is 0.005, so 0.004 gets no plus
// sign in front of a rounded zero, while 0.006 does. A negative difference brings its sign from
// format_decimal.
std::string delta_text(std::optional<double> d, int decimals) {
  if (!d) return "–";
  const std::string text = model::format_decimal(*d, decimals);
  return *d > 0.5 * std::pow(10.0, -decimals) ? "+" + text : text;
}

// A page 400 high gives the table 260; from about 448 on the cap of 291 holds and the further
// height goes to the notes.
float review_table_height(float height) {
  return std::min(0.65f * height, 291.f);
}

// A width of 500 gives a margin of 30; from 750 on it stays at 45.
float report_sheet_margin(float width) {
  return std::min(0.06f * width, 45.f);
}

void show_compare_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const bool it = study::italian(s);
  const auto& cases = s.study.project.cases;
  ImDrawList* painter = ImGui::GetWindowDrawList();
  const std::uint64_t w = compared_variant(s);
  // Catches both a project without a second variant and a selected index past the list; the code
  // below indexes cases[w] unchecked.
  if (w >= cases.size()) {
    show_empty_state(min,
                     max,
                     "compare",
                     tr(it, "Varianten", "Varianti"),
                     tr(it,
                        "Eine zweite Variante anlegen, um sie mit A zu vergleichen.",
                        "Creare una seconda variante per confrontarla con A."));
    return;
  }
  // Both lists come from the same function and language and are paired by position, not by name.
  const auto a_rows = report::report_values(s.study, 0, s.study.lang);
  const auto w_rows = report::report_values(s.study, w, s.study.lang);
  const std::string header = zone_name(s) + "   ·   " + tr(it, "Vergleich mit A", "Confronto con A") +
                             "   /   Δ = " + cases[w].name + " − A";
  paint_text_line(painter, min, ImVec2(max.x, min.y + 24), header, nullptr, 13, muted);
  std::vector<TableRow> rows;
  // The shorter list sets the row count, so neither index leaves its list if the two variants
  // yield different numbers of rows.
  for (std::size_t i = 0; i < std::min(a_rows.size(), w_rows.size()); ++i) {
    // Name, unit and the decimals of the difference come from A's row, while each value is
    // formatted with its own row's precision.
    const auto& a = a_rows[i];
    const auto& v = w_rows[i];
    rows.push_back({a.name,
                    a.unit,
                    value_text(a),
                    value_text(v),
                    delta_text(report::row_delta(s.study, w, v, a), int(a.precision))});
  }
  // The shares are fractions of the table's inner width and add up to 1.
  const std::vector<std::pair<std::string, float>> columns{{tr(it, "Kennwert", "Grandezza"), 0.35f},
                                                           {tr(it, "Einheit", "Unità"), 0.16f},
                                                           {"A", 0.16f},
                                                           {cases[w].name, 0.16f},
                                                           {"Δ", 0.17f}};
  // The id is more than a label: data_table right-aligns the titles from the third column on for
  // exactly the string "compare".
  if (auto row = data_table(ImVec2(min.x, min.y + 34), max, "compare", columns, rows, true, std::nullopt)) {
    // Select the compared variant first, so that the topic or the model page opens on it; with A
    // active a click therefore switches to B.
    study::select_variant(s, w);
    // The row index stays below the shorter list's length and so fits a_rows. A figure without a
    // subject has no topic to open and leads to the model page, with an open dialog closed first.
    if (a_rows[*row].subject) {
      study::open_topic(s, *a_rows[*row].subject);
    } else {
      s.dialog.reset();
      study::go_to_page(s, StudyPage::model);
    }
  }
}

namespace {

// Wraps at the right edge of the current window. The text goes out unformatted, so a percent sign
// in a note is printed as it stands.
void show_note_line(const std::string& line) {
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(("· " + line).c_str());
  ImGui::PopTextWrapPos();
}

}  // namespace

// Draws into whatever window is current, starting at its cursor; show_report_page provides a
// scrolling child for it. Without a valid selected variant nothing is drawn.
void show_comparison_values(const StudyState& s, records::Lang lang) {
  if (s.study.selected >= s.study.project.cases.size()) return;
  const bool it = lang == records::Lang::it;
  std::vector<TableRow> rows;
  for (const auto& r : report::report_values(s.study, s.study.selected, lang))
    rows.push_back({r.name, optional_quantity(it, r.value, int(r.precision), r.unit)});
  // The height is computed beforehand so that the table shows its rows in full: 5 rows give 44 +
  // 195 + 8 = 247, of which data_table keeps 49 for heading and lower edge and leaves 198 for the
  // rows.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x, height = 44 + 39 * float(rows.size()) + 8;
  data_table(at,
             ImVec2(at.x + width - 4, at.y + height),
             "preview-values",
             {{tr(it, "Kennwert", "Grandezza"), 0.66f}, {tr(it, "Wert", "Valore"), 0.34f}},
             rows,
             false,
             std::nullopt);
  // The table was placed by absolute coordinates, so the cursor is set 12 below it by hand;
  // otherwise the notes would start wherever the table's child window left it.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height + 12));
  for (const std::string& line : report::compare_variants(s.study, lang)) show_note_line(line);
}

// Uses the study's language, unlike show_comparison_values, which is told the report's.
void show_comparison_notes(const StudyState& s) {
  for (const std::string& line : report::check_note_lines(s.study, s.study.lang)) show_note_line(line);
}

void show_review_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const bool it = study::italian(s);
  // The status rows are built from this list and a click indexes it again, so the two have to
  // agree in order and length.
  const auto methods = study::available_methods(s.study.project);
  const auto rows = report::analysis_status_rows(methods, s.study, it);
  std::size_t current = 0;
  // Counts the methods with a current record for the selected variant. Methods that do not depend
  // on the zone are looked up under zone 0, whatever zone is selected.
  for (records::CalculationKind k : methods)
    if (study::find_current_record(s.study, k, s.study.selected, study::zone_counts(k) ? s.study.zone : 0))
      ++current;
  // Stays 0 when the selected index is past the list; otherwise gaps and questions of the plan are
  // added together.
  std::size_t open = 0;
  if (s.study.selected < s.study.project.cases.size()) {
    const auto& m = s.study.project.cases[s.study.selected].model;
    open = m.gaps.size() + m.questions.size();
  }
  const float top =
      show_key_figure_strip(min,
                            max,
                            {{tr(it, "Aktuelle Läufe", "Calcoli attuali"),
                              std::to_string(current) + " / " + std::to_string(methods.size())},
                             {tr(it, "Offene Planstellen", "Questioni del piano"), std::to_string(open)},
                             {tr(it, "Fachlich freigegeben", "Metodi approvati"),
                              "0 / " + std::to_string(study::check_topic_count)}});
  const float h = review_table_height(max.y - top);
  std::vector<TableRow> table;
  for (const auto& r : rows) table.push_back({r.method, r.status, r.time, r.stamp});
  const std::vector<std::pair<std::string, float>> columns{{tr(it, "Verfahren", "Metodo"), 0.32f},
                                                           {tr(it, "Eingaben", "Dati"), 0.23f},
                                                           {tr(it, "Laufzeit", "Durata"), 0.18f},
                                                           {"SHA-256", 0.27f}};
  const auto clicked =
      data_table(ImVec2(min.x, top), ImVec2(max.x, top + h), "review", columns, table, true, std::nullopt);
  const ImVec2 notes(min.x, top + h + 13);
  // Only a positive height may reach BeginChild, because ImGui reads zero or a negative size as
  // the space remaining in the window.
  if (max.y > notes.y) {
    ImGui::SetCursorScreenPos(notes);
    ImGui::BeginChild("check-content", ImVec2(max.x - min.x, max.y - notes.y), false);
    show_comparison_notes(s);
    ImGui::EndChild();
  }
  // The click is acted on last, so that table and notes are both drawn from the same state before
  // open_topic changes it.
  if (clicked) study::open_topic(s, method_topic(methods[*clicked]));
}

void show_rules_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const bool it = study::italian(s);
  const records::Project& p = s.study.project;
  // Gives the reference below something lasting to bind to when the site's scope has no notes yet.
  static const std::map<std::uint64_t, records::Note> no_notes;
  const auto scope = p.notes.find(rules::scope_key_of_site(p.site));
  const auto& notes = scope == p.notes.end() ? no_notes : scope->second;
  const records::Package& package = rules::rule_package_for_country(p.site.country);
  float top = show_key_figure_strip(
      min,
      max,
      {{tr(it, "Geltungsbereich", "Ambito"), p.site.country + " · " + p.site.city},
       {tr(it, "Stichtag", "Data"), p.site.date},
       {tr(it, "Geprüfte Themen", "Temi verificati"), "0 / " + std::to_string(study::check_topic_count)}});
  std::size_t view = s.rules_view ? 1 : 0;
  show_segment_tabs(
      ImVec2(min.x, top),
      ImVec2(min.x + std::clamp(max.x - min.x, 0.f, 740.f), top + 37),
      "scope-view",
      {tr(it, "Prüfplan", "Piano delle verifiche"), tr(it, "Ländervergleich", "Confronto paesi")},
      view);
  // Stored before the rows are built, so a click on a tab already changes the table in this pass.
  s.rules_view = view == 1;
  top += 50;
  std::vector<TableRow> rows;
  std::vector<std::pair<std::string, float>> columns;
  const char* key = nullptr;
  if (s.rules_view) {
    // The status cells meet the headings DE, AT and IT by position alone, so their order has to
    // match these headings.
    for (const auto& r :
         report::rule_package_rows(report::check_topics(), 0, rules::country_packages(), p.site, notes, it))
      rows.push_back({r.topic, r.status[0], r.status[1], r.status[2]});
    columns = {{tr(it, "Prüfthema", "Tema"), 0.4f}, {"DE", 0.2f}, {"AT", 0.2f}, {"IT", 0.2f}};
    key = "rules";
  } else {
    for (const auto& r : report::rule_topic_rows(report::check_topics(), 0, notes, package, p.site, it))
      rows.push_back({r.topic, r.source, r.status});
    columns = {{tr(it, "Prüfthema", "Tema"), 0.44f},
               {tr(it, "Quelle", "Fonte"), 0.24f},
               {tr(it, "Prüfstand", "Stato"), 0.32f}};
    key = "plan";
  }
  // Both views mark and store the same proof_topic, which works because a row's index is taken as
  // the topic's index in either; switching views keeps the topic. The key differs per view, so
  // ImGui keeps a separate scroll position for each.
  if (auto row = data_table(ImVec2(min.x, top), max, key, columns, rows, true, std::size_t(s.proof_topic)))
    s.proof_topic = *row;
}

void show_report_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const bool it = s.report_lang == records::Lang::it;
  const records::Project& p = s.study.project;
  ImDrawList* painter = ImGui::GetWindowDrawList();
  // On a page 1000 wide the margin is 45 and the text area, after another 26 on both sides, 858.
  const float m = report_sheet_margin(max.x - min.x);
  const ImVec2 sheet_min(min.x + m, min.y + 1), sheet_max(max.x - m, max.y - 1);
  painter->AddRectFilled(sheet_min, sheet_max, IM_COL32_WHITE, 14);
  painter->AddRect(sheet_min, sheet_max, rule, 14, 0, 1);
  const float x0 = sheet_min.x + 26, y0 = sheet_min.y + 22, x1 = sheet_max.x - 26, y1 = sheet_max.y - 22;
  // On a very small page the empty sheet stays and the text is left out, as its rectangle would be
  // inverted.
  if (x1 <= x0 || y1 <= y0) return;
  paint_brand_word(painter, ImVec2(x0, y0), 24.4f, s.sign_texture);
  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  const char* word = tr(it, "ARBEITSBERICHT", "RELAZIONE DI LAVORO");
  // The word is measured in the font and size it is drawn with, so that it ends exactly at x1.
  const float ww = semi->CalcTextSizeA(11, FLT_MAX, 0, word).x;
  painter->AddText(semi, 11, ImVec2(x1 - ww, y0 + 13 - 5.5f), accent, word);
  painter->AddLine(ImVec2(x0, y0 + 41), ImVec2(x1, y0 + 41), rule, 1);
  paint_text_line(painter, ImVec2(x0, y0 + 56), ImVec2(x1, y0 + 87), p.name, title_font(), 23, ink);
  const std::string variant =
      s.study.selected < p.cases.size() ? p.cases[s.study.selected].name : std::string();
  paint_text_line(
      painter,
      ImVec2(x0, y0 + 90),
      ImVec2(x1, y0 + 112),
      p.site.country + " · " + p.site.city + " · " + p.site.date + " · " + p.sheet + " · " + variant,
      nullptr,
      13,
      muted);
  paint_text_line(
      painter,
      ImVec2(x0, y0 + 121),
      ImVec2(x1, y0 + 143),
      tr(it, "Entwicklungsstand · kein formeller Nachweis", "In sviluppo · non è una verifica formale"),
      semi,
      13,
      warning_text);
  // The preview needs room below the 161 taken by the sheet's head, which also keeps the child's
  // height positive. A page 600 high has 554 inside the sheet and leaves 393 for it.
  if (y1 <= y0 + 161 || s.study.selected >= p.cases.size()) return;
  ImGui::SetCursorScreenPos(ImVec2(x0, y0 + 161));
  // The child clips the values and notes to the sheet and scrolls them when they are longer.
  ImGui::BeginChild("preview", ImVec2(x1 - x0, y1 - (y0 + 161)), false);
  show_comparison_values(s, s.report_lang);
  ImGui::EndChild();
}

}  // namespace studie::ui

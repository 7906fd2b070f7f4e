/*
 * Draws the survey reference dialog as an ImGui modal, called once per frame, with its input kept
 * in a SurveyDialogState that the caller owns. show_survey_window opens the modal and hands
 * callbacks for header, review page, editing area and buttons to the layout code. The editing area
 * shows the page of the chosen tab, and the pages write into the state's system, point text or
 * converter point. The footer merely raises flags; adopting and closing are carried out after the
 * popup has ended. The pages get no access to the editor, so their edits reach the project through
 * adoption.
 */
#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/window.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/vermessung/fit.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/messrahmen/rahmen.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/coordinate_grid.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"

namespace ortval::vermessung {
namespace {

namespace pieces = stuecke;
constexpr ImU32 kHairline = look::col32(look::border_grey), kPanel = look::col32(look::pale_grey_blue),
                kNote = look::col32(look::muted), kInkCol = look::col32(look::text_navy),
                kTealCol = look::col32(look::teal);
// The index of a label is the numeric value of its SurveyTab, because survey_tab_row compares and
// casts by index. Reordering one without the other would open the wrong page.
constexpr const char* kTabs[4] = {"Bezug", "Punktliste", "Abweichungen", "Umrechnen"};

// Works on the item submitted last, so it has to follow that item directly. Disabled items count
// as hovered too, and the text goes through %s so that a percent sign in it is printed as written.
void tooltip(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// Edits a value without limits, as the range runs from minus to plus infinity. The unit is joined
// to the shown text and doesn't enter the number.
bool decimal_drag_value(const char* id, double& value, int decimals, double step, const char* unit) {
  const double inf = std::numeric_limits<double>::infinity();
  return plattform::gui::decimal_drag_field(id,
                                            value,
                                            -inf,
                                            inf,
                                            step,
                                            format_survey_decimal(value, decimals) + unit,
                                            150,
                                            ImGui::GetFrameHeight(),
                                            false,
                                            decimals);
}

// Draws one needle from the centre c with its angle counted clockwise from straight up. The letter
// sits k beyond the tip along the needle and side across it, where a positive side is the
// clockwise one.
void draw_compass_needle(ImDrawList* dl, ImVec2 c, float a_deg, float length, ImU32 colour, float side,
                         float k, const char* letter) {
  const float a = a_deg * std::numbers::pi_v<float> / 180;
  // Screen y grows downwards, hence the minus on the cosine. At 0° u is (0, -1), up; at 90° u is
  // (1, 0), right, and n is (0, 1), down.
  const ImVec2 u(std::sin(a), -std::cos(a)), n(std::cos(a), std::sin(a));
  const ImVec2 tip(c.x + length * u.x, c.y + length * u.y);
  dl->AddLine(c, tip, colour, 1.9f);
  dl->AddTriangleFilled(tip,
                        ImVec2(tip.x - 9 * u.x + 3.4f * n.x, tip.y - 9 * u.y + 3.4f * n.y),
                        ImVec2(tip.x - 9 * u.x - 3.4f * n.x, tip.y - 9 * u.y - 3.4f * n.y),
                        colour);
  const ImVec2 at(tip.x + k * u.x + side * n.x, tip.y + k * u.y + side * n.y);
  ImFont* semi = plattform::gui::fonts().semi;
  ImFont* font = semi ? semi : ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(12, FLT_MAX, 0, letter);
  dl->AddText(font, 12, ImVec2(at.x - size.x / 2, at.y - size.y / 2), colour, letter);
}

// Edits the system in place and sorts the edits into two kinds. A changed transformation makes the
// source manual and clears the status, as it is no longer the result of a calculation. A text edit
// matters to the source just while the example is loaded, which it ends.
void edit_survey_system(SurveyDialogState& s) {
  System& sys = s.system;
  bool transform = false, texts = false;
  pieces::heading("Landeskoordinaten in Metern", 16);
  // Each field as wide as the column.
  const auto text_row = [](const char* caption, std::string& text, std::size_t limit, const char* hint) {
    return eingabezeilen::labelled_text_field(caption, text, hint, ImGui::GetContentRegionAvail().x, limit);
  };
  // The |= evaluates its right side even when texts is already true. With a short-circuiting ||
  // the later fields would vanish for the frame in which an earlier one changed.
  texts |= text_row("Projiziertes Koordinatensystem", sys.crs, 96, "Kennung aus dem Vermessungsplan");
  texts |= text_row("Höhenbezug", sys.height, 96, "Höhensystem und Bezug");
  texts |= text_row("Quelle und Stand", sys.evidence, 180, "Messprotokoll, Stand und Bezugspunkt");
  ImGui::Dummy(ImVec2(0, 6));
  pieces::heading("Derselbe Punkt in beiden Systemen", 14);
  // Cells 12 apart across and 6 down.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6, 3));
  if (ImGui::BeginTable("##punkt", 4, ImGuiTableFlags_SizingFixedFit)) {
    raumansicht::show_coordinate_pair_grid(
        sys.placement.local, sys.placement.grid, transform, [](const char* id, double& value) {
          return decimal_drag_value(id, value, 4, 0.01, "");
        });
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0, 6));
  pieces::coloured_text("X-Achse ab Gitterost gegen Uhrzeigersinn", 12, pieces::kSecondary);
  ImGui::SameLine();
  transform |= decimal_drag_value("##winkel", sys.placement.angle, 6, 0.01, "°");
  pieces::coloured_text("Horizontaler Faktor · lokal ins Gitter", 12, pieces::kSecondary);
  ImGui::SameLine();
  transform |= decimal_drag_value("##faktor", sys.placement.scale, 9, 0.000001, "");
  // The checkbox works on a copy of whether a value exists, and the optional follows on a click.
  // Unticking drops the entered angle, so ticking again starts at 0, which means a known
  // convergence of zero and not an unknown one.
  bool north = sys.convergence.has_value();
  if (look::checkbox("Geografische Nordrichtung bekannt", &north)) {
    if (north)
      sys.convergence = 0.0;
    else
      sys.convergence.reset();
  }
  if (sys.convergence) {
    pieces::coloured_text("Ab Gitternord im Uhrzeigersinn", 12, pieces::kSecondary);
    ImGui::SameLine();
    decimal_drag_value("##nord", *sys.convergence, 6, 0.01, "°");
  }
  if (transform) {
    sys.source = SystemSource::manual;
    set_survey_status(s, {}, false);
  }
  if (texts && s.example) {
    sys.source = SystemSource::manual;
    s.example = false;
  } else if (!transform && sys.source == SystemSource::ties) {
    pieces::add_hint_text(
        "Stand aus Passpunkten. Die Bearbeitung der Transformation wechselt auf manuelle Eingabe.");
  }
  ImGui::Dummy(ImVec2(0, 6));
  pieces::add_hint_text("Geografische Länge und Breite werden hier nicht umgerechnet.");
}

void show_reference_preview(const SurveyDialogState& s) {
  const System& sys = s.system;
  const float width = ImGui::GetContentRegionAvail().x, height = 174;
  const ImVec2 lo = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(lo, ImVec2(lo.x + width, lo.y + height), kPanel, 8);
  const ImVec2 c(lo.x + width / 2, lo.y + height / 2);
  const float r = 0.36f * std::min(width, height);
  dl->AddCircle(c, r, kHairline, 0, 1);
  for (int t = 0; t < 36; ++t) {
    const float a = t * 10 * std::numbers::pi_v<float> / 180;
    const ImVec2 u(std::sin(a), -std::cos(a));
    dl->AddLine(ImVec2(c.x + (r - 5) * u.x, c.y + (r - 5) * u.y),
                ImVec2(c.x + r * u.x, c.y + r * u.y),
                kHairline,
                t % 9 == 0 ? 2.f : 1.f);
  }
  draw_compass_needle(dl, c, 0, r, kNote, 0, 11, "P");
  // The X axis is turned counter-clockwise from grid east by the angle, so seen from the project,
  // grid north lies clockwise from project north by that same angle. With 30° the G needle points
  // to where a clock shows one.
  draw_compass_needle(dl, c, float(sys.placement.angle), 0.84f * r, kInkCol, -12, 1, "G");
  // Convergence counts clockwise from grid north, so the two angles add up: 30° and 2° put N at
  // 32°. Unknown convergence gives no needle.
  if (sys.convergence)
    draw_compass_needle(
        dl, c, float(sys.placement.angle + *sys.convergence), 0.59f * r, kTealCol, 12, 1, "N");
  dl->AddCircleFilled(c, 3, kInkCol);
  ImGui::Dummy(ImVec2(width, height));
  pieces::coloured_text("P  Projekt", 12, pieces::kSecondary);
  ImGui::SameLine();
  pieces::coloured_text("G  Gitter", 12, pieces::kInk);
  ImGui::SameLine();
  pieces::coloured_text(sys.convergence ? "N  Geografisch" : "N  Unbekannt", 12, pieces::kAccent);
  ImGui::Dummy(ImVec2(0, 6));
  pieces::heading("Lokaler Nullpunkt → E / N / H", 14);
  const Triple origin = grid_from_local(sys.placement, {0, 0, 0});
  pieces::coloured_text(format_survey_decimal(origin[0], 3) + "   /   " +
                            format_survey_decimal(origin[1], 3) + "   /   " +
                            format_survey_decimal(origin[2], 3),
                        12,
                        pieces::kSecondary);
  if (sys.convergence) {
    const double sum = (sys.placement.angle + *sys.convergence) * std::numbers::pi / 180;
    // Sine and cosine followed by atan2 bring the sum into the range from -180 to 180°. An angle
    // of 170° with a convergence of 20° gives 190° and is shown as -170°.
    const double folded = std::atan2(std::sin(sum), std::cos(sum)) * 180 / std::numbers::pi;
    pieces::coloured_text("Geografisch Nord · " + format_survey_decimal(folded, 5) + "° ab Projektnord",
                          12,
                          pieces::kSecondary);
  }
  ImGui::Dummy(ImVec2(0, 5));
  draw_control_summary(sys);
  if (sys.source == SystemSource::example)
    pieces::coloured_text("Synthetisches Beispiel", 12, pieces::kAccent);
}

void show_review_page(const SurveyDialogState& s) {
  if (s.removal) {
    pieces::heading("Vermessungsbezug aus dem Projekt entfernen", 17, pieces::kWarning);
    if (s.opening_system)
      pieces::coloured_text(s.opening_system->crs + " · " + s.opening_system->height + " · " +
                                std::to_string(s.opening_system->pairs.size()) + " Pass- und Kontrollpunkte",
                            13,
                            pieces::kInk);
    pieces::add_hint_text(
        "Die lokalen Koordinaten bleiben erhalten. Künftige Ausgaben enthalten keinen Vermessungsbezug mehr. "
        "Die "
        "Originaldateien bleiben bestehen.");
    return;
  }
  pieces::heading("Projektbezug prüfen", 17);
  pieces::add_hint_text(
      "Nullpunkt in der Reihenfolge Ost, Nord und Höhe in Metern. Lokale Geometrie, Maße und Höhen ändern "
      "sich "
      "nicht.");
  // The order has to match the nine texts of survey_summary_texts, as the loop below pairs
  // caption, old and new value by index.
  static constexpr const char* rows[9] = {"System",
                                          "Höhenbezug",
                                          "Nullpunkt E",
                                          "Nullpunkt N",
                                          "Nullpunkt H",
                                          "X ab Ost",
                                          "Faktor XY",
                                          "Nordabweichung",
                                          "Vermessung"};
  const auto now = survey_summary_texts(s.system);
  // Stays empty without an opening system; the middle column then shows a dash and the new values
  // appear in accent colour, as nothing counts as unchanged.
  std::optional<std::array<std::string, 9>> before;
  if (s.opening_system) before = survey_summary_texts(*s.opening_system);
  const float free_width = ImGui::GetContentRegionAvail().x;
  const std::array<float, 3> widths = teile::survey_change_cell_widths(free_width);
  teile::show_survey_change_header(free_width);
  // The rows' columns stand under the header's cells.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0, ImGui::GetStyle().CellPadding.y));
  if (ImGui::BeginTable("##vergleich", 3, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("##a", ImGuiTableColumnFlags_WidthFixed, widths[0]);
    ImGui::TableSetupColumn("##b", ImGuiTableColumnFlags_WidthFixed, widths[1]);
    ImGui::TableSetupColumn("##c", ImGuiTableColumnFlags_WidthFixed, widths[2]);
    for (int i = 0; i < 9; ++i) {
      ImGui::TableNextRow(ImGuiTableRowFlags_None, 20);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(rows[i]);
      ImGui::TableNextColumn();
      pieces::coloured_text(before ? (*before)[i] : "–", 12, pieces::kSecondary);
      ImGui::TableNextColumn();
      // Compares the formatted texts, so a difference too small to show in the chosen decimals
      // counts as unchanged.
      const bool same = before && (*before)[i] == now[i];
      pieces::heading(now[i], 13, same ? pieces::kInk : pieces::kAccent);
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0, 6));
  pieces::coloured_text("Quelle   " + s.system.evidence, 12, pieces::kSecondary);
  draw_control_summary(s.system);
  if (s.system.source == SystemSource::example)
    pieces::coloured_text("Synthetisches Beispiel für eine Übung.", 12, pieces::kAccent);
}

// Checks that there are files to write before the folder dialog opens, so the user isn't asked for
// a target in vain.
void save_report(SurveyDialogState& s, const SurveyWindowHost& host) {
  if (!survey_report_files(s) || !host.choose_report_folder) return;
  if (auto folder = host.choose_report_folder()) save_survey_report(s, *folder);
}

// "Bericht sichern …": the report files into a folder the user chooses.
void survey_report_row(SurveyDialogState& s, const SurveyWindowHost& host) {
  if (pieces::plain_choice_button("Bericht sichern …")) save_report(s, host);
}

// "Zurück", the close button and "Bezug prüfen" or the step button; the piece works on the window's state.
void show_survey_footer(SurveyDialogState& s, bool& close, bool& adopt) {
  // The dialog piece is a separate object: it is lent from the state, drawn, and handed back. The
  // callbacks in between work on the state itself, and without the return what the piece changed
  // in d would be lost.
  pieces::SurveyDialog d = lend_survey_dialog(s);
  pieces::survey_dialog_footer(
      d,
      close,
      adopt,
      [&](const std::string& typed) { return read_typed_point_list(s, typed); },
      [&] { return normalize_survey_system(s.system); });
  return_survey_dialog(s, std::move(d));
}

}  // namespace

// Builds the files anew, publishes them as one package in the folder and puts either the error or
// the published name into the status line. Without files it leaves the folder untouched.
void save_survey_report(SurveyDialogState& s, const std::string& folder) {
  auto files = survey_report_files(s);
  if (!files) return;
  std::vector<studio::paket::PackageFile> package;
  for (ReportFile& f : *files) package.push_back({f.name, std::move(f.text)});
  auto published = studio::paket::publish_file_package(folder, "Vermessung", package);
  if (!published) return set_survey_status(s, published.error().text, true);
  set_survey_status(s, "Vermessung lokal gespeichert · " + *published, false);
}

// Sums up tie and control points separately, because control points stay out of the calculation
// and so test it independently. Missing tie points leave their block out, while missing control
// points draw a warning.
void draw_control_summary(const System& system) {
  for (PairRole role : {PairRole::tie, PairRole::control}) {
    const RoleStats stats = role_residual_stats(system, role);
    if (stats.count > 0) {
      pieces::heading(std::string(role == PairRole::tie ? "Passpunkte" : "Kontrollpunkte") + " · " +
                          std::to_string(stats.count),
                      14);
      pieces::coloured_text("Maximum   Lage " + format_survey_decimal(stats.max_horizontal_mm, 1) +
                                " mm   /   Höhe " + format_survey_decimal(stats.max_height_mm, 1) + " mm",
                            12,
                            pieces::kSecondary);
    } else if (role == PairRole::control) {
      pieces::heading("Kein unabhängiger Kontrollpunkt", 13, pieces::kWarning);
    }
  }
  // The tolerance takes a factor of 1 with rounding noise as 1. At 0.9996 the deviation of 0.0004
  // is far above 1e-12, and the other text appears.
  if (std::abs(system.placement.scale - 1) <= 1e-12)
    pieces::add_hint_text("IFC4 · Kartenbezug in Metern mit IfcMapConversion.");
  else
    pieces::coloured_text(
        "IFC4 bleibt lokal. Faktor nur für X/Y. Der Bezug steht in den Projekteigenschaften und im "
        "Vermessungsbericht.",
        12,
        pieces::kWarning);
}

// The narrow "Bezug" page: the fields over the preview. From 915 points the window's layout puts them side
// by side.
void show_reference_page(SurveyDialogState& s) {
  edit_survey_system(s);
  ImGui::Dummy(ImVec2(0, 6));
  show_reference_preview(s);
}

// The file button is drawn even without a callback and then does nothing; an empty answer from the
// file dialog leaves the list unchanged. The text is parsed anew whenever the page is drawn, so
// the error under the field fits what is typed.
void show_point_list_page(SurveyDialogState& s, const SurveyWindowHost& host) {
  if (pieces::plain_choice_button("CSV einlesen …") && host.choose_point_list)
    if (auto path = host.choose_point_list()) read_point_list_file(s, *path);
  ImGui::SameLine();
  if (pieces::plain_choice_button("Bezug berechnen")) compute_survey_reference(s);
  ImGui::SameLine();
  if (pieces::plain_choice_button("Mit aktuellem Bezug prüfen")) check_with_current_reference(s);
  pieces::add_hint_text(
      "Eine Zeile pro Punkt. Die Rolle ist Pass oder Kontrolle. Für die Berechnung mindestens zwei "
      "Passpunkte "
      "verwenden.");
  pieces::heading("Punkt;Rolle;X_m;Y_m;Z_m;Ost_m;Nord_m;Hoehe_m", 13, pieces::kAccent);
  // The text grows as the user types; past 1,048,576 characters it is cut back.
  const bool edited = ImGui::InputTextMultiline(
      "##punktliste",
      s.point_text.data(),
      s.point_text.capacity() + 1,
      ImVec2(-1, ImGui::GetTextLineHeight() * 9 + 8),
      ImGuiInputTextFlags_CallbackResize,
      [](ImGuiInputTextCallbackData* data) {
        // ImGui asks here for room when the text outgrows the buffer. resize may move the string's
        // storage, so Buf must be pointed at the new address, or ImGui would go on writing to the
        // old one. BufTextLen leaves out the terminating zero, which std::string keeps itself.
        if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
          auto* text = static_cast<std::string*>(data->UserData);
          text->resize(static_cast<std::size_t>(data->BufTextLen));
          data->Buf = text->data();
        }
        return 0;
      },
      &s.point_text);
  // The limit counts code points and not bytes, so an ö of two bytes counts once and the cut can't
  // split a character's UTF-8 bytes.
  if (edited && grundlage::text::code_points(s.point_text) > 1'048'576)
    s.point_text = std::string(grundlage::text::prefix_code_points(s.point_text, 1'048'576));
  if (s.point_text.empty()) pieces::add_hint_text("P1;Pass;0;0;0;670000;5160000;262");
  if (auto parsed = read_point_list_csv(s.point_text); !parsed)
    pieces::coloured_text(parsed.error().text, 12, pieces::kWarning);
}

void show_residual_page(SurveyDialogState& s) {
  pieces::heading("Berechnet abzüglich beobachtet · mm", 15);
  pieces::add_hint_text(
      "Die Kontrollpunkte sind von der Berechnung des Bezugs ausgeschlossen. Die zulässigen Abweichungen "
      "legt die "
      "Vermessungsaufgabe fest.");
  if (s.system.pairs.empty()) {
    ImGui::TextUnformatted("Keine Vergleichspunkte. Unter „Punktliste“ eintragen.");
    return;
  }
  // Taken once before the pager buttons. A click changes the state, while the rows below still use
  // this copy, so the new page shows in the next frame.
  const ResidualPage page = residual_page(s);
  if (page.count > residual_page_rows) {
    ImGui::BeginDisabled(page.start == 0);
    if (pieces::plain_choice_button("Zurück")) residual_page_back(s);
    ImGui::EndDisabled();
    ImGui::SameLine();
    pieces::coloured_text(residual_pager_text(page), 12, pieces::kSecondary);
    ImGui::SameLine();
    ImGui::BeginDisabled(page.start + residual_page_rows >= page.count);
    if (pieces::plain_choice_button("Weiter")) residual_page_next(s);
    ImGui::EndDisabled();
  }
  // Cells 12 apart across and 6 down, each column at least 68 wide.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6, 3));
  // The 60 below the table is kept for the summary; the height then stays between 120 and 300 and
  // longer pages scroll. With 500 available the table takes 300, with 250 it takes 190.
  if (ImGui::BeginTable("Messpunktabweichungen",
                        6,
                        ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit,
                        ImVec2(0, std::clamp(ImGui::GetContentRegionAvail().y - 60, 120.f, 300.f)))) {
    for (const char* head : {"Punkt", "Rolle", "Δ Ost", "Δ Nord", "Lage", "Δ Höhe"}) {
      ImGui::TableNextColumn();
      pieces::heading(head, 13);
      ImGui::SameLine(0, 0);
      // Fills the heading up to 68, so a heading 40 wide gets 28 more. The width is read before
      // Dummy becomes the last item.
      ImGui::Dummy(ImVec2(std::max(0.0f, 68 - ImGui::GetItemRectSize().x), 0));
    }
    for (std::size_t i = page.start; i < page.end; ++i) {
      const Pair& pair = s.system.pairs[i];
      const Triple r = pair_residual_mm(s.system.placement, pair);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(pair.name.c_str());
      ImGui::TableNextColumn();
      if (pair.role == PairRole::tie)
        pieces::coloured_text("Pass", 12, pieces::kSecondary);
      else
        pieces::coloured_text("Kontrolle", 12, pieces::kAccent);
      // East and north differences, their length in the plane, then height, in the order of the
      // headings. With 3 and 4 mm the third of these columns shows 5 mm.
      for (double v : {r[0], r[1], std::hypot(r[0], r[1]), r[2]}) {
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(format_survey_decimal(v, 2).c_str());
      }
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0, 6));
  draw_control_summary(s.system);
}

void show_converter_page(SurveyDialogState& s) {
  pieces::heading("Punkt in das andere System übertragen", 16);
  if (look::selectable("Lokal → Gitter", !s.grid_to_local, 0, ImGui::CalcTextSize("Lokal → Gitter")))
    set_converter_direction(s, false);
  ImGui::SameLine();
  if (look::selectable("Gitter → Lokal", s.grid_to_local, 0, ImGui::CalcTextSize("Gitter → Lokal")))
    set_converter_direction(s, true);
  const char* local[3] = {"X rechts", "Y unten", "Z oben"};
  const char* grid[3] = {"Ost", "Nord", "Höhe"};
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(9, 3));  // 18 across, 6 down
  const bool grid_open = ImGui::BeginTable("Koordinatenrechner", 2, ImGuiTableFlags_SizingFixedFit);
  ImGui::PopStyleVar();
  if (grid_open) {
    for (int i = 0; i < 3; ++i) {
      ImGui::TableNextColumn();
      pieces::coloured_text(s.grid_to_local ? grid[i] : local[i], 12, pieces::kSecondary);
      ImGui::TableNextColumn();
      // The three fields share one label; the row index makes their IDs differ.
      ImGui::PushID(i);
      decimal_drag_value("##punkt", s.converter_point[i], 5, 0.001, " m");
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  // Worked out after the fields, so the result fits this frame's input. Without a result the page
  // ends at the warning and offers nothing to copy.
  const auto out = converter_result(s);
  if (!out) {
    pieces::coloured_text("Bezug und Punkt prüfen.", 12, pieces::kWarning);
    return;
  }
  ImGui::Dummy(ImVec2(0, 10));
  pieces::heading("Ergebnis in Metern", 15);
  for (int i = 0; i < 3; ++i)
    pieces::heading(
        std::string(s.grid_to_local ? local[i] : grid[i]) + "   " + format_survey_decimal((*out)[i], 5),
        15,
        pieces::kAccent);
  if (pieces::plain_choice_button("Ergebnis kopieren"))
    ImGui::SetClipboardText(format_grid_triple(*out).c_str());
  pieces::add_hint_text("Dieser Rechner verändert weder den Plan noch die Vermessung.");
}

void survey_check_list(const SurveyDialogState& s, float height) {
  rahmen::survey_review_pane(height, [&] { show_review_page(s); });
}

// "Bezug", "Punktliste", "Abweichungen", "Umrechnen" and the button "Beispiel".
void survey_tab_row(SurveyDialogState& s) {
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);  // the labels are 13-point text
  std::optional<SurveyTab> chosen;
  for (int t = 0; t < 4; ++t) {
    if (t) ImGui::SameLine();
    if (look::selectable(kTabs[t], int(s.tab) == t, 0, ImGui::CalcTextSize(kTabs[t]))) chosen = SurveyTab(t);
  }
  ImGui::SetWindowFontScale(1);
  if (chosen) choose_survey_tab(s, *chosen);
  ImGui::SameLine(0, 24);
  if (pieces::plain_choice_button("Beispiel")) load_survey_example(s);
  tooltip("Ersetzt die noch nicht übernommenen Eingaben durch eine synthetische Vermessung.");
}

void survey_editing_area(SurveyDialogState& s, const SurveyWindowHost& host, float width, float height) {
  // The tab row and its separator stand within the area's height; the panes take the rest. The head's height
  // is the one the last frame measured at the top of the first pane; before that, the 34-point button row,
  // the separator with its 6 points on each side and the rows' spacing.
  ImGuiStorage* memory = ImGui::GetStateStorage();
  // ImGui's storage keeps the measured height between frames under this ID. With an ItemSpacing.y
  // of 4 the first frame assumes 34 + 13 + 20 = 67.
  const ImGuiID head_key = ImGui::GetID("##kopfhoehe");
  const float top = ImGui::GetCursorScreenPos().y;
  const float head = memory->GetFloat(head_key, 34 + 13 + 5 * ImGui::GetStyle().ItemSpacing.y);
  // Has to be called first thing inside a pane, where GetWindowPos is that pane's corner; its
  // distance from top is the head's height.
  const auto note_head = [&] { memory->SetFloat(head_key, ImGui::GetWindowPos().y - top); };
  rahmen::SurveyWindowParts parts;
  parts.tab_row = [&] { survey_tab_row(s); };
  parts.reference_fields = [&] {
    note_head();
    edit_survey_system(s);
  };
  parts.origin_fields = [&] { show_reference_preview(s); };
  // Measures here as well as in reference_fields, because either of the two can be the first pane,
  // depending on tab and width.
  parts.main_content = [&] {
    note_head();
    switch (s.tab) {
      case SurveyTab::reference:
        show_reference_page(s);
        break;
      case SurveyTab::points:
        show_point_list_page(s, host);
        break;
      case SurveyTab::residuals:
        show_residual_page(s);
        break;
      case SurveyTab::convert:
        show_converter_page(s);
        break;
    }
  };
  // At least 120 stay for the panes, even where the head leaves less: 150 minus 67 gives 83, which
  // is raised to 120.
  rahmen::survey_window_layout(
      static_cast<std::uint8_t>(s.tab), width, std::max(120.0f, height - head), parts);
}

// Draws the dialog and returns what became of it. Order matters at the end: adoption goes before
// closing, and the footer's close goes before a click outside or Escape, which
// dismiss_survey_window may turn down.
SurveyExit show_survey_window(SurveyDialogState& s, app::EditorState& editor, const SurveyWindowHost& host) {
  if (!s.open) return SurveyExit::closed;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const messrahmen::ContentSize size = messrahmen::survey_content_size(display.x, display.y);
  const ImVec2 pad = ImGui::GetStyle().WindowPadding;
  // Equal minimum and maximum fix the width, while the height may grow with the content from
  // min_height on.
  ImGui::SetNextWindowSizeConstraints(ImVec2(size.width + 2 * pad.x, size.min_height),
                                      ImVec2(size.width + 2 * pad.x, FLT_MAX));
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, look::col32(look::black, 100));
  // ImGui finds a popup by the ID made from its name, so opening and beginning have to use the
  // same string.
  constexpr const char* kName = "Georeferenzierung";
  rahmen::open_modal_in_turn(kName);
  bool close = false, adopt = false, dismissed = false;
  if (ImGui::BeginPopupModal(kName,
                             nullptr,
                             ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_AlwaysAutoResize)) {
    messrahmen::SurveyBlocks blocks;
    blocks.header_row = [&] {
      pieces::survey_dialog_heading([&] {
        if (s.check_page) {
          pieces::coloured_text("Grundstück   /   Höhen und Orientierung", 12, pieces::kSecondary);
          return;
        }
        survey_report_row(s, host);
        if (s.opening_system) {
          ImGui::SameLine();
          // Its own ID: the step button of the same frame reads "Bezug entfernen" too, and would take the
          // same keyboard activation and remove the reference unreviewed.
          if (pieces::plain_choice_button("Bezug entfernen##kopf")) begin_survey_removal(s);
        }
      });
    };
    blocks.check_list = [&](float, float height) { survey_check_list(s, height); };
    blocks.editing_area = [&](float width, float height) { survey_editing_area(s, host, width, height); };
    blocks.button_row = [&] { show_survey_footer(s, close, adopt); };
    // A header click that opens the removal's check page shows it from the next frame on.
    // The middle gives way where the whole window would reach past the program window.
    rahmen::fitted_sized_content("vermessung-inhalt", size.height, 178, 120, [&](float height) {
      // The minimum height shrinks by what the content lost: if 600 is fitted to 500 and the
      // minimum was 700, the new one is 600.
      const messrahmen::ContentSize fitted{size.width, height, size.min_height - (size.height - height)};
      messrahmen::survey_window_content(fitted, s.check_page, s.status, s.status_is_error, blocks);
    });
    // Without the focus on this window or its children, Escape and clicks beside it are left
    // alone. The false turns key repeat off, so holding Escape counts once.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) {
      const bool outside = rahmen::clicked_beside_window();
      dismissed = outside || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    }
    ImGui::EndPopup();
  }
  ImGui::PopStyleColor();
  if (adopt) {
    const bool removal = s.removal;
    // next is a copy and stays empty for a removal. If adoption fails, s.system is still intact,
    // the error goes to the status line and the window stays open for another attempt.
    std::optional<System> next;
    if (!removal) next = s.system;
    if (auto ok = adopt_survey_system(editor, s.opening_system, std::move(next)); !ok) {
      set_survey_status(s, ok.error().text, true);
      return SurveyExit::open;
    }
    app::show_status_notice(
        editor, removal ? "Vermessungsbezug entfernt." : "Vermessungsbezug übernommen.", 0);
    s.open = false;
    return SurveyExit::adopted;
  }
  if (dismissed && !close) close = dismiss_survey_window(s);
  if (close) {
    s.open = false;
    return SurveyExit::closed;
  }
  return SurveyExit::open;
}

}  // namespace ortval::vermessung

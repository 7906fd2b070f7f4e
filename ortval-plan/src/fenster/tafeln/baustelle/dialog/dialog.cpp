/*
 * Draws the site workspace, the list of object identifiers and the window of a running background
 * job with ImGui, anew in each frame. The site panel puts tabs above two columns: the left shows
 * the issue or the journal, the right the package, the chosen reply or instructions. Both columns
 * read the same SiteDialogState, so a click in one decides what the other shows. Clicks change the
 * selection or set a request flag there; the model is passed as const and is not changed by the
 * drawing.
 */
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/laserscan/identity_order.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/entries.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/journal_identity.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"

namespace ortval::baustelle {
namespace {

const ImVec4 hint_colour = look::vec4(look::muted);
const ImVec4 warning_colour = look::vec4(look::warning_red);

void heading(std::string text, float size) {
  look::show_rich_text(look::semibold_ink_text(std::move(text), size));
}
// Wrapped at the column's edge: the hints are sentences longer than the narrow column.
void hint(std::string_view text) {
  ImGui::PushTextWrapPos(0);
  // The text is passed with its length as an argument, not as the format: a string_view need not
  // end in a zero, and a percent sign in project text must not be read as a format.
  ImGui::TextColored(hint_colour, "%.*s", int(text.size()), text.data());
  ImGui::PopTextWrapPos();
}
void line(std::string_view text) {
  ImGui::TextWrapped("%.*s", int(text.size()), text.data());
}

std::string two_digits(std::uint64_t n) {
  char buffer[24];
  // Pads and does not cut: 7 gives "07", 123 gives "123". The buffer has room for the 20 digits of
  // the largest 64-bit number.
  std::snprintf(buffer, sizeof buffer, "%02llu", static_cast<unsigned long long>(n));
  return buffer;
}

std::string_view category_word(baustelle::Category c) {
  switch (c) {
    case baustelle::Category::diary:
      return "Bautagebuch";
    case baustelle::Category::minutes:
      return "Protokoll";
    default:
      return "Mangel";
  }
}

std::string first16(std::string_view digest) {
  // A digest shorter than 16 characters is taken whole, as substr stops at the end; the ellipsis
  // is added in either case.
  return std::string(digest.substr(0, 16)) + "…";
}

void digest_row(std::string_view label, const std::string& digest) {
  const std::string text = std::string(label) + "    " + first16(digest);
  // The row shows the shortened digest, but a click copies the full one, which is what a
  // comparison needs.
  if (look::selectable(text.c_str())) ImGui::SetClipboardText(digest.c_str());
}

// The delivered package a reply answers.
const Index* delivery_of(const Reply& reply, const projekt::Book& model) {
  // Matched by manifest digest, not by issue number. The pointer leads into model.field.deliveries
  // and holds as long as that list is unchanged, so it is fetched anew in each frame. Without a
  // match the result is null, and callers have to test it.
  for (const Index& d : model.field.deliveries)
    if (d.manifest == reply.manifest) return &d;
  return nullptr;
}

}  // namespace

std::string package_file_row(std::string_view name, std::uint64_t bytes) {
  // Rounded up to whole KiB: 1 byte and 1024 bytes both show 1, 1025 bytes show 2, and an empty
  // file shows 0.
  return std::string(name) + "    ·    " + std::to_string((bytes + 1023) / 1024) + " KiB";
}

void show_package_file_rows(const std::vector<baustelle::PackageFile>& files) {
  for (const baustelle::PackageFile& f : files)
    stuecke::coloured_text(package_file_row(f.name, f.bytes.size()), 12, stuecke::kSecondary);
}

// One line, never wrapped: it stands right-aligned at the end of the tab row.
void show_site_locality_note(std::string_view locality) {
  const std::string note = std::string(locality) + "    ·    lokal";
  rahmen::one_line_text(note, 12, rahmen::kSlate, rahmen::text_width(note, 12));
}

// The position of a caption is its tab number, because the panel stores the clicked index in
// state.tab. A new order here would need the tab constants changed along with it.
std::vector<std::string> site_tab_captions(const SiteDialogState& state, std::size_t recorded) {
  return {"Übergabepaket",
          state.incoming ? "Eingang  ·  1" : "Eingang",
          "Journal  ·  " + std::to_string(recorded)};
}

std::string journal_entry_text(const Reply& r) {
  return std::string(category_word(r.category)) + " · " + r.page + " / " + r.index + "   ·   " + r.date +
         "\n" + r.title;
}

std::string reply_issue_text(std::uint64_t number, std::string_view page, std::string_view index) {
  return "Ausgabe " + two_digits(number) + "  ·  " + std::string(page) + "  ·  Index " + std::string(index);
}

// Without a status the reply fits the present planning and one line is enough. With one, the text
// sets the reply's issue against the current one, for example "Ausgabe 02" with index a against
// "Ausgabe 05" with index b for the same sheet.
std::string reply_status_text(const Reply& reply, const std::optional<std::string>& status,
                              const std::optional<baustelle::SitePackage>& current) {
  const std::string own = reply_issue_text(reply.number, reply.page, reply.index);
  if (!status) return "Zuordnung geprüft    ·    " + own;
  // This text stays when no current package was passed or when its index no longer holds the
  // reply's sheet.
  std::string now = "Aktuellen Planstand prüfen";
  if (current)
    for (const baustelle::Page& p : current->index.pages)
      if (p.nr == reply.page) {
        now = reply_issue_text(current->index.number, p.nr, p.index);
        break;
      }
  return *status + "\nRückmeldung    " + own + "\nAktuell                " + now;
}

void show_site_status_line(std::string_view text, bool warning) {
  const ImVec4 fill = warning ? look::vec4(look::warning_fill) : look::vec4(look::pale_grey_blue);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, fill);
  // The height follows the line breaks in the text: two breaks make three lines plus 12 points of
  // margin. A line that wraps in a narrow column is not counted.
  const float lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  // The child's ID is made from the text itself, so status lines with different texts in one
  // window stay separate children. GetID takes both ends of the text and needs no closing zero.
  ImGui::BeginChild(ImGui::GetID(text.data(), text.data() + text.size()),
                    ImVec2(0, lines * ImGui::GetTextLineHeightWithSpacing() + 12),
                    true);
  netz::show_status_caption(std::string(text), warning);
  ImGui::EndChild();
  ImGui::PopStyleColor();
}

// The card of one delivered or prepared issue. `highlighted` is a sheet number; with none given,
// or none that matches, no row is marked.
void show_site_index_card(const Index& index, const std::optional<std::string>& highlighted) {
  heading("Ausgabe " + two_digits(index.number) + "   ·   " + index.date, 17);
  line(index.code + "    ·    " + index.label);
  heading("Planindex", 14);
  // Sheet k is page k + 1 of "Planbuch.pdf"; the reply's sheet stands on a stronger fill.
  for (std::size_t k = 0; k < index.pages.size(); ++k) {
    const baustelle::Page& p = index.pages[k];
    if (highlighted && *highlighted == p.nr) {
      // The fill is drawn before the row, as later drawing lies on top in the same draw list;
      // after the row it would cover the text.
      const ImVec2 at = ImGui::GetCursorScreenPos();
      ImGui::GetWindowDrawList()->AddRectFilled(at,
                                                ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + 20),
                                                look::col32(look::row_selected_fill),
                                                4);
    }
    // The loop index keeps the IDs of the rows apart even when two sheets carry the same number
    // and name.
    ImGui::PushID(static_cast<int>(k));
    zeilen::services_list_row(p.nr, p.name, k, "Index " + p.index);
    ImGui::PopID();
  }
  hint(std::to_string(index.points.size()) + " offene Prüfpunkte im Ausgabestand");
  digest_row("PDF", index.pdf);
  digest_row("Manifest", index.manifest);
}

void show_site_point_card(const baustelle::Point& point, bool package_has_bcf) {
  // The kind of a point is told by its key: "BCF/" at the start marks a BCF point, anything else
  // is shown as a project goal.
  const bool bcf = point.key.starts_with("BCF/");
  hint(std::string(bcf ? "BCF" : "Projektziel") + "    ·    " +
       (point.page ? *point.page : "Blattbezug offen"));
  heading(point.title, 16);
  if (!point.note.empty()) hint(point.note);
  if (point.objects.empty()) ImGui::TextColored(warning_colour, "Kein Bauteilbezug angegeben.");
  for (const std::string& o : point.objects) line("Bauteil    " + o);
  line("Prüfpunkt    " + point.key);
  // Shown when both hold, the point is a BCF point and the package carries the BCF file; otherwise
  // the hint would name a file that is not there.
  if (bcf && package_has_bcf) hint("Im Paket unter Pruefpunkte.bcfzip");
}

// `index` is the delivery the reply answers, while `current` is the package of the latest issue,
// if one is held. A status both supplies the first line and turns the status box to its warning
// look.
void show_site_reply(const Reply& reply, const Index& index,
                     const std::optional<baustelle::SitePackage>& current,
                     const std::optional<std::string>& status) {
  show_site_status_line(reply_status_text(reply, status, current), status.has_value());
  hint(std::string(category_word(reply.category)) + "    ·    " + reply.date + "    ·    " + reply.author);
  heading(reply.title, 19);
  line(reply.place);
  line(reply.text);
  // The row appears as soon as one of the two is given, and the missing one reads "offen".
  if (!reply.owner.empty() || !reply.due.empty())
    line("Zuständig    " + (reply.owner.empty() ? std::string("offen") : reply.owner) + "       Frist    " +
         (reply.due.empty() ? std::string("offen") : reply.due));
  // The point is looked up in the delivered issue, because the current one may have dropped or
  // changed it. If the key is not found there, this part is left out.
  if (reply.point)
    for (const baustelle::Point& p : index.points)
      if (p.key == *reply.point) {
        heading("Bezug im ursprünglichen Ausgabestand", 15);
        heading(p.title, 14);
        if (reply.object) line("Bauteil    " + *reply.object);
        hint(p.key);
        hint(p.note);
        break;
      }
  if (look::collapsing_header("Prüfsummen und Rückmeldungskennung"))
    rahmen::site_checksum_lines({reply.id, {}, reply.manifest, reply.pdf, reply.package});
}

// The left column. The journal tab lists the recorded replies; the other tabs show the issue they
// refer to, and without one the state of the plan book.
void show_site_feedback_list(SiteDialogState& state, const gebaeude::Items& working,
                             const projekt::Book& model) {
  const auto& replies = model.field.replies;
  if (state.tab == tab_journal) {
    heading("Erfasste Rückmeldungen", 15);
    if (replies.empty()) hint("Noch keine Einträge.");
    // Counts down so that the newest entry stands on top. The test comes before the decrement, so
    // an empty list ends at once and the unsigned index does not wrap into the body.
    for (std::size_t k = replies.size(); k-- > 0;) {
      ImGui::PushID(static_cast<int>(k));
      if (look::selectable(journal_entry_text(replies[k]).c_str(), state.journal == k)) state.journal = k;
      ImGui::PopID();
    }
    return;
  }
  const Index* index = nullptr;
  std::optional<std::string> highlighted;
  if (state.tab == tab_package && state.package) index = &state.package->index;
  if (state.tab == tab_incoming && state.incoming) {
    // This may be null when the register has no matching delivery; the column then falls through
    // to the plan book's state below.
    index = delivery_of(*state.incoming, model);
    highlighted = state.incoming->page;
  }
  if (index) {
    show_site_index_card(*index, highlighted);
    // Asked in each frame against the working model, so the warning appears as soon as an edit
    // makes the issue differ.
    if (auto status = baustelle::site_issue_status(*index, working, model))
      show_site_status_line(*status, true);
    return;
  }
  heading("Ausgabestand", 16);
  const auto& log = model.sheets.log;
  if (log.empty()) {
    hint("Noch keine Ausgabe im Planbuch.");
    return;
  }
  // log.back() relies on the return above for an empty log.
  line("Ausgabe " + two_digits(log.back().number) + " · " + log.back().date);
  hint("Manifest    " + log.back().manifest.substr(0, 16) + "…");
  for (const planbuch::Sheet& s : model.sheets.pages) line(s.nr + "  ·  " + s.name + "  ·  " + s.index);
}

// The right column. Each part that has something to show returns, so the reading instructions at
// the end remain for a tab without a reply or for a reply whose delivery is not found.
void show_site_handover_dialog(SiteDialogState& state, const gebaeude::Items& working,
                               const projekt::Book& model) {
  if (state.tab == tab_package && !state.package) {
    heading("Planstand für die Baustelle vorbereiten", 17);
    hint(
        "Im Planbuch die gewünschte Ausgabe sichern. Anschließend den zugehörigen lokalen Ordner mit "
        "Manifest.json "
        "auswählen.");
    const std::pair<const char*, const char*> steps[] = {
        {"01    Ausgabe prüfen", "Die Prüfsummen im Projekt sichern die Zuordnung zum unveränderten PDF."},
        {"02    Lokales Paket erstellen",
         "Das Paket enthält das PDF, den Planindex, offene Prüfpunkte und ein Offline-Formular. Anschließend "
         "das "
         "Projekt mit Übergaberegister speichern."},
        {"03    Rückmeldungen einlesen",
         "Die Baustelle öffnet Start.html und sichert Bautagebuch, Protokoll oder Mangel als JSON-Datei. "
         "Eingehende "
         "Dateien vor der Übernahme prüfen."}};
    for (const auto& [title, text] : steps) {
      heading(title, 15);
      line(text);
    }
    return;
  }
  if (state.tab == tab_package) {
    const baustelle::SitePackage& p = *state.package;
    show_site_status_line("Planbuch und Manifest geprüft. Das PDF wird unverändert ausgegeben.", false);
    hint(
        "Start.html enthält Planindex und Offline-Formular. Projektdatei und lokale Quellpfade bleiben im "
        "Büro.");
    if (!p.index.points.empty()) {
      heading("Offene Prüfpunkte", 15);
      // Keeps the stored choice inside the list: with 3 points, a stored 5 becomes 2. The test for
      // an empty list above is needed, since size() - 1 would wrap at zero.
      state.point = std::min(state.point, p.index.points.size() - 1);
      if (look::begin_combo("##bau.punkt", p.index.points[state.point].title.c_str())) {
        stuecke::site_feedback_entries(p.index.points, state.point);
        ImGui::EndCombo();
      }
      show_site_point_card(p.index.points[state.point], p.index.bcf.has_value());
    }
    if (look::collapsing_header("Dateien im Paket")) show_package_file_rows(p.files);
    return;
  }
  const Reply* reply = nullptr;
  if (state.tab == tab_incoming && state.incoming) reply = &*state.incoming;
  // The stored journal index may lie outside the list, for example while nothing has been
  // recorded, so it is tested before use.
  if (state.tab == tab_journal && state.journal < model.field.replies.size())
    reply = &model.field.replies[state.journal];
  const Index* delivery = reply ? delivery_of(*reply, model) : nullptr;
  if (delivery) {
    const auto status = baustelle::site_issue_status(*delivery, working, model);
    // The held package counts as current when its manifest is that of the last log entry.
    // Otherwise an outdated package would be shown under "Aktuell".
    const bool current = state.package && !model.sheets.log.empty() &&
                         state.package->index.manifest == model.sheets.log.back().manifest;
    show_site_reply(*reply, *delivery, current ? state.package : std::nullopt, status);
    // Offered for a waiting reply whose delivery the planning has moved past. The click sets a
    // flag in the dialog and records nothing here.
    if (state.tab == tab_incoming && status &&
        look::semi_choice_button(260, "Nur der früheren Zeichnung zuordnen", false).clicked)
      state.assign_earlier_requested = true;
    return;
  }
  heading("Rückmeldung vom Bau einlesen", 17);
  line(
      "In Start.html einen Eintrag sichern. Dann hier die lokale Datei Rueckmeldung-…json wählen. Das "
      "Journal ändert "
      "weder Zeichnung noch BCF-Status.");
}

// The whole workspace: title, tabs, two columns and the rows below them. `bottom_row` may be
// empty; its height is measured together with the status line, so the caller can draw rows of any
// height.
void show_site_panel(SiteDialogState& state, const gebaeude::Items& working, const projekt::Book& model,
                     std::string_view locality, const std::function<void()>& bottom_row) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  heading("Baustelle", 21);
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  stuecke::coloured_text("Planstand übergeben und Rückmeldungen zuordnen", 12, stuecke::kSecondary);
  // Built before the tab buttons, so a click changes the columns in this frame while the captions
  // stay as they were.
  const auto captions = site_tab_captions(state, model.field.replies.size());
  for (int t = 0; t < 3; ++t) {
    if (t) ImGui::SameLine();
    const float width = ImGui::CalcTextSize(captions[t].c_str()).x + 28;
    // The button is as wide as its caption plus 28 points, so it grows with the count in the
    // journal caption.
    if (look::semi_choice_button(width, captions[t], state.tab == t).clicked) state.tab = t;
  }
  // The note ends at the row's right edge.
  rahmen::right_aligned_group("bau.ort", [&] {
    ImGui::AlignTextToFramePadding();
    show_site_locality_note(locality);
  });
  ImGui::Dummy(ImVec2(0, 6));
  // The rows below the columns keep their place in a window lower than the columns' own height: the
  // columns then share what is left, and their lists scroll inside. The rows' height is measured in the
  // frame before; the first frame assumes two rows.
  ImGuiStorage& kept = *ImGui::GetStateStorage();
  // The measured height is kept in the window's ImGui storage under this ID, so it lasts from
  // frame to frame without a field in the dialog state.
  const ImGuiID footer_id = ImGui::GetID("bau.fuss");
  const float footer = kept.GetFloat(footer_id, 2 * ImGui::GetFrameHeightWithSpacing() + 6);
  // With 500 points left and a footer of 80, the columns get at most 420, or less if their own
  // height is smaller. With 100 points left they would get 20, and the lower bound makes that 60.
  const float columns = std::min(rahmen::handover_list_height(width),
                                 std::max(ImGui::GetContentRegionAvail().y - footer, 60.0f));
  if (ImGui::BeginChild("bau.spalten", ImVec2(0, columns))) {
    const ImVec2 area = ImGui::GetContentRegionAvail();
    // Each tab and issue keeps its own scroll position in the detail column.
    const std::uint64_t shown =
        (state.package ? state.package->index.number : 0) * 4 + std::uint64_t(state.tab);
    // `shown` joins issue and tab into one key. The tabs run from 0 to 2, so a factor of 4 keeps
    // pairs apart: issue 3 on tab 2 gives 14, issue 4 on tab 0 gives 16. Without a package the
    // issue counts as 0.
    rahmen::show_handover_columns((area.x - 28) / 2.15f,
                                  area.x,
                                  area.y,
                                  shown,
                                  [&] { show_site_feedback_list(state, working, model); },
                                  [&] { show_site_handover_dialog(state, working, model); });
  }
  // ImGui wants EndChild even when BeginChild returned false, so it stands outside the condition.
  ImGui::EndChild();
  const float footer_top = ImGui::GetCursorPosY();
  ImGui::Dummy(ImVec2(0, 6));
  rahmen::show_frame_status_line(rahmen::site_handover_status_line(state.error, state.status), width);
  if (bottom_row) bottom_row();
  // The measure runs from below the columns to the end of the caller's row and takes effect in the
  // next frame. A footer that changes its height is therefore placed rightly one frame later.
  kept.SetFloat(footer_id, ImGui::GetCursorPosY() - footer_top);
}

std::vector<identitaet::Entry> element_identity_entries(const gebaeude::Items& working,
                                                        const projekt::Book& model) {
  std::vector<identitaet::Entry> entries = projekt::identity_entries(model, working);
  // A stable sort: entries whose slots rank equal keep the order in which the project lists them,
  // so the rows do not change places between frames.
  std::stable_sort(
      entries.begin(), entries.end(), [](const identitaet::Entry& a, const identitaet::Entry& b) {
        return laserscan::identity_entry_before(a.slot, b.slot);
      });
  return entries;
}

void element_identity_grid(const std::function<void()>& rows) {
  // Half the gaps on each side of a cell: 18 points between columns, 5 between rows.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(9, 2.5f));
  // Narrower than three columns of 143 points, the grid keeps its width and the area around it scrolls.
  const float column = std::max(143.0f, (ImGui::GetContentRegionAvail().x - 3 * 18) / 3);
  if (ImGui::BeginTable("kennungen.tabelle", 3, ImGuiTableFlags_RowBg, ImVec2(3 * column + 3 * 18, 0))) {
    for (const char* name : {"Objekt", "Lokaler Verweis", "IFC GlobalId"})
      ImGui::TableSetupColumn(name, ImGuiTableColumnFlags_WidthFixed, column);
    if (rows) rows();
    // Other than a child window, a table is ended when BeginTable returned true and not otherwise.
    // The style variable was pushed before the test and is popped in both cases.
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

void show_element_identity_list(const gebaeude::Items& working, const projekt::Book& model,
                                float screen_width, float screen_height) {
  // Leaves 60 points of the screen free and stops at 730: a screen 700 wide gives 640, one 1000
  // wide gives 730.
  const float width = std::min(screen_width - 60, 730.0f);
  ImGui::PushItemWidth(width);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  // The model state line is a 12-point caption; the note below stays at the body size.
  look::show_rich_text(
      {"Aktueller Modellstand  ·  " + model.meta.uid + "  ·  Format 1", "", 12, look::muted});
  hint(
      "Die lokale Nummer kann wieder vergeben werden. Die GlobalId bleibt bei Änderungen erhalten. Zum "
      "Kopieren "
      "anklicken.");
  ImGui::PopTextWrapPos();
  // A screen 500 high gives 260 points. At 350 the lower bound of 170 applies, at 900 the upper
  // one of 465.
  const float height = std::clamp(screen_height - 240, 170.0f, 465.0f);
  if (ImGui::BeginChild("kennungen", ImVec2(width, height), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    std::vector<zeilen::IdentityObject> objects;
    // The entries are a list made for this frame, so their strings can be moved into the table's
    // objects without touching the project.
    for (identitaet::Entry& e : element_identity_entries(working, model))
      objects.push_back({std::move(e.kind), std::move(e.slot), std::move(e.token)});
    element_identity_grid([&] { zeilen::object_identity_table(model, objects); });
  }
  ImGui::EndChild();
  ImGui::PopItemWidth();
}

void show_object_identifiers_window(const projekt::Book& model, const gebaeude::Items& working, bool& open,
                                    float screen_width, float screen_height) {
  // While the window is closed nothing is built, which also saves collecting and sorting the
  // identifiers in each frame.
  if (!open) return;
  // The size holds for the first use; after that ImGui keeps what the user has set. The part of
  // the title after "##" belongs to the window's ID and is not shown.
  ImGui::SetNextWindowSize(ImVec2(760, 520), ImGuiCond_FirstUseEver);
  if (rahmen::begin_window("Objektkennungen##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
    // Both the window frame and this heading receive `open`, so either can close the window; the
    // next frame then returns at the top.
    stuecke::identity_dialog_heading(open);
    show_element_identity_list(working, model, screen_width, screen_height);
  }
  // Called whether or not the window's content was drawn, as ImGui pairs each Begin with an End.
  ImGui::End();
}

// `second_record` makes a difference for kind 1 alone. Any number outside 0 to 3 gets the title
// for releasing an issue.
std::string_view background_job_title(int kind, bool second_record) {
  switch (kind) {
    case 0:
      return "Messbericht speichern";
    case 1:
      return second_record ? "Kontrollbericht speichern" : "Maßkontrolle bestätigen";
    case 2:
      return "Planstand übernehmen";
    case 3:
      return "Ausgabepaket speichern";
    default:
      return "Ausgabestand im Planbuch freigeben";
  }
}

// Draws one frame and returns true in the frame in which "Abbrechen" was clicked. It stops nothing
// itself; acting on the click is left to the caller.
bool show_background_job_window(int kind, bool second_record, std::uint64_t done, std::uint64_t total,
                                float screen_width) {
  // A screen 400 wide gives 328 points; narrower ones stop at 310 and wide ones at 510.
  const float width = std::clamp(screen_width - 72, 310.0f, 510.0f);
  ImGui::PushItemWidth(width);
  heading(std::string(background_job_title(kind, second_record)), 20);
  ImGui::Dummy(ImVec2(0, 6));
  // The note and the byte count in the 12-point muted face.
  look::show_rich_text({"Die Originaldateien werden vor der Übernahme erneut geprüft.", "", 12, look::muted});
  ImGui::Dummy(ImVec2(0, 8));
  if (total > 0) {
    // `done` is held at `total`, so neither the bar nor the text goes past the end if more bytes
    // are counted than announced. The test for a total above zero also keeps the division below
    // from dividing by zero.
    const std::uint64_t shown = std::min(done, total);
    ImGui::ProgressBar(static_cast<float>(static_cast<double>(shown) / static_cast<double>(total)),
                       ImVec2(width, 0));
    look::show_rich_text(
        {rahmen::format_byte_size(shown) + " von " + rahmen::format_byte_size(total), "", 12, look::muted});
  } else {
    // Without a size the job shows that it runs, not how far.
    stuecke::spinner(8);
  }
  ImGui::PopItemWidth();
  ImGui::Dummy(ImVec2(0, 8));
  return look::semi_choice_button(148, "Abbrechen", false).clicked;
}

}  // namespace ortval::baustelle

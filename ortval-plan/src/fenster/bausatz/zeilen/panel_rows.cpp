/*
 * Composes status messages, list rows and the object identity table for several panels. The status
 * functions and identity_row work out plain values, which show_status_lines and
 * object_identity_table then put on screen. Clicks go back to the caller or, for texts meant to be
 * copied, directly to the clipboard. Font scale and text colour are changed around single texts
 * and put back right after, because they would otherwise carry on into the next widgets.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"

namespace ortval::zeilen {

namespace {

namespace pieces = stuecke;
constexpr look::Rgb kMuted = pieces::kSecondary, kAccent = pieces::kAccent, kWarn = pieces::kWarning,
                    kInk = pieces::kInk;

ImU32 colour(const look::Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

constexpr const char* kBindingKinds[] = {"Mitlaufend", "Fest", "Parallel", "90°"};

// Tests the last item drawn, so it has to follow its widget directly.
void hover_text(std::string_view text) {
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  tooltip_body(text);
  ImGui::EndTooltip();
}

}  // namespace

std::vector<StatusLine> junction_proposal_status(bool running, std::string_view error,
                                                 const std::optional<std::string>& unchanged_note,
                                                 bool has_changes) {
  // The order of these tests is the priority: a running calculation hides an error, and an error
  // hides the note. `has_changes` matters just when none of the three applies.
  if (running) return {{"Der lokale Agent berechnet einen Vorschlag …"}};
  if (!error.empty()) return {{std::string(error), 12, kWarn}, {"Erneut versuchen oder manuell fortfahren."}};
  if (unchanged_note) return {{*unchanged_note}, {"Der Grundriss bleibt unverändert."}};
  return {{"Anschluss geprüft", 13, kAccent},
          {has_changes ? "Öffnungen bleiben ortsfest. Strg+Z nimmt den Schritt zurück."
                       : "Erst bei Übernahme werden zwei Wände angelegt."}};
}

std::string binding_label(std::uint64_t number) {
  return gebaeude::binding_number_label(number);
}

std::vector<StatusLine> binding_proposal_status(const BindingProposal& p) {
  if (!p.error.empty()) return {{p.error, 13, kWarn}};
  if (p.refused_note) return {{*p.refused_note, 13, kWarn}, {"Der Plan bleibt unverändert."}};
  // `removed` counts only together with `checked`: an unchecked proposal reads "Unverändert" even
  // with `removed` set.
  const std::string status = p.checked ? (p.removed ? "Wird entfernt" : "Geprüft") : "Unverändert";
  // The table ends at index 3, so a kind of 4 or more gets an empty name.
  const std::string kind = p.kind < 4 ? kBindingKinds[p.kind] : "";
  return {{status + "   ·   " + binding_label(p.number) + "   ·   " + kind, 13, kAccent},
          {"Modell und Maß werden gemeinsam übernommen."}};
}

void show_status_lines(const std::vector<StatusLine>& lines) {
  for (const StatusLine& l : lines) pieces::coloured_text(l.text, l.size, l.colour);
}

void message_close_row(std::string& message) {
  if (look::button("Schließen")) message.clear();
  hover_text("Meldung schließen");
  // The scale is a ratio: with a 16-point font, 13 / 16 = 0.8125 yields 13-point text. The reset
  // below goes to 1 and not to an earlier scale, so the function expects to be entered at scale 1.
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(kWarn));
  // Selectable so the text can be taken along; the fixed ID keeps an emptied message drawable.
  look::selectable((message + "###message").c_str(), false);
  if (ImGui::IsItemClicked()) ImGui::SetClipboardText(message.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

void tooltip_body(std::string_view text) {
  // The wrap position grows with the font: at size 13 it lies 455 points from the window's left
  // edge.
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
  // The end pointer is passed because a string_view need not end in a null character.
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
}

bool capture_list_row(std::string_view text, bool selected) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // The ID comes from the text, so rows in the same ID scope need different texts to be told
  // apart.
  ImGui::PushID(text.data(), text.data() + text.size());
  const bool clicked = ImGui::InvisibleButton("row", ImVec2(w, 45));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Hover takes precedence over selection in the fill; the accent bar below still marks a selected
  // row under the mouse.
  const look::Rgb fill = hovered ? look::row_hover_fill : selected ? look::row_selected_fill : look::row_fill;
  dl->AddRectFilled(p, ImVec2(p.x + w, p.y + 45), colour(fill), 4);
  if (selected) dl->AddRectFilled(p, ImVec2(p.x + 2, p.y + 45), colour(kAccent));
  // Without a line break `br` is npos, and substr then yields the whole text as the first line.
  // Further breaks stay in `rest`, while the row keeps its 45 points.
  const auto br = text.find('\n');
  const std::string first(text.substr(0, br));
  dl->AddText(ImVec2(p.x + 5, p.y + 5), colour(kInk), first.c_str());
  if (br != std::string_view::npos) {
    const std::string rest(text.substr(br + 1));
    dl->AddText(ImVec2(p.x + 5, p.y + 5 + ImGui::GetFontSize()), colour(kMuted), rest.c_str());
  }
  return clicked;
}

bool message_or_button_cell(bool message, std::string_view text) {
  const std::string label(text);
  if (!message) return look::semi_choice_button(229, label, false).clicked;
  ImGui::SetWindowFontScale(14 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(kWarn));
  // ImGui forms the ID from "###cell" alone, so the cell keeps it when the text changes; several
  // such cells in one window need an ID scope each from the caller.
  const bool clicked = look::selectable((label + "###cell").c_str(), false, 0, ImVec2(208, 34));
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  return clicked;
}

std::string services_hover_text(std::size_t page, std::string_view name) {
  // The page index counts from 0, so index 0 reads "PDF-Seite 1".
  return "PDF-Seite " + std::to_string(page + 1) + " · " + std::string(name);
}

void services_list_row(std::string_view code, std::string_view name, std::size_t page,
                       std::string_view remark) {
  const float y = ImGui::GetCursorPosY();
  const float x = ImGui::GetCursorPosX();
  // The child windows take their IDs from the texts. Equal texts in the same ID scope would lead
  // to the same child, so codes and names have to differ there.
  ImGui::BeginChild(ImGui::GetID(code.data(), code.data() + code.size()), ImVec2(48, 20));
  pieces::coloured_text(code, 13, kAccent);
  ImGui::EndChild();
  ImGui::SameLine();
  // Keeps 58 points free for the remark, but gives the name at least 40: of 200 points left it
  // gets 142, of 80 it gets 40 and not 22.
  const float name_width = std::max(ImGui::GetContentRegionAvail().x - 58, 40.0f);
  ImGui::BeginChild(ImGui::GetID(name.data(), name.data() + name.size()), ImVec2(name_width, 20));
  pieces::coloured_text(name, 12, kInk);
  ImGui::EndChild();
  // After EndChild the child window is the last item, so the hover covers the whole name field and
  // not just its letters.
  hover_text(services_hover_text(page, name));
  ImGui::SameLine();
  pieces::coloured_text(remark, 14, kInk);
  // Returns to the row's left edge and at least 20 points below its top, so that the next row
  // lines up.
  ImGui::SetCursorPos(ImVec2(x, std::max(ImGui::GetCursorPosY(), y + 20)));
}

std::string short_digest(std::string_view digest) {
  // A digest of 16 characters or fewer appears in full, with the ellipsis still added.
  return "SHA-256 · " + std::string(digest.substr(0, 16)) + "…";
}

void digest_list(const std::vector<DigestEntry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The index keeps the "Kopieren" buttons apart, even for entries with equal names.
    ImGui::PushID(static_cast<int>(i));
    pieces::coloured_text(entries[i].name, 13, kInk);
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, colour(kMuted));
    ImGui::TextUnformatted(short_digest(entries[i].digest).c_str());
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1);
    ImGui::SameLine();
    // Copies the full digest, not the shortened one on screen.
    if (look::small_button("Kopieren")) ImGui::SetClipboardText(entries[i].digest.c_str());
    ImGui::PopID();
  }
}

bool plain_label(std::string_view text) {
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  // Plain text has no ImGui ID; the click is judged by its rectangle, so equal labels do not get
  // in each other's way.
  return ImGui::IsItemClicked();
}

IdentityRow identity_row(const projekt::Book& model, const IdentityObject& object) {
  IdentityRow row{
      identitaet::object_label(model, object.reference, object.type_code), object.reference, std::nullopt};
  static constexpr std::string_view drawing_only[] = {"DIM", "CIRCLE", "LINE"};
  // These three types get no GlobalId, and the table shows "Nur Zeichnung" for them. For other
  // types it is derived from the project's uid, the type code and the token; the local reference
  // plays no part.
  if (std::find(std::begin(drawing_only), std::end(drawing_only), object.type_code) == std::end(drawing_only))
    row.global_id = ifc::derive_ifc_global_id(model.meta.uid, object.type_code, object.token);
  return row;
}

void object_identity_table(const projekt::Book& model, const std::vector<IdentityObject>& objects) {
  // Adds rows to a table the caller has already begun, with three columns expected, and leaves
  // ending it to the caller.
  ImGui::TableNextRow();
  for (const char* heading : {"Objekt", "Lokaler Verweis", "IFC GlobalId"}) {
    ImGui::TableNextColumn();
    pieces::heading(heading, 13, kInk);
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const IdentityRow row = identity_row(model, objects[i]);
    ImGui::PushID(static_cast<int>(i));
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    plain_label(row.label);
    ImGui::TableNextColumn();
    plain_label(row.reference);
    ImGui::TableNextColumn();
    if (!row.global_id) {
      plain_label("Nur Zeichnung");
    } else {
      if (plain_label(*row.global_id)) ImGui::SetClipboardText(row.global_id->c_str());
      hover_text("GlobalId kopieren");
    }
    ImGui::PopID();
  }
}

}  // namespace ortval::zeilen

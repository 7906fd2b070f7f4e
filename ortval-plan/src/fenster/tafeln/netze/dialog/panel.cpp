/*
 * Runs the panel in which a draft of the project's network is edited, checked, saved and adopted.
 * Edits go to a copy in panel.editor.network, and adopt_network_draft writes it back to the
 * project; taken_from keeps the state last taken or adopted, and comparing with it tells whether
 * the draft has changed. Each frame show_network_draft_panel copies the network, draws the tool
 * bar, validates, draws the chosen view and then either undoes a step or hands the copy over for
 * the undo list. Save, adopt and close are only noted as request flags there, for the caller to
 * act on. Results and errors reach the user through editor.status, shown in the hint line.
 */
#include "ortval-plan/src/fenster/tafeln/netze/dialog/panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/canvas.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/coordination.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::netze {

namespace {

// `before`, v with `places` decimals and a decimal comma (signed with `plus`), then `after`.
std::string fmt(std::string_view before, double v, int places, std::string_view after = {},
                bool plus = false) {
  return std::string(before) + grundlage::text::decimal_comma(v, places, grundlage::text::Zeros::keep, plus) +
         std::string(after);
}

// Points, links and inquiries alone decide whether a draft counts as changed.
bool same_content(const Network& a, const Network& b) {
  return a.points == b.points && a.links == b.links && a.inquiries == b.inquiries;
}

}  // namespace

// Makes two copies of the same network: the editor's one is changed by the user, while taken_from
// stays as the state to compare with until the draft is adopted.
NetworkDialogState open_network_draft_panel(const Network& project_network) {
  NetworkDialogState panel;
  panel.editor.network = copy_network(project_network);
  panel.taken_from = copy_network(project_network);
  return panel;
}

bool network_draft_changed(const NetworkDialogState& panel) {
  return !same_content(panel.editor.network, panel.taken_from);
}

// Point and link counts come from the network, length and findings from the check, so both
// arguments must describe the same state.
std::string network_count_line(const Network& network, const NetworkCheck& check) {
  return stuecke::network_summary_label(
      network.points.size(), network.links.size(), check.length_m, network_finding_count(check));
}

stuecke::NetworkDraftState network_draft_state(const NetworkDialogState& panel) {
  // has_draft is fixed to true because an open panel holds its own copy from the start. The other
  // fields are worked out anew on each call, so the result must not be kept across edits.
  return {.draft_changed = network_draft_changed(panel),
          .has_draft = true,
          .route_step = static_cast<std::uint8_t>(panel.editor.view),
          .variants = !panel.route.variants.empty(),
          .history = !panel.editor.undo.empty()};
}

// An empty result means the draft may be adopted; otherwise it holds the reason as text. It uses
// the same state as the save row, so both judge the draft alike.
std::optional<std::string> adopt_refusal(const NetworkDialogState& panel) {
  const stuecke::NetworkDraftState state = network_draft_state(panel);
  if (stuecke::network_apply_enabled(state)) return std::nullopt;
  return std::string(stuecke::network_apply_hover(state));
}

bool undo_network_draft(NetworkDialogState& panel) {
  NetworkEditor& e = panel.editor;
  if (e.undo.empty()) return false;
  // The current network is overwritten and not kept, so an undone step cannot be brought back.
  e.network = std::move(e.undo.back());
  e.undo.pop_back();
  // The selected id may not exist in the restored network, and the status may describe the step
  // that was just undone.
  e.selection.reset();
  e.status.clear();
  return true;
}

void import_draft_terminals(NetworkDialogState& panel, const gebaeude::Items& working,
                            const projekt::Book& model) {
  // Writes into the draft at once and reports the number of points in the status. It runs from the
  // tool bar, after the frame's copy was taken, so that copy still holds the network before the
  // import.
  const std::size_t n = import_drawn_terminals(panel.editor.network, working, model);
  panel.editor.status =
      std::to_string(n) +
      " Punkte. Lage gebunden, Entwurfswerte übernommen. Anschlüsse und Höhe 2,40 m prüfen.";
}

void show_network_import_buttons(NetworkDialogState& panel, const gebaeude::Items& working,
                                 const projekt::Book& model) {
  if (look::button("2D-Punkte einlesen")) import_draft_terminals(panel, working, model);
  ImGui::SameLine();
  if (look::button("Beispiel")) load_dialog_example_network(panel.editor, model);
}

void show_network_schema_mode(NetworkEditor& editor, const gebaeude::Items& working, float height,
                              const projekt::Book& model) {
  // Validates the draft itself, since it is not given the panel's check. Tree order, air balance
  // and rows then all rest on the same state of the network.
  const NetworkCheck check = validate_network(editor.network, working, model);
  const auto balance = compute_room_air_balance(editor.network, check, model);
  std::optional<std::uint32_t> picked;
  // ImGui reads a child height of 0 as all the remaining space and a negative one as a distance
  // from the bottom edge, so the height is kept at 1 px or more.
  if (ImGui::BeginChild("network.schema", ImVec2(0, std::max(height, 1.0f)), false))
    picked = show_network_schema_list(check, editor.network, editor.selection, &balance);
  // EndChild has to be called even when BeginChild returned false.
  ImGui::EndChild();
  if (!picked) return;
  // A row whose point is gone only selects and returns to the plan.
  select_network_element(editor, *picked);
  editor.view = 0;
}

// Only notes the wish to save. A network that fails the integrity check puts its error in the
// status and leaves the flag unset, so no save is started for it.
void request_network_draft_save(NetworkDialogState& panel) {
  if (auto ok = check_network_integrity(panel.editor.network); !ok) {
    panel.editor.status = ok.error().text;
    return;
  }
  panel.save_requested = true;
}

std::optional<std::vector<NamedFile>> network_draft_files(NetworkDialogState& panel,
                                                          const gebaeude::Items& working,
                                                          const projekt::Book& model) {
  // The flag is cleared before anything can fail, so a refused save is not tried again every
  // frame.
  panel.save_requested = false;
  // Checked again here because the draft can have changed since the request was noted. The
  // function only returns the files; note_network_draft_saved takes the outcome of writing them.
  if (auto ok = check_network_integrity(panel.editor.network); !ok) {
    panel.editor.status = ok.error().text;
    return std::nullopt;
  }
  return write_network_lists(
      panel.editor.network, validate_network(panel.editor.network, working, model), model);
}

void note_network_draft_saved(NetworkDialogState& panel, const grundlage::Result<std::string>& written) {
  panel.editor.status = written ? "Gesichert in " + *written : written.error().text;
}

grundlage::Result<void> adopt_network_draft(NetworkDialogState& panel, app::EditorState& state) {
  // Cleared first, so that a failed adoption is reported once and waits for a new request.
  panel.adopt_requested = false;
  if (auto ok = check_network_integrity(panel.editor.network); !ok) {
    panel.editor.status = ok.error().text;
    return ok;
  }
  // The network is put into a copy of the project's model, and that copy is offered to the commit.
  // When the commit fails, taken_from is left alone and the draft still counts as changed.
  projekt::Book model = state.document.model;
  model.network = copy_network(panel.editor.network);
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok) {
    panel.editor.status = ok.error().text;
    return ok;
  }
  // Read back from the project and not from the draft, so the state to compare with is what the
  // project really holds. The undo list is kept, and undoing a step after this makes the draft
  // differ again.
  panel.taken_from = copy_network(state.document.model.network);
  // The project's network is now the draft's: the route check measures later edits from here.
  panel.coordination.snapshot.reset();
  panel.editor.status = "Leitungsnetz im Projekt übernommen.";
  return {};
}

std::string schema_point_label(const Node& node) {
  return strand_key(node.s, node.group) + "  ·  " + std::to_string(node.id) + "  ·  " + node.name;
}

// The same wording as point_sum_text without the leading "Strang": a sum of 350 with 2 missing
// values reads "350,0 W + 2 offen" for power.
std::string flow_text(const FlowSum& sum, Medium medium) {
  std::string text = fmt({}, sum.sum, 1, " ") + std::string(medium_unit(medium));
  if (sum.missing != 0) text += " + " + std::to_string(sum.missing) + " offen";
  return text;
}

std::string room_balance_line(const std::string& room, const RoomAir& air) {
  // Supply minus extract, plus air flowing in from other rooms, minus air flowing out to them: 100
  // - 60 + 0 - 30 gives "+10,0". As soon as one flow is open the result would mislead, so "offen"
  // stands in its place.
  const std::string balance =
      air.open_flows != 0
          ? "offen"
          : fmt({}, air.supply - air.extract + air.transfer_plus - air.transfer_minus, 1, {}, true);
  return room + "   ·   Zu " + fmt({}, air.supply, 1) + "   Ab " + fmt({}, air.extract, 1) + "   Über +" +
         fmt({}, air.transfer_plus, 1) + " / −" + fmt({}, air.transfer_minus, 1) + "   ·   Saldo " + balance +
         "   ·   Ziele Zu " + fmt({}, air.target_supply, 1) + "   Ab " + fmt({}, air.target_extract, 1) +
         " (" + fmt({}, air.open_targets, 0) + " offen)";
}

std::string schema_link_row(const Link& link, const Network& network, const NetworkCheck& check) {
  // Stays "offen" when point a is missing or the check holds no sum for the chosen end.
  std::string flow = "offen";
  if (auto a = network.points.find(link.a); a != network.points.end()) {
    // The link's flow is the sum at one of its ends: b as a rule, a for a return medium. For a
    // link from 3 to 4 that means point 4, or point 3 on a return.
    const std::uint32_t down = is_return_medium(a->second.s) ? link.a : link.b;
    if (auto sum = check.sums.find(down); sum != check.sums.end()) flow = flow_text(sum->second, a->second.s);
  }
  return std::to_string(link.id) + "    " + std::to_string(link.a) + " → " + std::to_string(link.b) + "    " +
         grundlage::text::shortest_comma(link.size[0]) + " × " +
         grundlage::text::shortest_comma(link.size[1]) + " mm    ·    " + flow;
}

void show_schema_point_row(const Node& p, std::uint64_t depth, const NetworkCheck& check,
                           std::optional<std::uint32_t> selection, std::optional<std::uint32_t>& clicked) {
  // Each level adds 14 px, so depth 3 is indented by 42 px. From depth 12 on the indent stays at
  // 168 px, which keeps deep rows from running out of the window.
  const float indent = static_cast<float>(std::min<std::uint64_t>(depth, 12) * 14);
  ImGui::PushID(static_cast<int>(p.id));
  // The toolkit reads an indent of 0 as its default spacing, so a source row is not indented at all.
  if (indent > 0) ImGui::Indent(indent);
  // A finding takes precedence over the medium's colour, so affected points stand out in every
  // strand.
  ImGui::PushStyleColor(
      ImGuiCol_Text,
      netz::im_colour(check.findings.contains(p.id) ? netz::finding_colour : medium_colour(p.s)));
  // One row: the label as wide as its text, then the flow, the projected power and the room beside it.
  const std::string label = schema_point_label(p);
  // An empty selection compares unequal to every id, so no row is marked then.
  if (look::selectable(label.c_str(), selection == p.id, 0, ImVec2(ImGui::CalcTextSize(label.c_str()).x, 0)))
    clicked = p.id;
  ImGui::PopStyleColor();
  const auto beside = [](const std::string& text, float size, std::uint32_t rgb) {
    ImGui::SameLine();
    netz::sized_text(text, size, rgb);
  };
  if (auto sum = check.sums.find(p.id); sum != check.sums.end()) {
    beside(flow_text(sum->second, p.s), 13, netz::ink_colour);
    if (p.s == Medium::power)
      beside(fmt("proj. ", sum->second.projected, 1, " W"), 12, netz::secondary_colour);
  }
  if (auto room = check.rooms.find(p.id); room != check.rooms.end())
    beside(room->second, 12, netz::secondary_colour);
  // Takes back the same amount under the same condition as above; otherwise the following rows
  // would drift sideways.
  if (indent > 0) ImGui::Unindent(indent);
  ImGui::PopID();
}

std::optional<std::uint32_t> show_network_schema_list(const NetworkCheck& check, const Network& network,
                                                      std::optional<std::uint32_t> selection,
                                                      const std::map<std::string, RoomAir>* balance) {
  std::optional<std::uint32_t> clicked;
  netz::sized_text("Netzschema nach Strang", 16, netz::ink_colour);
  netz::sized_text("Wähle eine Zeile für den zugehörigen Punkt im Grundriss.", 12, netz::secondary_colour);
  // points.at() throws on an unknown id, so the check and the network must belong together.
  for (const auto& [id, depth] : network_tree_order(check, network))
    show_schema_point_row(network.points.at(id), depth, check, selection, clicked);
  // The balance is optional: with a null pointer or an empty map the whole section is left out,
  // heading included.
  if (balance && !balance->empty()) {
    stuecke::spaced_separator(6);
    netz::sized_text("Raumbilanz · m³/h", 16, netz::ink_colour);
    for (const auto& [room, air] : *balance)
      netz::sized_text(room_balance_line(room, air), 12, netz::secondary_colour);
  }
  stuecke::spaced_separator(6);
  netz::sized_text("Teilstränge", 16, netz::ink_colour);
  ImGui::PushStyleColor(ImGuiCol_Text, netz::im_colour(netz::secondary_colour));
  for (const auto& [id, link] : network.links) {
    // The offset separates link rows from point rows in ImGui's ids: link 5 gets 0x40000005, while
    // point 5 uses plain 5. Two rows with the same id would share their click state.
    ImGui::PushID(static_cast<int>(id) + 0x40000000);
    if (look::selectable(schema_link_row(link, network, check).c_str(), selection == id)) clicked = id;
    ImGui::PopID();
  }
  ImGui::PopStyleColor();
  return clicked;
}

void show_network_tool_bar(NetworkDialogState& panel, const projekt::Book& model,
                           const gebaeude::Items& working) {
  NetworkEditor& e = panel.editor;
  netz::sized_text("Leitungsnetze", 20, netz::ink_colour);
  stuecke::spaced_separator(6);
  // The position in this list is the value of editor.view. Other code compares it with fixed
  // numbers (0 plan, 2 schema, 3 routes), so a new entry must not shift the existing ones.
  const char* views[] = {"Grundriss", "3D", "Schema", "Trassen"};
  for (int v = 0; v < 4; ++v) {
    // The width is that of the text, which leaves room for the other views and the storey choice
    // on the same line.
    if (look::selectable(views[v], e.view == v, 0, ImGui::CalcTextSize(views[v]))) e.view = v;
    ImGui::SameLine();
  }
  ImGui::SetNextItemWidth(66);
  if (look::begin_combo("##network.floor", gebaeude::storey_label(model, e.current_storey).c_str())) {
    // The storey names are built only while the list is open.
    std::vector<std::string> names;
    for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
      names.push_back(gebaeude::storey_label(model, n));
    rahmen::storey_pick_list(names, e.current_storey);
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  show_network_import_buttons(panel, working, model);
}

void network_canvas_column(NetworkEditor& editor, const gebaeude::Items& working, const projekt::Book& model,
                           const NetworkCheck& check, float height) {
  // View 3 never gets here, because show_network_draft_panel handles it itself. That leaves the
  // plan and the 3D view to the canvas.
  if (editor.view == 2)
    show_network_schema_mode(editor, working, height, model);
  else
    show_network_canvas(editor, height, working, model, check);
}

void show_network_draft_panel(NetworkDialogState& panel, float width, const projekt::Book& model,
                              const gebaeude::Items& working, float canvas_height) {
  NetworkEditor& e = panel.editor;
  // Has to be taken before the tool bar, whose import and example buttons already change the
  // network. It is the state an undo of this frame's edits goes back to.
  Network before = copy_network(e.network);
  show_network_tool_bar(panel, model, working);
  stuecke::spaced_separator(6);
  // Runs after the tool bar, so imported points are included, and before the columns, so edits
  // made there show in the check from the next frame.
  const NetworkCheck check = validate_network(e.network, working, model);

  // The tool bar works on plain bytes: tool 1 means drawing and 0 means not drawing. Both values
  // are written back right after the call, so a changed view is already drawn in this frame.
  std::uint8_t tool = e.drawing ? 1 : 0;
  auto step = static_cast<std::uint8_t>(e.view);
  bool back = false;
  stuecke::network_tool_bar(
      tool, step, network_count_line(e.network, check), network_draft_state(panel), back);
  e.drawing = tool == 1;
  e.view = step;

  if (e.view != 3) {
    rahmen::show_network_columns(
        width,
        canvas_height,
        [&] { network_canvas_column(e, working, model, check, canvas_height); },
        [&] { show_network_dialog(e, panel.route, model, check); });
  } else {
    // taken_from goes along as the network last taken or adopted, next to the draft in the editor.
    show_network_coordination_panel(
        panel.coordination, e, panel.route, width, canvas_height, working, model, panel.taken_from);
  }
  stuecke::spaced_separator(6);
  // A status message takes the place of the hint until something clears it. Undo and the start of
  // a route check both do that.
  const std::string hint =
      !e.status.empty() ? e.status
      : e.view == 3
          ? "Nur eingefügte Wege und vorgemerkte Anfragen kommen ins Netz. Das Tragwerk bleibt unverändert."
          : "Entwurf · Leitungen direkt zwischen den gesetzten Punkten. Für Bögen und Abzweige eigene "
            "Punkte setzen.";
  netz::sized_text(hint, 12, netz::secondary_colour);
  // IsItemHovered asks about the item drawn last, so this must directly follow the text. The "%s"
  // keeps a percent sign in the status from being read as a format.
  if (!e.status.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", e.status.c_str());

  bool save = false, adopt = false, close = false;
  // While the discard question is open it replaces the save row, so neither saving nor adopting
  // can be chosen.
  if (panel.discard_asked)
    stuecke::confirm_discard(panel.discard_asked, close);
  else
    stuecke::network_save_row(network_draft_state(panel), save, adopt, close);

  // Undoing and recording exclude each other. If an undo were recorded as a step, the next undo
  // would only bring back what was just undone.
  if (back && !e.undo.empty())
    undo_network_draft(panel);
  else
    record_network_undo_step(e, std::move(before));
  // Handled after the undo, so the integrity check sees the network as it stands at the end of the
  // frame.
  if (save) request_network_draft_save(panel);
  // The refusal is worked out again because this frame's edits or an undo may have changed the
  // draft since the row was drawn.
  if (adopt && !adopt_refusal(panel)) panel.adopt_requested = true;
  if (close) panel.close_requested = true;
}

}  // namespace ortval::netze

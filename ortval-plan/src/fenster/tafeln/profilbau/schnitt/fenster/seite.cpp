/*
 * Draws the link page anew each frame from the editor's state and writes the user's input straight
 * back into it. A proposal takes precedence and is shown for review. Otherwise the order stage
 * decides between the manual form and the order pages, and a pending order turns the order form
 * into its result. The manual form collects tool, targets and offset, has the preview evaluated
 * from them, and then reads volumes and cut edges from that evaluation. Buttons that fail leave
 * their error text in the status, which the page draws beneath whichever stage is shown.
 */
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Geometriekern/src/koerper/form.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/release_panel.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/teile.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::profilbau {
namespace {

// Umlauts too: storey labels and names are German.
std::string lower(std::string_view text) {
  return grundlage::text::full_lower(text);
}

// At most `limit` characters; a longer text is cut at a character boundary.
void limit_chars(std::string& text, std::size_t limit) {
  // `pos` counts bytes and `count` counts characters: "aéb" with limit 2 ends at byte 3 and
  // becomes "aé".
  std::size_t pos = 0, count = 0;
  while (pos < text.size() && count < limit) {
    char32_t c{};
    const std::size_t n = grundlage::text::decode_utf8(text, pos, c);
    // A byte that does not decode ends the loop, which would otherwise never advance. The resize
    // then drops everything from that byte on.
    if (n == 0) break;
    pos += n;
    ++count;
  }
  text.resize(pos);
}

double edge_length(const geometriekern::Segment& s) {
  return geometriekern::norm(s.end - s.start);
}

std::string point_text(const geometriekern::Point3& p) {
  return format_point_m({p.x, p.y, p.z});
}

// Called when the order text is replaced or the edge reference released, so that no message about
// the former input stays on the page.
void clear_messages(LinkEditorState& e) {
  e.status.clear();
  e.hint.clear();
  e.show_previous = false;
}

void show_operation_choice(profil::Link& link) {
  show_section_heading("Verfahren");
  // The horizontal gap shrinks to 2 pixels while the vertical one is kept. The pop after the loop
  // must stay paired with this push.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, ImGui::GetStyle().ItemSpacing.y));
  const profil::Operation ops[] = {
      profil::Operation::difference, profil::Operation::union_, profil::Operation::intersection};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i) ImGui::SameLine();
    const std::string name = operation_name(ops[i]);
    // Each entry gets the size of its own text, because an ImGui selectable without a width fills
    // the row and leaves no space for the next one.
    if (look::selectable(name.c_str(), link.operation == ops[i], 0, ImGui::CalcTextSize(name.c_str())))
      link.operation = ops[i];
  }
  ImGui::PopStyleVar();
  space(5);
}

// `filter` must arrive in lower case, since just the label and key are lowered here. Ticking
// appends, so the targets stand in the order they were ticked, not in list order. A target hidden
// by the filter stays ticked.
void show_target_choice_list(const std::vector<BodyCandidate>& candidates, profil::Link& link,
                             const std::string& filter) {
  for (const BodyCandidate& c : candidates) {
    // The body serving as tool is not offered as a target, because a link cannot cut a body with
    // itself.
    if (c.key == link.tool) continue;
    if (!filter.empty() && lower(c.label).find(filter) == std::string::npos &&
        lower(c.key).find(filter) == std::string::npos)
      continue;
    bool ticked = std::find(link.targets.begin(), link.targets.end(), c.key) != link.targets.end();
    // The key serves as widget identity, as two bodies may carry the same label.
    ImGui::PushID(c.key.c_str());
    if (look::checkbox(c.label.c_str(), &ticked)) {
      if (ticked)
        link.targets.push_back(c.key);
      else
        std::erase(link.targets, c.key);
    }
    tooltip(c.caption + "\n" + c.key);
    ImGui::PopID();
  }
}

void show_offset_fields(OffsetTexts& texts) {
  static constexpr const char* axes[] = {"X", "Y", "Z"};
  // A third of the row after 74 pixels are set aside, held between 55 and 126, less 8. A row of
  // 374 pixels gives 100 - 8 = 92; a row of 200 gives 42, raised to 55, so 47.
  const float width = std::min(std::max((ImGui::GetContentRegionAvail().x - 74) / 3, 55.0f), 126.0f) - 8;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5, ImGui::GetStyle().ItemSpacing.y));
  for (std::size_t k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    sized_text(axes[k], 13, kGreyU);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(width);
    const std::string id = std::string("##Verschneidung") + axes[k];
    // The input stays text while it is being typed, so half-finished numbers are possible here.
    // They are dealt with when the link is built from the inputs.
    if (plattform::gui::text_field(id.c_str(), texts[k])) limit_chars(texts[k], 20);
  }
  ImGui::PopStyleVar();
}

// The sorted cut edges of the selected target; choosing one shows it alone in the result. The edge the
// list stands on, or none when the target has no edges.
std::optional<geometriekern::Segment> show_cut_edge_list(LinkPreview& p, const TargetResult& target) {
  if (target.solid.edges.empty()) return std::nullopt;
  const auto edges = sort_cut_edges(target.solid.edges);
  auto current = std::find_if(
      edges.begin(), edges.end(), [&](const auto& s) { return p.chosen_edge && s.key == *p.chosen_edge; });
  // Without a choice, or when the chosen key is no longer among the edges, the list stands on its
  // first edge. `chosen_edge` itself is left as it is. Dereferencing `current` below relies on the
  // sorted list not being empty.
  if (current == edges.end()) current = edges.begin();
  show_section_heading("Kantenbezug");
  show_muted_note(target.storey + " · " + target.name);
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 2);
  if (look::begin_combo("##Schnittkante", format_edge_key(current->key).c_str())) {
    for (std::size_t i = 0; i < edges.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      if (look::selectable(format_edge_key(edges[i].key).c_str(), edges[i].key == current->key)) {
        // The key is kept rather than the index, so the choice can be found again after the edges
        // have been recalculated.
        p.chosen_edge = edges[i].key;
        p.shown_edge = edges[i];
        p.display = 1;
      }
      tooltip(format_metres(edge_length(edges[i])) + " · " + point_text(edges[i].start));
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // `current` was found before the combo was drawn, so an edge picked in this frame appears here
  // and in the return value from the next frame on.
  show_value_row("Länge", format_metres(edge_length(*current)), kNavyU);
  return *current;
}

// "In 3D zeigen" and "Kante merken" for the edge the list stands on.
void show_edge_reference_buttons(LinkEditorState& e, const geometriekern::Segment& current) {
  LinkPreview& p = e.preview;
  if (button("In 3D zeigen")) {
    // Set here as well as in the list, because the list may stand on its first edge without
    // anything having been picked.
    p.shown_edge = current;
    p.mode = 0;
    p.display = 1;
    e.narrow_page = false;
  }
  ImGui::SameLine();
  if (button("Kante merken"))
    if (auto ok = remember_link_edge(e, current.key); !ok) e.status = ok.error().text;
}

// `result` is none when the link cannot be built or evaluated: a remembered edge can still be released then,
// as the evaluation's message asks.
void show_edge_section(LinkEditorState& e, const LinkResult* result) {
  LinkPreview& p = e.preview;
  space(6);
  if (!e.link.reference) {
    // The selected index outlives the frame while the number of targets can shrink, so it is
    // checked before it is used.
    if (!result || p.selected_target >= result->targets.size()) return;
    if (auto current = show_cut_edge_list(p, result->targets[p.selected_target]))
      show_edge_reference_buttons(e, *current);
    return;
  }
  show_section_heading("Gemerkte Kante");
  show_muted_note(format_edge_key(e.link.reference->key));
  // The remembered key is shown in either case; length and end points need an evaluation that
  // carries the tracked edge.
  if (result && result->tracked) {
    show_value_row("Länge", format_metres(edge_length(*result->tracked)), kNavyU);
    show_muted_note("A · " + point_text(result->tracked->start));
    show_muted_note("B · " + point_text(result->tracked->end));
  }
  // Choice and highlight go together with the reference, so the edge list that returns in the next
  // frame starts on its first edge again.
  if (button("Bezug lösen")) {
    e.link.reference.reset();
    p.shown_edge.reset();
    p.chosen_edge.reset();
    clear_messages(e);
  }
}

void show_link_order_block(const profil::Order& order) {
  draw_text_rows(link_order_rows(order));
}

void show_link_result_table(const LinkResult& result, const std::optional<LinkResult>& earlier) {
  draw_text_rows(link_result_rows(result, earlier));
}

// The order of the blocks matters: tool, targets and offset are edited first, then the link is
// built and evaluated, and the rows below show the result of this frame's input.
void show_manual_form(LinkEditorState& e, app::EditorState& s) {
  show_operation_choice(e.link);
  const std::vector<BodyCandidate> candidates = link_candidates(e);
  // A link needs one body as tool and another as target, so with fewer than two candidates the
  // page explains this and offers to make a body.
  if (candidates.size() < 2) {
    show_section_heading("Zwei Ausgangskörper");
    show_muted_note(
        "Ein Ziel nimmt die Änderung auf. Ein zweiter Körper gibt die Werkzeugform an. Beide brauchen eine "
        "Extrusion mit geraden Profilkanten.");
    if (button("Körper aus Profil")) request_link_page_change(e, s, {LinkPageChange::Kind::new_body, {}});
    show_muted_note("Bereits benutzte Körper findest du unter ihrer Verknüpfung.");
  } else {
    show_section_heading("Werkzeug");
    // Finds nothing while no tool is chosen or when its key is not among the candidates; the combo
    // then shows the prompt instead of a label.
    auto tool = std::find_if(
        candidates.begin(), candidates.end(), [&](const BodyCandidate& c) { return c.key == e.link.tool; });
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 2);
    if (look::begin_combo("##Schnittwerkzeug",
                          tool == candidates.end() ? "Werkzeug wählen" : tool->label.c_str())) {
      std::vector<zeilen::ToolBody> bodies;
      for (const BodyCandidate& c : candidates) bodies.push_back({c.key, c.label, c.caption});
      zeilen::show_tool_body_choices(bodies, e.link.tool, e.link.targets);
      ImGui::EndCombo();
    }
    space(3);
    show_section_heading("Ziele");
    if (candidates.size() >= 8) {
      ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 8);
      plattform::gui::text_field("##Zielfilter", e.target_filter, "Geschoss, Name oder Kennung");
    }
    // The list grows with the candidates up to 122 pixels and scrolls beyond that. With 25 pixels
    // per row, four candidates give 104, while five would give 129 and are capped.
    const float rows_height = std::min(122.0f, ImGui::GetFrameHeightWithSpacing() * candidates.size() + 4);
    if (ImGui::BeginChild("##Ziele", ImVec2(0, rows_height)))
      show_target_choice_list(candidates, e.link, lower(e.target_filter));
    // ImGui requires EndChild even when BeginChild returns false.
    ImGui::EndChild();
    // Counts ticks that the filter or the scroll position hides as well.
    if (e.link.targets.size() >= 3) show_muted_note(std::to_string(e.link.targets.size()) + " gewählt");
  }
  // Either a tool or one target is enough to go on. With neither, the preview is not refreshed and
  // no further field is drawn.
  if (e.link.tool.empty() && e.link.targets.empty()) return;

  space(6);
  show_section_heading("Werkzeugversatz in mm");
  show_offset_fields(e.offset_texts);
  show_muted_note("Ab dem Quellprofil · X rechts, Y nach unten, Z nach oben");
  if (e.link.origin)
    sized_text("Ursprünglicher Auftrag · " + format_order_summary(*e.link.origin), 12, kAmberU, true);

  space(6);
  show_section_heading("Material");
  // `e.link` is the draft, `link` the result of combining it with the offset texts, which may
  // fail. The preview must be refreshed before `evaluation` is read below, and it is told of a
  // failed build too.
  const auto link = build_link_from_inputs(e.link, e.offset_texts);
  refresh_link_preview(e.page, e.model, link);
  // Three cases show something: inputs that do not build, an evaluation that failed, and one that
  // succeeded. While there is no evaluation, no row appears.
  if (!link) {
    sized_text("Bitte die Eingaben prüfen.", 13.3f, kRedU, true);
  } else if (e.page.evaluation && !*e.page.evaluation) {
    sized_text(e.page.evaluation->error().text, 13.3f, kRedU, true);
  } else if (e.page.evaluation) {
    // The first star unwraps the optional, the second the result inside it; the branches above
    // have checked both.
    const LinkResult& r = **e.page.evaluation;
    double before = 0, after = 0;
    for (const TargetResult& t : r.targets) {
      before += t.volume_before;
      after += t.volume_after;
    }
    show_value_row("Ausgangsform", format_cubic_metres(before), kNavyU);
    show_value_row("Ergebnis", format_cubic_metres(after), kNavyU);
    // Signed: targets going from 1.2 and 0.8 to 1.0 and 0.7 give 2.0 before, 1.7 after and a
    // change of -0.3.
    show_value_row("Änderung", format_cubic_metres(after - before), kNavyU);
    if (auto warning = target_material_warning(link->operation, r)) sized_text(*warning, 13.3f, kRedU, true);
    for (std::size_t i = 0; i < r.targets.size(); ++i) {
      const TargetResult& t = r.targets[i];
      ImGui::PushID(static_cast<int>(i));
      if (look::selectable((t.storey + " · " + t.name + " · " + format_cubic_metres(t.volume_after)).c_str(),
                           i == e.preview.selected_target)) {
        e.preview.selected_target = i;
        // Edges belong to the solid of one target, so choice and highlight are dropped when
        // another is selected, and the cut returns to the middle.
        e.preview.shown_edge.reset();
        e.preview.chosen_edge.reset();
        e.preview.cut_fraction = 0.5;
        // Whatever was drawn earlier in this frame, such as the rows above, still shows the old
        // selection; the immediate repaint brings it up to date.
        plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      }
      tooltip(format_target_change_line(t));
      ImGui::PopID();
    }
  }
  // The pointer is handed over only when the link builds and its evaluation succeeded, so no edges
  // are listed for inputs that do not build.
  show_edge_section(e, link && e.page.evaluation && *e.page.evaluation ? &**e.page.evaluation : nullptr);

  space(6);
  show_section_heading("Bezeichnung");
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 8);
  if (plattform::gui::text_field("##Verknuepfungsname", e.link.name)) limit_chars(e.link.name, 80);
  // Releasing is offered only for a link the model already holds under this key; a new draft has
  // nothing to release.
  if (e.model.cuts.contains(e.key)) {
    space(7);
    if (button("Verknüpfung lösen …"))
      if (auto ok = propose_link_change(e, s, true); !ok) e.status = ok.error().text;
  }
}

void show_order_text_buttons(LinkEditorState& e, app::EditorState& s, const app::WindowCalls& calls) {
  if (button("Beispieltext", !e.dictation)) {
    e.task = kLinkSampleOrder;
    clear_messages(e);
  }
  ImGui::SameLine();
  const bool editor_listens = s.session.dictation != nullptr;
  // Blocked while the editor's session is dictating, whoever started it. The flag is set only if
  // the start succeeds and the session really holds a dictation, because it locks the text field
  // and the other order buttons.
  if (button(e.dictation ? "Hört zu …" : "Diktieren", !editor_listens && !e.dictation))
    e.dictation = app::start_dictation(s, calls, false) && s.session.dictation != nullptr;
}

void show_order_request_buttons(LinkEditorState& e, app::EditorState& s, const konto::AccountState* account) {
  if (button("Freies Beispiel", !e.dictation)) {
    e.task = kLinkSampleFreeOrder;
    clear_messages(e);
  }
  // The label must match that of the button that follows, here and below, so change both together.
  rahmen::beside_if_it_fits("Lokale KI beauftragen");
  if (button("Lokale KI beauftragen", !e.dictation))
    if (auto ok = start_link_order_job(e, s); !ok) e.status = ok.error().text;
  rahmen::beside_if_it_fits("ChatGPT-Freigabe prüfen");
  // Without an account the button is disabled, which also protects the dereference below. The job
  // is tested although the form leaves out these buttons while one runs, since the button above
  // may have started one in this very frame.
  if (button("ChatGPT-Freigabe prüfen", account && !e.order_job && !e.dictation))
    if (auto ok = start_outside_check(e, s, *account); !ok) e.status = ok.error().text;
}

void show_order_form(LinkEditorState& e, app::EditorState& s, const app::WindowCalls& calls,
                     const konto::AccountState* account) {
  // An open outside check replaces the whole form. It goes on as long as no message comes back;
  // the first message goes to the status and closes it. A missing account yields a message at
  // once, so the check ends in the same frame and `account` is not dereferenced.
  if (outside_check_open(e)) {
    std::optional<std::string> message =
        account ? stuecke::show_outside_model_check(e.outside,
                                                    *account,
                                                    build_outside_check_request(e, s),
                                                    [&] { return send_outside_check(e, s, *account); })
                : std::optional<std::string>("Keine Freigabe vorhanden.");
    if (message) {
      e.status = *message;
      reset_outside_check(e);
    }
    return;
  }
  show_section_heading("Lage und Verfahren");
  show_muted_note(
      "Markierte Ziele und Werkzeug bleiben erhalten. Alle Versatzwerte beziehen sich auf die ursprüngliche "
      "Werkzeuglage.");
  const bool locked = e.dictation || e.order_job.has_value();
  ImGui::BeginDisabled(locked);
  // A UTF-8 character takes at most 4 bytes, so 580 of them need 2320 bytes plus the terminator.
  // Plain ASCII could fill the buffer with more characters, hence the limit after editing.
  char buffer[4 * 580 + 1];
  // A longer text is cut for display only: `e.task` is written back solely after an edit.
  const std::size_t n = std::min(e.task.size(), sizeof buffer - 1);
  std::memcpy(buffer, e.task.data(), n);
  buffer[n] = 0;
  if (ImGui::InputTextMultiline(
          "##Verschneidungsauftrag",
          buffer,
          sizeof buffer,
          ImVec2(ImGui::GetContentRegionAvail().x - 4, ImGui::GetTextLineHeight() * 5 + 8)) &&
      !locked) {
    e.task = buffer;
    limit_chars(e.task, 580);
  }
  // The sample is painted by hand as a placeholder, since ImGui's hint variant is for single-line
  // input. This must directly follow the input, because the item queries refer to the last item
  // drawn.
  if (e.task.empty() && !ImGui::IsItemActive()) {
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + 4, at.y + 3),
                                        kGreyU,
                                        kLinkSampleOrder.data(),
                                        kLinkSampleOrder.data() + kLinkSampleOrder.size());
  }
  ImGui::EndDisabled();
  if (e.order_job) {
    // Whole seconds, rounded down: 2.9 s shows as 2. The steady clock keeps the count unaffected
    // by changes to the system time.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                          e.order_job->started);
    stuecke::spinner(7);
    ImGui::SameLine();
    sized_text("Lokale Zuordnung · " + std::to_string(seconds.count()) + " s", 13.3f, kPetrolU);
    // While the job runs the order buttons are not drawn, so neither the text nor a second job can
    // be started from here.
    return;
  }
  show_order_text_buttons(e, s, calls);
  show_muted_note("Mit X, Y und Z vor dem Wert direkt prüfen. Fehlende Achsen bleiben unverändert.");
  space(6);
  show_section_heading("Freier Auftrag");
  show_muted_note(
      "Die lokale KI ordnet drei Maße in mm den Achsen zu. Sie erhält nur Auftrag und Maßangaben.");
  show_order_request_buttons(e, s, account);
}

// Requires a pending order, which the page checks before calling. Both the draft with the order
// and the draft without it are evaluated on each call, so the table can compare them.
void show_order_result(LinkEditorState& e) {
  show_link_order_block(*e.pending_order);
  space(6);
  show_section_heading("Ergebnis des Auftrags");
  auto with_order = build_working_link_with_order(e);
  // A failed build is carried over into the evaluation's result type, so one branch below reports
  // either error.
  grundlage::Result<LinkResult> result =
      with_order ? evaluate_body_link(*with_order, e.model)
                 : grundlage::Result<LinkResult>(std::unexpected(with_order.error()));
  if (!result) {
    sized_text(result.error().text, 13.3f, kRedU, true);
    return;
  }
  std::optional<LinkResult> earlier;
  // If the plain draft does not build or evaluate, `earlier` stays empty and the order's result is
  // still shown.
  if (auto plain = build_link_from_inputs(e.link, e.offset_texts))
    if (auto r = evaluate_body_link(*plain, e.model)) earlier = std::move(*r);
  show_link_result_table(*result, earlier);
}

// Requires a proposal. Without a proposed link and its result the change is described as a
// release, using the current result; otherwise the new link is set against the current one, if
// there is one.
void show_review(LinkEditorState& e) {
  const LinkChange& c = *e.proposal;
  if (!c.proposed || !c.proposed_result) {
    if (c.current_result) {
      show_section_heading("Verknüpfung lösen");
      show_muted_note(
          "Alle Ausgangskörper werden wieder einzeln in ihrer ursprünglichen Lage sichtbar. Die "
          "Profilzeichnungen "
          "bleiben erhalten.");
      // After comes first and before second, because releasing takes each target back from its cut
      // volume to its original one.
      for (const TargetResult& t : c.current_result->targets)
        show_muted_note(t.name + " · " + format_cubic_metres(t.volume_after) + " \xE2\x86\x92 " +
                        format_cubic_metres(t.volume_before));
      show_section_heading("Wieder einzeln");
      show_muted_note(c.current_result->tool_name + " · " +
                      format_cubic_metres(c.current_result->tool_volume));
      if (c.current_result->tracked) show_muted_note("Der Bezug auf die Schnittkante entfällt.");
    }
  } else {
    const profil::Link& after = *c.proposed;
    show_section_heading(after.name);
    if (c.current) show_muted_note("Bisher · " + format_link_summary(*c.current));
    if (after.origin) {
      space(6);
      show_link_order_block(*after.origin);
      // Only offset and operation are compared with the order; changed targets or another tool do
      // not count as a correction here.
      if (after.offset != after.origin->offset || after.operation != after.origin->operation)
        sized_text("Manuell korrigiert", 14, kAmberU);
    }
    show_muted_note("Zur Übernahme · " + operation_name(after.operation) + " · Δ " +
                    format_point_m(after.offset));
    if (!c.forms.bodies.empty())
      show_muted_note("Zusätzlich anlegen · " + std::to_string(c.forms.bodies.size()) + " Körper und " +
                      std::to_string(c.forms.sketches.size()) + " Profile");
    if (c.current) {
      // A copy, so that adding the tool leaves the proposal untouched. A body counts as kept in
      // either role: with targets A and B and tool C before, and target A with tool B now, only C
      // is listed as its own form again.
      std::vector<std::string> bodies = c.current->targets;
      bodies.push_back(c.current->tool);
      for (const std::string& key : bodies) {
        const bool kept = key == after.tool ||
                          std::find(after.targets.begin(), after.targets.end(), key) != after.targets.end();
        const auto body = e.model.solids.find(key);
        // Keys the model no longer holds are passed over, as there is no name to show.
        if (!kept && body != e.model.solids.end())
          show_muted_note("Wieder als eigene Form · " + body->second.name);
      }
    }
    space(6);
    show_link_result_table(*c.proposed_result, c.current_result);
  }
  space(6);
  show_muted_note("Stand " + std::to_string(e.generation) + " · " + c.storey);
}

}  // namespace

void show_body_link_page(LinkEditorState& e, app::EditorState& s, const app::WindowCalls& calls,
                         const konto::AccountState* account) {
  // Items get the width of the page less 9 pixels, but at least 122, so fields stay usable in a
  // narrow page.
  ImGui::PushItemWidth(std::max(ImGui::GetContentRegionAvail().x - 9, 122.0f));
  if (e.proposal)
    show_review(e);
  else if (!e.order_stage)
    show_manual_form(e, s);
  else if (!e.pending_order)
    show_order_form(e, s, calls, account);
  else
    show_order_result(e);
  ImGui::PopItemWidth();
  // Drawn after the stage, so an error from a button pressed in this frame is visible at once.
  if (!e.status.empty()) sized_text(e.status, 13.3f, kRedU, true);
  space(13);
}

}  // namespace ortval::profilbau

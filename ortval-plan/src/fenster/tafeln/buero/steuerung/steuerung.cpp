#include "ortval-plan/src/fenster/tafeln/buero/steuerung/steuerung.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/voice_panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/korrektur/correction.hpp"
#include "ortval-plan/src/modell/mikro/diktat.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::buero {

namespace {

using gebaeude::Kind;

std::string_view pick(bool italian, std::string_view german, std::string_view it) {
  return italian ? it : german;
}

const gebaeude::Item* find_id(const gebaeude::Items& items, std::uint32_t id) {
  for (const gebaeude::Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

// The one selected object, as the office commands read it.
std::optional<std::uint32_t> single_selection(const app::ProjectView& editor) {
  if (editor.plan_interaction.selected.size() > 1) return std::nullopt;
  return editor.selection.item;
}

double item_width(const gebaeude::Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

}  // namespace

VoiceCommandState open_voice_commands(const app::EditorState& editor) {
  VoiceCommandState s;
  if (const auto selected = single_selection(editor.project_view)) {
    s.had_selection = true;
    s.selected_id = *selected;
  }
  return s;
}

std::string output_summary_text(const ausgabe::Meta& meta, bool italian) {
  static constexpr const char* langs[] = {"DE", "IT", "EN", "FR"};
  static constexpr const char* formats[] = {"A3", "A2", "A1"};
  const char* lang = meta.lang.value < 4 ? langs[meta.lang.value] : "?";
  const char* format = meta.format.value < 3 ? formats[meta.format.value] : "?";
  return std::string(lang) + " · " + format + " · 1:" + std::to_string(meta.scale) + " · " +
         std::string(pick(italian, "Index", "Indice")) + " " + meta.revision;
}

std::string_view voice_action_label(const OfficeCommand& command, bool italian) {
  switch (command.index()) {
    case 0:
      return pick(italian, "Auswählen", "Seleziona");
    case 1:
      return pick(italian, "Im Grundriss prüfen", "Verifica in pianta");
    case 2:
      return pick(italian, "Detailserie öffnen", "Apri serie dettagli");
    default:
      return pick(italian, "Zur Ausgabevorschau", "Anteprima tavole");
  }
}

std::vector<std::string> voice_examples(const gebaeude::Items& active, bool italian) {
  std::uint32_t first = 21;
  for (const gebaeude::Item& it : active)
    if (it.kind == Kind::window) {
      first = it.id;
      break;
    }
  return {std::string(pick(italian, "Wähle Fenster ", "Seleziona la finestra ")) + std::to_string(first),
          std::string(pick(italian, "Dieses Fenster 1,80 m breit", "Questa finestra larga 1,80 m")),
          std::string(
              pick(italian, "Brüstung dieses Fensters auf 85 cm", "Davanzale di questa finestra a 85 cm")),
          std::string(pick(italian, "Details für alle Fenster", "Dettagli per tutte le finestre")),
          std::string(pick(italian, "Planausgabe Italienisch A2 1:50", "Tavola in tedesco A2 1:50"))};
}

std::string office_item_label(const gebaeude::Item& item, bool italian) {
  const auto two = [](std::uint32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  switch (item.kind) {
    case Kind::wall:
      return std::string(pick(italian, "Wand", "Parete")) + " W" + two(item.id);
    case Kind::door:
      return std::string(pick(italian, "Tür", "Porta")) + " T" + two(item.id);
    case Kind::window:
      return std::string(pick(italian, "Fenster", "Finestra")) + " F" + two(item.id);
    default:
      return "ID " + two(item.id);
  }
}

std::vector<std::string> affected_labels(const gebaeude::Items& before, const gebaeude::Items& after,
                                         std::uint32_t commanded, bool italian) {
  // Exact comparison field by field: a NaN differs from itself, as an unsettled value should.
  const auto same = [](const gebaeude::Item& x, const gebaeude::Item& y) {
    return x.a.x == y.a.x && x.a.y == y.a.y && x.b.x == y.b.x && x.b.y == y.b.y && x.thick == y.thick &&
           x.height == y.height && x.sill == y.sill && x.host == y.host && x.back_swing == y.back_swing &&
           x.kind == y.kind;
  };
  std::vector<std::string> out;
  for (const gebaeude::Item& it : after) {
    if (it.id == commanded) continue;
    const gebaeude::Item* was = find_id(before, it.id);
    if (!was || !same(*was, it)) out.push_back(office_item_label(it, italian));
  }
  return out;
}

void push_line(SelectionPreview& preview, std::string_view line) {
  preview.lines.emplace_back(line);
}

grundlage::Result<SelectionPreview> preview_selection_command(const app::EditorState& editor,
                                                              std::string_view text, bool italian,
                                                              bool output_proposal_open) {
  auto command = parse_office_command(
      {editor.document.model, editor.document.items, single_selection(editor.project_view)}, text);
  if (!command) return std::unexpected(command.error());
  SelectionPreview p{*command, {}, {}, std::nullopt, {}};
  const std::string storey =
      gebaeude::storey_label(editor.document.model, projekt::active_storey(editor.document.model));
  const auto joined = [](const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& l : labels) out += (out.empty() ? "" : ", ") + l;
    return out;
  };
  if (const auto* sel = std::get_if<Select>(&*command)) {
    const gebaeude::Item* found = find_id(editor.document.items, sel->object);
    if (!found) return grundlage::fail("Bauteil fehlt.");
    p.title = pick(italian, "Auswahl", "Selezione");
    std::string line = office_item_label(*found, italian) + "   ·   " + storey;
    if (found->host)
      line += "   ·   W" + std::string(found->host < 10 ? "0" : "") + std::to_string(found->host);
    push_line(p, std::move(line));
    push_line(p,
              pick(italian, "Nur auswählen. Geometrie unverändert.", "Solo selezione. Geometria invariata."));
  } else if (const auto* m = std::get_if<SetMeasure>(&*command)) {
    const gebaeude::Item* found = find_id(editor.document.items, m->object);
    if (!found) return grundlage::fail("Objekt fehlt.");
    gebaeude::Item changed = *found;
    double old_value = 0;
    std::string_view label;
    switch (m->measure) {
      case TargetMeasure::width: {
        label = pick(italian, "Breite", "Larghezza");
        old_value = item_width(changed);
        const double cx = (changed.a.x + changed.b.x) / 2, cy = (changed.a.y + changed.b.y) / 2;
        if (old_value > 0) {
          const double f = m->value / old_value;
          changed.a = {cx + (changed.a.x - cx) * f, cy + (changed.a.y - cy) * f};
          changed.b = {cx + (changed.b.x - cx) * f, cy + (changed.b.y - cy) * f};
        }
        break;
      }
      case TargetMeasure::height:
        label = pick(italian, "Höhe", "Altezza");
        old_value = changed.height;
        changed.height = m->value;
        break;
      case TargetMeasure::sill:
        label = pick(italian, "Brüstung", "Davanzale");
        old_value = changed.sill;
        changed.sill = m->value;
        break;
    }
    if (std::abs(m->value - old_value) <= 1e-8)
      return grundlage::fail(std::string(pick(italian, "Maß unverändert.", "Misura invariata.")));
    // A width cannot be set on an object without length: there is no axis to stretch.
    if (m->measure == TargetMeasure::width && old_value <= 0) return grundlage::fail("Objekt fehlt.");
    auto updated = umformen::update_dependent_geometry(
        editor.document.items,
        {kern::SetOp{changed}},
        editor.view.keep_wall_joints,
        gebaeude::highest_item_id(editor.document.model.house, editor.document.items));
    if (!updated) return std::unexpected(updated.error());
    auto checked = app::validate_object_list(editor, std::move(*updated));
    if (!checked) return std::unexpected(checked.error());
    const char* prefix = changed.kind == Kind::wall ? "W-" : changed.kind == Kind::door ? "T-" : "F-";
    p.title = std::string(prefix) + (m->object < 10 ? "0" : "") + std::to_string(m->object);
    const std::uint64_t unit = editor.document.model.office.unit;
    push_line(p,
              std::string(label) + "    " + korrektur::format_length_unit(unit, old_value * 1000) +
                  "   →   " + korrektur::format_length_unit(unit, m->value * 1000));
    if (const auto others = affected_labels(editor.document.items, *checked, m->object, italian);
        !others.empty())
      push_line(p,
                std::string(pick(italian, "Auch betroffen", "Anche interessati")) + "   " + joined(others));
    push_line(p,
              pick(italian,
                   "Im Grundriss kontrollieren und dort übernehmen, korrigieren oder verwerfen.",
                   "Verificare in pianta, poi applicare, correggere o scartare."));
    const auto it = std::find_if(
        checked->begin(), checked->end(), [&](const gebaeude::Item& i) { return i.id == m->object; });
    p.changed = it == checked->end() ? changed : *it;
    p.items = std::move(*checked);
  } else if (const auto* group = std::get_if<DetailGroup>(&*command)) {
    p.title = pick(italian, "Detailgruppe", "Gruppo dettagli");
    push_line(p, p.title + "   ·   " + std::to_string(group->windows.size()));
    for (std::size_t n = 0; n < gebaeude::storey_count(editor.document.model); ++n) {
      const gebaeude::Items* list =
          gebaeude::model_storey_items(editor.document.model, editor.document.items, n);
      if (!list) continue;
      std::vector<std::string> labels;
      for (const gebaeude::Item& it : *list)
        if (group->windows.contains(it.id)) labels.push_back(office_item_label(it, italian));
      if (labels.empty()) continue;
      push_line(p, gebaeude::storey_label(editor.document.model, n) + "   ·   " + joined(labels));
    }
    push_line(p,
              pick(italian,
                   "Auswahl in der Detailserie öffnen. Den Auftrag dort festlegen und starten.",
                   "Apri la selezione nei dettagli. Imposta e avvia il lavoro nella scheda."));
  } else {
    const auto& out = std::get<Output>(*command);
    if (output_proposal_open)
      return grundlage::fail(std::string(pick(italian,
                                              "Zuerst den offenen Ausgabevorschlag abschließen.",
                                              "Completare prima la proposta di stampa.")));
    p.title = pick(italian, "Planausgabe", "Tavole");
    push_line(p, p.title);
    push_line(p,
              output_summary_text(editor.document.model.meta, italian) + "   →   " +
                  output_summary_text(out.meta, italian));
    push_line(p,
              pick(italian,
                   "Die Ausgabe öffnet sich zur Prüfung. Es wird keine Datei geschrieben.",
                   "Si apre l’anteprima. Nessun file verrà scritto."));
  }
  return p;
}

DictationResult run_voice_dictation(bool italian, const Dictate& dictate, const std::function<void()>& wake) {
  DictationResult result = dictate ? dictate(italian) : mikro::dictate_text(italian);
  if (wake) wake();
  return result;
}

void start_dictation(VoiceCommandState& state, bool italian, Dictate dictate, std::function<void()> wake) {
  if (state.dictation) return;
  state.proposal.reset();
  state.message.reset();
  auto started = grundlage::job_runner().start(
      "Sprachbefehl", [italian, dictate = std::move(dictate), wake = std::move(wake)] {
        return run_voice_dictation(italian, dictate, wake);
      });
  if (!started) {
    state.message = started.error().text;
    return;
  }
  state.dictation = std::move(*started);
}

void poll_voice_dictation(VoiceCommandState& state,
                          const std::function<void(std::chrono::milliseconds)>& repaint_after) {
  if (!state.dictation) return;
  std::optional<DictationResult> result;
  switch (state.dictation.poll(result)) {
    case grundlage::JobPoll::running:
      if (repaint_after) repaint_after(std::chrono::milliseconds(150));
      return;
    case grundlage::JobPoll::done:
      if (*result) {
        state.order = std::move(**result);
        state.message.reset();
      } else {
        state.message = result->error().text;
      }
      break;
    case grundlage::JobPoll::interrupted:
      state.message = "Aufnahme unterbrochen.";
      break;
  }
}

bool can_check_voice_order(const VoiceCommandState& state) {
  return !state.dictation && !grundlage::text::trimmed_lower(state.order).empty();
}

void check_voice_order(VoiceCommandState& state, const app::EditorState& editor, bool italian) {
  if (!can_check_voice_order(state)) return;
  const auto selected = single_selection(editor.project_view);
  const bool same = selected ? state.had_selection && state.selected_id == *selected : !state.had_selection;
  state.proposal.reset();
  if (!same) {
    state.message =
        std::string(pick(italian, "Auswahl geändert. Dialog neu öffnen.", "Selezione cambiata. Riaprire."));
    return;
  }
  auto proposal = preview_selection_command(editor, state.order, italian, state.output_proposal_open);
  if (!proposal) {
    state.message = proposal.error().text;
    return;
  }
  state.message.reset();
  state.proposal = std::move(*proposal);
}

void set_voice_order(VoiceCommandState& state, std::string text) {
  if (text == state.order) return;
  state.order = std::move(text);
  state.proposal.reset();
  state.message.reset();
}

VoiceRequest show_voice_buttons(VoiceCommandState& state, bool italian) {
  VoiceRequest request = VoiceRequest::none;
  // A disabled item can still be activated through navigation; the guard keeps the rule.
  const bool running = state.dictation.active();
  ImGui::BeginDisabled(running);
  if (stuecke::plain_choice_button(pick(italian, "Schließen", "Chiudi")) && !running)
    request = VoiceRequest::close;
  ImGui::EndDisabled();
  if (state.discard_question) {
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    stuecke::secondary_label(pick(italian, "Geprüften Vorschlag verwerfen?", "Scartare la proposta?"));
    ImGui::SameLine();
    if (stuecke::plain_choice_button(pick(italian, "Verwerfen", "Scarta"))) {
      state.proposal.reset();
      state.discard_question = false;
      state.close_requested = true;
    }
    ImGui::SameLine();
    if (stuecke::plain_choice_button(pick(italian, "Zurück", "Indietro"))) state.discard_question = false;
  } else if (state.proposal) {
    ImGui::SameLine();
    if (stuecke::plain_choice_button(pick(italian, "Vorschau verwerfen", "Scarta anteprima")))
      state.proposal.reset();
  }
  if (state.proposal) {
    ImGui::SameLine();
    bool act = false;
    stuecke::voice_action_button(voice_action_label(state.proposal->command, italian), act);
    if (act) request = VoiceRequest::act;
  }
  if (request == VoiceRequest::close) state.close_requested = true;
  return request;
}

// The item the window was opened on, as long as it is still in the working list.
std::string voice_reference_text(const VoiceCommandState& state, const app::Document& editor, bool italian) {
  const std::string storey = gebaeude::storey_label(editor.model, projekt::active_storey(editor.model));
  const gebaeude::Item* it = state.had_selection ? find_id(editor.items, state.selected_id) : nullptr;
  const std::string reference =
      it ? office_item_label(*it, italian) : std::string(pick(italian, "Keine Auswahl", "Nessuna selezione"));
  return std::string(pick(italian, "Bezug", "Riferimento")) + "   ·   " + storey + "   ·   " + reference;
}

void show_dictation_badge(bool running, bool italian) {
  stuecke::framed_group([&] {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float r = 4;
    const ImU32 dot = running ? look::col32(look::warning_red) : look::col32(look::teal);
    ImGui::GetWindowDrawList()->AddCircleFilled(
        ImVec2(at.x + r, at.y + ImGui::GetTextLineHeight() / 2), r, dot);
    ImGui::Dummy(ImVec2(2 * r + 4, ImGui::GetTextLineHeight()));
    ImGui::SameLine();
    stuecke::coloured_text(
        pick(italian, "Diktat auf diesem Gerät", "Dettatura locale"), 12, stuecke::kSecondary);
  });
}

void show_voice_header(VoiceCommandState& state, bool italian) {
  stuecke::heading(pick(italian, "Sprachsteuerung", "Comandi vocali"), 22);
  ImGui::SameLine();
  show_dictation_badge(state.dictation.active(), italian);
  // The language the next dictation is spoken in, at the heading's right end.
  ImGui::SameLine();
  stuecke::show_dictation_language_row(state.dictation_language, state.dictation ? 0 : -1, italian ? 1 : 0);
}

void order_dialog_buttons(VoiceCommandState& state, const app::EditorState& editor, bool italian) {
  const bool running = state.dictation.active();
  // One microphone: another dictation of the editor keeps this one from starting.
  const bool other_dictation = editor.session.dictation != nullptr;
  ImGui::BeginDisabled(running || other_dictation);
  const bool dictate =
      stuecke::plain_choice_button(running ? pick(italian, "Diktat läuft …###diktat", "Dettatura …###diktat")
                                           : pick(italian, "Diktieren###diktat", "Detta###diktat"));
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip(
        "%s", pick(italian, "Neues Diktat ersetzt den Text.", "La dettatura sostituisce il testo.").data());
  if (dictate && !running && !other_dictation) start_dictation(state, state.dictation_language == 1);
  ImGui::SameLine();
  const bool can_check = can_check_voice_order(state);
  ImGui::BeginDisabled(!can_check);
  const bool check = stuecke::plain_choice_button(pick(italian, "Auftrag prüfen", "Verifica"));
  ImGui::EndDisabled();
  if (check && can_check) check_voice_order(state, editor, italian);
}

void show_voice_order_panel(VoiceCommandState& state, const app::EditorState& editor, bool italian) {
  const bool running = state.dictation.active();
  stuecke::heading(voice_reference_text(state, editor.document, italian), 15, stuecke::kAccent);
  stuecke::coloured_text(pick(italian,
                              "Auftrag eintippen oder einmalig bis zu 8 s diktieren.",
                              "Scrivi un comando o detta una volta per 8 s al massimo."),
                         12,
                         stuecke::kSecondary);
  ImGui::Dummy(ImVec2(0, 6));
  std::string text(grundlage::text::prefix_code_points(state.order, 750));
  ImGui::BeginDisabled(running);
  const std::string hint(pick(italian, "Was soll sich ändern?", "Cosa vuoi modificare?"));
  // A full field drops what is typed into it, never the end of the order already there.
  ImGui::SetNextItemWidth(-1);
  const bool edited = plattform::gui::text_field("##auftrag",
                                                 text,
                                                 "",
                                                 ImGuiInputTextFlags_Multiline,
                                                 ImGui::GetTextLineHeightWithSpacing() * 3 + 8,
                                                 750);
  if (state.order.empty() && !ImGui::IsItemActive()) {
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(at.x + 6, at.y + 4), look::col32(look::muted, 160), hint.c_str());
  }
  ImGui::EndDisabled();
  if (edited && !running) {
    set_voice_order(state, std::move(text));
    state.discard_question = false;
  }

  order_dialog_buttons(state, editor, italian);
  ImGui::Dummy(ImVec2(0, 8));
  if (state.message) {
    ImGui::PushTextWrapPos(0);
    stuecke::coloured_text(*state.message, 12, stuecke::kWarning);
    ImGui::PopTextWrapPos();
  }
  stuecke::spaced_separator(6);
  stuecke::heading(pick(italian, "Beispiele zum Anpassen", "Esempi da adattare"), 14);
  ImGui::BeginDisabled(running);
  ImGui::PushStyleColor(ImGuiCol_Button, look::col32(look::pale_grey_blue));
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::muted));
  for (const std::string& example : voice_examples(editor.document.items, italian)) {
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    const ImVec2 text = ImGui::CalcTextSize(example.c_str());
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const bool clicked = look::button(
        example.c_str(), ImVec2(std::max(80.0f, text.x + 2 * pad.x), std::max(25.0f, text.y + 2 * pad.y)));
    ImGui::SetWindowFontScale(1);
    if (clicked && !running) {
      set_voice_order(state, example);
      state.message.reset();
      state.proposal.reset();
    }
  }
  ImGui::PopStyleColor(2);
  ImGui::EndDisabled();
}

void show_command_preview(const VoiceCommandState& state, const app::EditorState& editor, bool italian) {
  const auto selected = single_selection(editor.project_view);
  std::vector<std::string> lines;
  if (state.proposal) {
    lines.push_back(state.proposal->title);
    lines.insert(lines.end(), state.proposal->lines.begin(), state.proposal->lines.end());
  }
  // The thumbnail takes what the column leaves after the heading and a few text lines.
  const float thumbnail = std::clamp(ImGui::GetContentRegionAvail().y - 120, 80.0f, 180.0f);
  stuecke::voice_selection_panel(
      {state.proposal.has_value(),
       &editor.document.items,
       selected ? std::span<const std::uint32_t>(&*selected, 1) : std::span<const std::uint32_t>{},
       state.proposal ? &state.proposal->items : nullptr,
       std::move(lines),
       italian,
       thumbnail});
}

void show_voice_columns(VoiceCommandState& state, const app::EditorState& editor, bool italian,
                        float height) {
  if (!ImGui::BeginTable("sprache-spalten", 2, ImGuiTableFlags_NoSavedSettings)) return;
  const float column = std::max(40.0f, height - 104);
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  if (ImGui::BeginChild("sprache-auftrag", ImVec2(0, column))) show_voice_order_panel(state, editor, italian);
  ImGui::EndChild();
  ImGui::TableSetColumnIndex(1);
  if (ImGui::BeginChild("sprache-vorschau", ImVec2(0, column))) show_command_preview(state, editor, italian);
  ImGui::EndChild();
  ImGui::EndTable();
}

VoiceRequest show_voice_control_frame(VoiceCommandState& state, const app::EditorState& editor,
                                      bool italian) {
  show_voice_header(state, italian);
  show_voice_columns(state, editor, italian, ImGui::GetContentRegionAvail().y);
  return show_voice_buttons(state, italian);
}

}  // namespace ortval::buero

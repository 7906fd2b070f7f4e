#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"

#include <imgui.h>

#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

bool route_variants_pending(const NetworkDraftState& s) {
  return s.route_step == 3 && s.has_draft && s.variants;
}

bool network_apply_enabled(const NetworkDraftState& s) {
  return s.draft_changed && !route_variants_pending(s);
}

std::string_view network_apply_hover(const NetworkDraftState& s) {
  return route_variants_pending(s) ? "Zuerst den gewählten Weg einfügen oder die Varianten verwerfen."
                                   : "Der Entwurf enthält noch keine Änderungen.";
}

std::string network_summary_label(std::uint64_t points, std::uint64_t segments, double length_m,
                                  std::uint64_t open) {
  const std::string length = grundlage::text::decimal_comma(length_m, 2);
  return std::to_string(points) + " Punkte   ·   " + std::to_string(segments) + " Strecken   ·   " + length +
         " m   ·   " + std::to_string(open) + " zu prüfen";
}

void network_apply_close_row(const NetworkDraftState& s, bool& apply, bool& close) {
  ImGui::BeginGroup();
  apply = highlighted_apply_button("Netz übernehmen", network_apply_enabled(s), 178);
  ImGui::EndGroup();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) && !network_apply_enabled(s))
    ImGui::SetTooltip("%s", std::string(network_apply_hover(s)).c_str());
  same_line();
  ImGui::PushID("network_close");
  close =
      plain_choice_button(std::string(s.draft_changed ? "Entwurf verwerfen" : "Schließen") + "###close", 154);
  ImGui::PopID();
}

void network_save_row(const NetworkDraftState& s, bool& save, bool& apply, bool& close) {
  save = plain_choice_button("Schema und Listen sichern", 215);
  same_line();
  framed_group([&] { network_apply_close_row(s, apply, close); });
}

void network_back_button(const NetworkDraftState& s, bool& back) {
  ImGui::BeginDisabled(!s.history);
  back = look::button("Zurück") && s.history;
  ImGui::EndDisabled();
}

void network_tool_bar(std::uint8_t& tool, std::uint8_t& route_step, const std::string& summary,
                      const NetworkDraftState& s, bool& back) {
  if (look::semi_choice_button(0, "Auswahl", tool == 0).clicked) tool = 0;
  same_line();
  if (look::semi_choice_button(0, "Zeichnen", tool == 1).clicked) {
    tool = 1;
    route_step = 0;
  }
  same_line();
  ImGui::Dummy(ImVec2(6, 0));
  same_line();
  ImGui::TextUnformatted(summary.c_str());
  same_line();
  framed_group([&] { network_back_button(s, back); });
}

bool site_plan_book_enabled(const SiteHandover& s) {
  return !(s.open && s.feedback_pending);
}
bool site_save_enabled(const SiteHandover& s) {
  return s.issue_prepared_and_clean;
}
bool site_journal_enabled(const SiteHandover& s) {
  return s.feedback_checked || s.feedback_issue_clean;
}

void reject_site_feedback(SiteHandover& s, const std::function<void()>& drop_feedback) {
  if (drop_feedback) drop_feedback();
  s.feedback_pending = false;
  s.feedback_checked = false;
  s.info = "Rückmeldung verworfen. Projekt unverändert.";
  s.error.clear();
}

void site_package_actions(SiteHandover& s) {
  if (plain_choice_button("Schließen")) s.request = 7;
  if (s.page == 0) {
    same_line();
    if (knoepfe::closure_button(knoepfe::ClosureButton::site_package, site_save_enabled(s))) s.request = 3;
  } else if (s.page == 1 && s.feedback_pending) {
    same_line();
    if (knoepfe::closure_button(knoepfe::ClosureButton::site_journal, site_journal_enabled(s))) s.request = 5;
  }
}

void site_feedback_actions(SiteHandover& s, const std::function<void()>& drop_feedback) {
  if (s.confirm_discard) {
    coloured_text("Offenen Eingang verwerfen?", 12, look::rgb_as<Rgb>(look::discard_brown));
    if (plain_choice_button("Weiter prüfen")) s.confirm_discard = false;
    same_line();
    if (plain_choice_button("Verwerfen und schließen")) s.request = 6;
  } else if (s.page == 0) {
    if (plain_choice_button("Ausgabe prüfen")) s.request = 2;
    same_line();
    if (knoepfe::closure_button(knoepfe::ClosureButton::site_plan_book, site_plan_book_enabled(s)))
      s.request = 1;
  } else if (!s.feedback_pending) {
    if (plain_choice_button("Rückmeldung einlesen")) s.request = 4;
  } else if (s.page == 1) {
    if (plain_choice_button("Zurückweisen")) reject_site_feedback(s, drop_feedback);
  }
  same_line();
  framed_group([&] { site_package_actions(s); });
}

void terrain_apply_close_row(bool holds_change, bool& apply, bool& close) {
  // The variant box frames this row; "Übernehmen" keeps the variant bar's width with or without it.
  apply = knoepfe::closure_button(knoepfe::ClosureButton::storey_variant, holds_change);
  same_line();
  close = close_or_discard_button(holds_change);
}

void analysis_apply_row(bool holds_change, bool model_loaded,
                        const std::function<std::optional<std::string>()>& compute, std::string& message,
                        bool& apply, bool& close) {
  apply = highlighted_apply_button("Übernehmen", holds_change, 134);
  same_line();
  if (plain_choice_button("Berechnen", 125)) {
    if (!model_loaded)
      message = "Kein Modell geladen.";
    else if (auto failure = compute ? compute() : std::nullopt)
      message = *failure;
  }
  same_line();
  close = close_or_discard_button(holds_change, 119);
}

bool reference_apply_enabled(const ReferenceComparison& r) {
  if (!r.draft_changed || r.import_pending) return false;
  for (const std::string& f : r.fields)
    if (!grundlage::text::trim_white_space(f).empty()) return false;
  return true;
}

std::string_view reference_apply_label(const ReferenceComparison& r) {
  return r.group_pending ? "Gruppe bestätigen" : "Übernehmen";
}

std::string_view reference_discard_label(const ReferenceComparison& r) {
  return r.draft_changed ? "Verwerfen" : "Fertig";
}

void reference_apply_row(ReferenceComparison& r, bool& apply, bool& discard) {
  if (r.confirm_discard) {
    raise(discard, look::semi_choice_button(0, "Verwerfen", true).clicked);
    same_line();
    if (plain_choice_button("Weiter prüfen")) r.confirm_discard = false;
    return;
  }
  raise(apply, highlighted_apply_button(reference_apply_label(r), reference_apply_enabled(r), 156));
  same_line();
  ImGui::PushID("reference_discard");
  raise(discard, plain_choice_button(std::string(reference_discard_label(r)) + "###discard"));
  ImGui::PopID();
}

}  // namespace ortval::stuecke
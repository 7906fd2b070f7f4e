#pragma once
// Panel pieces of the services network draft, the site handover panel, the terrain and analysis dialogs and
// the reference comparison: their action rows with the enabling rules, labels and hover texts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ortval::stuecke {

// Network draft panel "Netzentwurf".
struct NetworkDraftState {
  bool draft_changed{};  // a draft exists and differs from the stored network
  bool has_draft{};
  std::uint8_t route_step{};
  bool variants{};
  bool history{};  // the draft's step history is not empty
};
bool route_variants_pending(const NetworkDraftState& s);
bool network_apply_enabled(const NetworkDraftState& s);
std::string_view network_apply_hover(const NetworkDraftState& s);
// "{points} Punkte   ·   {segments} Strecken   ·   {length} m   ·   {open} zu prüfen", the length to two
// decimals.
std::string network_summary_label(std::uint64_t points, std::uint64_t segments, double length_m,
                                  std::uint64_t open);
// "Netz übernehmen" 178 and "Entwurf verwerfen"/"Schließen" 154 points wide, after "Schema und Listen
// sichern" 215 wide in the save row.
void network_apply_close_row(const NetworkDraftState& s, bool& apply, bool& close);
void network_save_row(const NetworkDraftState& s, bool& save, bool& apply, bool& close);
void network_back_button(const NetworkDraftState& s, bool& back);
// A click on "Zeichnen" also sets the route step to 0.
void network_tool_bar(std::uint8_t& tool, std::uint8_t& route_step, const std::string& summary,
                      const NetworkDraftState& s, bool& back);

// Site handover panel: requests by code (1 plan book, 2 check issue, 3 save package, 4 read feedback,
// 5 into the journal, 6 discard feedback and close, 7 close).
struct SiteHandover {
  bool open{};
  int page{};  // 0 "Übergabepaket", 1 "Eingang", 2 "Journal"
  bool feedback_pending{};
  bool confirm_discard{};
  bool feedback_checked{};
  bool issue_prepared_and_clean{};  // a prepared issue that the issue check finds in order
  bool feedback_issue_clean{};      // the pending feedback's issue is listed and in order
  std::string info, error;
  int request{};
};
bool site_plan_book_enabled(const SiteHandover& s);
bool site_save_enabled(const SiteHandover& s);
bool site_journal_enabled(const SiteHandover& s);
// Drops the pending feedback (the caller's `drop_feedback`), clears the checked flag and says so.
void reject_site_feedback(SiteHandover& s, const std::function<void()>& drop_feedback);
void site_package_actions(SiteHandover& s);
void site_feedback_actions(SiteHandover& s, const std::function<void()>& drop_feedback);

// Terrain and analysis dialogs.
void terrain_apply_close_row(bool holds_change, bool& apply, bool& close);
// "Übernehmen" 134, "Berechnen" 125 and "Verwerfen"/"Schließen" 119 points wide; "Berechnen" calls
// `compute`, whose failure text replaces the message.
void analysis_apply_row(bool holds_change, bool model_loaded,
                        const std::function<std::optional<std::string>()>& compute, std::string& message,
                        bool& apply, bool& close);

// Reference comparison "IFC Vergleich".
struct ReferenceComparison {
  bool draft_changed{};
  bool import_pending{};
  std::string fields[3];
  bool group_pending{};
  bool confirm_discard{};
};
bool reference_apply_enabled(const ReferenceComparison& r);
std::string_view reference_apply_label(const ReferenceComparison& r);
std::string_view reference_discard_label(const ReferenceComparison& r);
void reference_apply_row(ReferenceComparison& r, bool& apply, bool& discard);

}  // namespace ortval::stuecke
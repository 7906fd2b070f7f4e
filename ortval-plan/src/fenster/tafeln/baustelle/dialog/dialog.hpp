#pragma once
// The site workspace "Baustelle": the handover panel with its tabs, cards and reply view, the element
// identity list, the background job window and the package file rows. The views only read; they change
// nothing but the dialog's choices and request flags.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/dienste/baustelle/uebergabe/site.hpp"

namespace ortval::baustelle {

using baustelle::Index;
using baustelle::Reply;

enum Tab : int { tab_package = 0, tab_incoming = 1, tab_journal = 2 };

struct SiteDialogState {
  std::optional<baustelle::SitePackage> package;  // prepared, not yet written
  std::size_t point = 0;                          // chosen check point of the package
  std::optional<Reply> incoming;                  // read and verified, waiting for review
  std::size_t journal = 0;                        // chosen recorded reply
  int tab = tab_package;
  bool assign_earlier_requested = false;  // "Nur der früheren Zeichnung zuordnen" pressed
  bool confirm_discard = false;           // "Schließen" pressed while a reply waits
  std::string error;                      // the last command's message, shown as a warning line
  std::string status;                     // a note over the right column, e.g. of a check run
};

// "{name}    ·    {KiB rounded up} KiB".
std::string package_file_row(std::string_view name, std::uint64_t bytes);
void show_package_file_rows(const std::vector<baustelle::PackageFile>& files);
void show_site_locality_note(std::string_view locality);

// "Übergabepaket", "Eingang" ("Eingang  ·  1" while a reply waits), "Journal  ·  {n}".
std::vector<std::string> site_tab_captions(const SiteDialogState& state, std::size_t recorded);

// "{category} · {page} / {index}   ·   {date}\n{title}".
std::string journal_entry_text(const Reply& reply);
// "Ausgabe {:02}  ·  {page}  ·  Index {index}".
std::string reply_issue_text(std::uint64_t number, std::string_view page, std::string_view index);
// The status line of a reply: its own issue against the current one when the planning moved on.
std::string reply_status_text(const Reply& reply, const std::optional<std::string>& status,
                              const std::optional<baustelle::SitePackage>& current);

void show_site_status_line(std::string_view text, bool warning);
void show_site_index_card(const Index& index, const std::optional<std::string>& highlighted);
void show_site_point_card(const baustelle::Point& point, bool package_has_bcf);
void show_site_reply(const Reply& reply, const Index& index,
                     const std::optional<baustelle::SitePackage>& current,
                     const std::optional<std::string>& status);
void show_site_feedback_list(SiteDialogState& state, const gebaeude::Items& working,
                             const projekt::Book& model);
void show_site_handover_dialog(SiteDialogState& state, const gebaeude::Items& working,
                               const projekt::Book& model);
// The header, the tabs, the package and feedback columns (clamp(0.36 × width, 290, 412) high, less where the
// window leaves less room above the rows below), the message line (the error, else the note, else that
// nothing is transferred) and the host's bottom row.
void show_site_panel(SiteDialogState& state, const gebaeude::Items& working, const projekt::Book& model,
                     std::string_view locality, const std::function<void()>& bottom_row = {});

// Every element of the model, keys without "item/" first, then by the number after "/".
std::vector<identitaet::Entry> element_identity_entries(const gebaeude::Items& working,
                                                        const projekt::Book& model);
// The striped three-column grid of the identities under its fixed identity, columns at least 143 points
// wide, 18 points apart and rows 5 points apart; `rows` draws the rows inside it.
void element_identity_grid(const std::function<void()>& rows);
void show_element_identity_list(const gebaeude::Items& working, const projekt::Book& model,
                                float screen_width, float screen_height);
// The window "Objektkennungen" while `open` is set: its heading with "Schließen" above the identity list
// sized from the screen. Either close clears `open`.
void show_object_identifiers_window(const projekt::Book& model, const gebaeude::Items& working, bool& open,
                                    float screen_width, float screen_height);

// Titles of the long file jobs by kind (0 … 4); kind 1 names the report when its second record is present.
std::string_view background_job_title(int kind, bool second_record);
// The modal job window; true in the frame in which "Abbrechen" was pressed.
bool show_background_job_window(int kind, bool second_record, std::uint64_t done, std::uint64_t total,
                                float screen_width);

}  // namespace ortval::baustelle
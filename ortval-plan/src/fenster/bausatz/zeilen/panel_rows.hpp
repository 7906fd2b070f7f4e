#pragma once
// Status and list elements of editor panels: proposal status blocks, the error row with its close button,
// the tooltip body, the capture list row, the message-or-button cell, the services list row, the digest
// list and the plain label. Each draws from its host's fields once per frame and keeps nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::zeilen {

struct StatusLine {
  std::string text;
  float size{12};
  look::Rgb colour = look::muted;
  friend bool operator==(const StatusLine& a, const StatusLine& b) {
    return a.text == b.text && a.size == b.size && a.colour.r == b.colour.r && a.colour.g == b.colour.g &&
           a.colour.b == b.colour.b;
  }
};

// The wall trim-and-join tool: `unchanged_note` set for a proposal that changes nothing.
std::vector<StatusLine> junction_proposal_status(bool running, std::string_view error,
                                                 const std::optional<std::string>& unchanged_note,
                                                 bool has_changes);
// The dimension binding order: kind 0..3 "Mitlaufend", "Fest", "Parallel", "90°".
struct BindingProposal {
  std::string error;
  std::optional<std::string> refused_note;
  std::uint64_t number{};
  std::uint8_t kind{};
  bool checked{};
  bool removed{};
};
std::vector<StatusLine> binding_proposal_status(const BindingProposal& proposal);
// "B" and the number with at least two digits.
std::string binding_label(std::uint64_t number);
void show_status_lines(const std::vector<StatusLine>& lines);

// "Schließen" (hover "Meldung schließen") empties the message; then the message, selectable for copying.
void message_close_row(std::string& message);
void tooltip_body(std::string_view text);
// A 45-point row whose text is split at its first line break; the row's click.
bool capture_list_row(std::string_view text, bool selected);
// The message as a clickable label while the flag is set, else a 229-point choice button; the click.
bool message_or_button_cell(bool message, std::string_view text);
// "PDF-Seite {page + 1} · {name}".
std::string services_hover_text(std::size_t page, std::string_view name);
void services_list_row(std::string_view code, std::string_view name, std::size_t page,
                       std::string_view remark);
struct DigestEntry {
  std::string name;
  std::string digest;  // 64 lowercase hexadecimal digits
};
// "SHA-256 · " and the first 16 digits, then "…".
std::string short_digest(std::string_view digest);
void digest_list(const std::vector<DigestEntry>& entries);
bool plain_label(std::string_view text);

// One object of the identity table: its IFC type code ("WALL", "DIM" …), its local reference (the slot,
// "item/7") and its identity token, from which the IFC export derives the GlobalId.
struct IdentityObject {
  std::string type_code;
  std::string reference;
  std::string token;
};
struct IdentityRow {
  std::string label;
  std::string reference;
  std::optional<std::string> global_id;  // none for drawing items, which have no IFC entity
};
IdentityRow identity_row(const projekt::Book& model, const IdentityObject& object);
// Into the host's three-column table: the headings "Objekt", "Lokaler Verweis", "IFC GlobalId", then one
// row per object; a click on a GlobalId copies it.
void object_identity_table(const projekt::Book& model, const std::vector<IdentityObject>& objects);

}  // namespace ortval::zeilen
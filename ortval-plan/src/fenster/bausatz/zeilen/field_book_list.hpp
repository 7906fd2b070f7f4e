#pragma once
// The field book's measurement list under the search field of the measuring dialog: one wide two-line
// button per recorded measurement; a click makes it the current one unless a new measurement with typed
// input would be lost.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ortval::zeilen {

struct FieldBookEntry {
  std::string id;
  std::string title, second, third;  // filled by the field book
  double value_mm{};
};

// What the list changes in its dialog.
struct FieldBookListState {
  std::optional<std::string> current;
  bool entering_new{};  // a new measurement is being entered
  std::string message;
  bool pending{};  // the dialog's pending entry slot holds something
};

// The three texts joined by blanks and normalised like the search text contain it (always for an empty one).
bool field_book_entry_matches(const FieldBookEntry& entry, std::string_view normalised_search);
// "!   Title" for check-state codes 2 … 11; "Second  ·  2345,0 mm".
std::pair<std::string, std::string> field_book_entry_lines(const FieldBookEntry& entry, std::uint8_t check);
// What the list shows when no entry is listed: an empty field book asks for a first measurement, whatever
// the search; otherwise the search found nothing.
std::string_view field_book_list_empty_text(std::size_t entries);
// A click on the entry: it becomes current while nothing typed would be lost, else only the message says so.
void pick_field_book_entry(FieldBookListState& state, const std::string& id, bool form_at_start);

// `checks` runs parallel to `entries` (the shorter decides); `form_at_start`: the dialog's form still
// equals its starting state.
void show_field_book_list(std::span<const FieldBookEntry> entries, std::span<const std::uint8_t> checks,
                          std::string_view normalised_search, bool form_at_start, FieldBookListState& state);

}  // namespace ortval::zeilen
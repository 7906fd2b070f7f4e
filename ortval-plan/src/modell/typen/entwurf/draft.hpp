#pragma once
// The editing state of one open type panel: the definition being edited and one row per candidate
// component of its kind on every storey, and the application of a saved draft to copies of the plan and
// the model with the counts its preview summary shows. Dimensions in millimetres.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"

namespace ortval::typen::entwurf {

// One candidate component. `values` are its own dimensions, used for the columns whose `local` bit is set;
// `item` is the component as it was when the draft started.
struct DraftRow {
  std::uint64_t storey{};  // 0 without a building
  std::array<double, 3> values{};
  gebaeude::Item item;
  std::uint8_t local{};
  bool marked{};
};

struct DraftStats {
  std::size_t assigned{}, with_exceptions{}, changed{}, changed_links{}, dissolved{}, changed_buildups{},
      own_window_details{};
  double area_delta{};    // m²
  double volume_delta{};  // m³
  friend bool operator==(const DraftStats&, const DraftStats&) = default;
};

struct StoreyStats {
  std::uint64_t storey{};
  DraftStats stats;
};

// What saving the draft would change: the application's message, or its counts.
struct TypeSummary {
  std::optional<std::string> message;
  DraftStats total;
  std::vector<StoreyStats> storeys;  // storeys holding components of the draft's kind, in storey order
  bool changes_model{};              // the result's items or model differ from the current ones
};

struct TypeDraft {
  std::string name;
  Definition definition;
  std::vector<DraftRow> rows;
  std::uint32_t number{};
  bool dissolve{};
  int tab{};  // narrow panel: 0 "Typ & Maße", 1 "Bauteile zuordnen"
  std::optional<std::string> message;
  std::optional<std::uint32_t> focus;           // the component the panel was opened for
  std::optional<std::uint32_t> select_request;  // a list row asks to select its type's elements in the plan
  std::optional<TypeSummary> summary;           // the panel's cached preview, valid for `summary_key`
  std::string summary_key;
  // The key of the draft as it opened: what it would change then is the opening's proposal, no work of
  // the user's.
  std::optional<std::string> opened_key;
  // The plan and the model the draft started from; applying refuses once either changed.
  gebaeude::Items start_items;
  projekt::Book start_model;
  // The open wall-build-up order this draft reviews: the wall's detail draft, owned by the type draft.
  std::optional<detail::DetailDraft> order;
  // Why the last chosen library file was not read; cleared by a library read.
  std::string library_error;
  // A storey entry chosen in the window: the list shows and assigns that storey's components only.
  std::optional<std::uint64_t> storey_view;
};

// The rows of every storey in storey order, marked for an existing type of that number and kind by its
// links, else for a new type under the book's next number by the reference row's dimensions.
TypeDraft begin_type_edit(const gebaeude::Items& working, const projekt::Book& model, gebaeude::Kind kind,
                          std::optional<std::uint32_t> type, std::optional<std::uint32_t> focus);

// Kind, name (1 to 40 characters, no outer white space or control characters), build-up and dimensions.
using gebaeude::validate_type_definition;

struct TypeApplication {
  gebaeude::Items items;
  projekt::Book model;
  DraftStats total;
  std::vector<StoreyStats> storeys;  // as in TypeSummary
};

// Applies the draft to copies; the result passes the type book check, the typed walls' build-ups, the
// building's validation and the type change check of every storey, and a draft with an open order records
// its provenance; or it is the first message and nothing changes.
grundlage::Result<TypeApplication> apply_type_edit(const TypeDraft& draft, const gebaeude::Items& working,
                                                   const projekt::Book& model);

// The preview key: kind, name, dimensions, build-up, every row's mark, mask and values, the dissolve switch.
std::string summary_cache_key(const TypeDraft& draft);

// The cached summary while the key is unchanged, else the draft applied anew to copies.
const TypeSummary& type_preview_summary(TypeDraft& draft, const gebaeude::Items& working,
                                        const projekt::Book& model);

// "EG × 3" per storey of the summary: its short name and assigned + dissolved there.
std::vector<std::string> storey_count_texts(const std::vector<StoreyStats>& storeys,
                                            const projekt::Book& model);

// The three lines under the panel: counts, changes with the storey texts, face and volume.
struct SummaryLines {
  std::string counts, changes, measures;
};
SummaryLines summary_lines(const TypeSummary& summary, const Definition& definition,
                           const projekt::Book& model);

// A list value in mm: up to three decimals, no trailing zeros, a decimal comma (365, 12,5).
std::string list_number(double mm);

// "Alle markierten Maße an Typ binden": marked rows follow the type in every column again.
void bind_marked_rows(TypeDraft& draft);

// A click on the type value of column i: the component keeps its present dimension as a local one.
void hold_present_value(DraftRow& row, int column);

// The kind switch of the header: the lowest-numbered type of that kind, or none.
std::optional<std::uint32_t> first_type_of_kind(const TypeBook& book, gebaeude::Kind kind);

// One entry of the types window's selection: a stored type, or a storey.
struct TypeWindowEntry {
  std::optional<std::uint32_t> type;
  std::uint64_t storey{};
  friend bool operator==(const TypeWindowEntry&, const TypeWindowEntry&) = default;
};
// The stored types of `kind` by number, then every storey of the building (storey 0 alone without one).
std::vector<TypeWindowEntry> component_type_entries(const projekt::Book& model, gebaeude::Kind kind);
// The entry a freshly opened window selects: `type` when it is a stored type of `kind`, else the active
// storey's.
std::size_t opening_type_entry(const std::vector<TypeWindowEntry>& entries, std::optional<std::uint32_t> type,
                               const projekt::Book& model);
// The rows the list shows: every row, or those of the chosen storey.
std::vector<std::size_t> shown_rows(const TypeDraft& draft);

}  // namespace ortval::typen::entwurf

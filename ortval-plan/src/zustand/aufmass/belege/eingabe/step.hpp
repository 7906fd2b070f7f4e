#pragma once
// A statement about one property of one part, made in the sources window: the part's plan values as the
// plan states them now, the statement computed as a preview, computed once more on confirmation and
// installed only when both agree, as one undoable model change. Adopting a measurement moves the part.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/detail/belege/adoption.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufmass::belege {

using PartContext = gebaeude::PropertyContext;

// The context of an item of `list` on a storey at `elevation`: for walls and windows with their build-up;
// the length rests on the first field-book measure of the item under its current token.
PartContext part_context(const gebaeude::Item& item, const gebaeude::Items& list, const projekt::Book& model,
                         double elevation);
// The same at the elevation of the storey that holds the item, or of the active storey when none lists it.
PartContext part_context_for_item(const gebaeude::Item& item, const gebaeude::Items& list,
                                  const projekt::Book& model);
// None when the item's kind does not have the property.
std::optional<Basis> plan_basis_for_property(const PartContext& context, Property field);

// Where a part is drawn: the first storey whose list holds its number (the active one without a house).
struct PartPlace {
  const gebaeude::Item* item{};
  const gebaeude::Items* list{};
  std::size_t storey{};
  double elevation{};
};
std::optional<PartPlace> find_part(const projekt::Book& model, const gebaeude::Items& working,
                                   std::uint32_t number);
// The storey that shows a part: the one that holds it, else the active one (storey 0 without a house).
std::size_t part_storey(const projekt::Book& model, const gebaeude::Items& working, std::uint32_t number);

// One basis per property of `kind`, in table order; the first property without one ends with the message.
grundlage::Result<std::vector<Basis>> collect_plan_bases(const PartContext& context, gebaeude::Kind kind);
// One basis per property of the part's kind, in table order.
grundlage::Result<std::vector<Basis>> plan_bases_of_part(const app::Document& editor, std::uint32_t number);

enum class FormAction : std::uint8_t { measure, adapt, confirm, reject, assume };
std::string_view form_action_label(FormAction action);

struct ActionForm {
  Basis basis;  // the property as the window showed it
  std::string note;
  std::optional<std::string> prior;  // digest of the property's newest entry then
  double um{};                       // millimetres, for measure and adapt
  double sigma{};
  Instrument how{Instrument::laser};
  FormAction action{FormAction::measure};
};

// The form for a row: the property's newest digest as prior; for adapt the measurement it rests on (the
// field-book measure when there is no current statement, else the current distance).
ActionForm new_action_form(const Basis& row, const Journal& journal, FormAction action);

struct ItemChange {
  std::string storey_label;
  std::string token;
  gebaeude::Item before, after;
  friend bool operator==(const ItemChange&, const ItemChange&) = default;
};

struct StepPreview {
  Entry entry;
  std::vector<ItemChange> changes;  // empty except when the plan follows a measurement
};

struct EvidenceStep {
  projekt::Book model;
  Entry entry;
  std::vector<ItemChange> changes;
  gebaeude::Items items;  // the active storey's new list
};

// Changes nothing in the editor.
grundlage::Result<EvidenceStep> build_evidence_step(const ActionForm& form, const app::EditorState& editor);
grundlage::Result<StepPreview> preview_evidence_step(const ActionForm& form, const app::EditorState& editor);
// Recomputes the step on the editor as it is now and installs it only when it equals the preview.
grundlage::Result<void> confirm_evidence_step(const ActionForm& form, app::EditorState& editor,
                                              const StepPreview& preview);
grundlage::Result<void> commit_evidence_step(app::EditorState& editor, gebaeude::Items items,
                                             projekt::Book model, bool geometry_changed);

// "<label>   <old> → <new> mm" when the two lengths (metres) differ in whole micrometres.
void push_change_line(std::vector<std::string>& lines, std::string_view label, double old_m, double new_m);

}  // namespace ortval::aufmass::belege

#pragma once
// Adopting an automatically made construction detail writes one receipt per changed wall or window
// property into the project's receipt journal: which property of which component went from which value to
// which, in which detail revision, and whether the model's proposal was taken as it was. The property
// values are shared with the evidence report and the measurement control.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

using aufmass::belege::Property;

// The detail job as far as its adoption needs it: the component, whether automatic detailing made it,
// the model's proposal and the detail the job started from.
struct AdoptionJob {
  detail::Basis basis;
  bool automatic{};
  std::optional<detail::Spec> proposal;
  detail::Spec start;
};

// The codes a kind carries, in code order; none for circles, lights and air outlets.
std::vector<Property> property_codes(Kind kind);

// What the property values of one item need: the item, its list, its key in the journal, its storey
// elevation, and for a wall or window the effective detail (for a window the host wall's with the
// window's own values).
struct PropertyContext {
  Item item;
  const Items* list{};
  std::string key;
  double elevation{};
  detail::Spec detail;
  std::map<std::uint32_t, std::string> hosted_keys;       // of a wall's doors and windows
  std::optional<aufmass::SurveyObservation> observation;  // the latest field-book measure of its length
};
// None for a kind other than wall or window.
std::optional<PropertyContext> property_context(const Item& item, const Items& list,
                                                const projekt::Book& model, double elevation);

struct PropertyValue {
  Property code{};
  aufmass::belege::Value value;
  aufmass::Position position{};                           // end points and sill level, micrometres
  std::optional<aufmass::SurveyObservation> observation;  // for the length only
  friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};
// None for a code the item's kind does not carry.
std::optional<PropertyValue> property_value(const PropertyContext& context, Property code);
// The detail's value of a thickness or choice code (2, 5 … 10); none for the others.
std::optional<aufmass::belege::Value> detail_property_value(const detail::Spec& spec, Property code);
// One value per code; a code without one refuses the whole list.
grundlage::Result<std::vector<PropertyValue>> property_values(const PropertyContext& context,
                                                              const std::vector<Property>& codes);

struct PropertyChange {
  std::string key;
  std::uint32_t id{};
  Kind kind{};
  aufmass::belege::Subject origin;  // the component whose detail was adopted
  PropertyValue before, after;
  aufmass::belege::Value suggested;
  std::uint64_t revision{};
  std::string request, reason, check;
  bool as_proposed{};
  bool involved_given{};
  // "Entwurf übernommen · Detail 12 an #7" or "Vor der Übernahme korrigiert · …".
  std::string title() const;
};

// Runs of white space as one blank, cut to `max` characters, trimmed; empty gives the fallback.
std::string clip_note(std::string_view text, std::size_t max, std::string_view fallback);

std::set<std::uint32_t> involved_pair(std::uint32_t a, std::uint32_t b);

// Appends in order, each linked to the latest entry on its component and property; any refusal cuts the
// journal back to where it was.
grundlage::Result<void> append_property_changes(aufmass::belege::Journal& journal,
                                                const std::vector<PropertyChange>& changes);

// Before the adopted detail is committed: compares the involved components (the given ones on every
// storey, else the component and its wall on the active storey) and appends the changes to the
// proposal model's journal. Nothing to record without a proposal or for a job not made automatically.
grundlage::Result<void> record_detail_adoption(const Items& items, const projekt::Book& model,
                                               const AdoptionJob& job, const Items& proposal_items,
                                               projekt::Book& proposal_model,
                                               const std::optional<std::set<std::uint32_t>>& involved = {});

// The model side of the measurement control: each observed item with its storey elevation, searched over
// every storey, and the journal's latest thickness and core values per component.
struct MeasurementModelValues {
  std::map<std::uint32_t, std::pair<Item, double>> items;
  std::map<std::uint32_t, aufmass::belege::Value> thickness, core;
};
MeasurementModelValues measurement_model_values(const std::vector<aufmass::SurveyObservation>& observations,
                                                const Items& items, const projekt::Book& model);

}  // namespace ortval::gebaeude

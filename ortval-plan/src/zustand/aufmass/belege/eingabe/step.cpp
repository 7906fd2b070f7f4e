/*
 * Works out what a statement about one property of a part does to plan and journal.
 * build_evidence_step does this on copies: it checks that plan value and newest entry are still
 * those the form carries, moves the part if a measurement is adopted, and records the entry.
 * preview_evidence_step keeps the entry and the changes for display; confirm_evidence_step builds
 * the step again and passes it to commit_evidence_step if both are equal. The lookups and bases in
 * between supply the plan values that forms are made from and checked against.
 */
#include "ortval-plan/src/zustand/aufmass/belege/eingabe/step.hpp"

#include <cmath>
#include <utility>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::aufmass::belege {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using grundlage::fail;

constexpr const char* inconsistent =
    "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.";
// Covers both cases: the plan value differs from the form's, or the journal has another newest
// entry.
constexpr const char* changed_since = "Bauteil oder Quelle inzwischen geändert. Den Stand erneut prüfen.";

// The pointer leads into `list` and is valid only while that list lives and is not restructured.
const Item* find_in(const Items& list, std::uint32_t number) {
  for (const Item& it : list)
    if (it.id == number) return &it;
  return nullptr;
}

double elevation_of(const projekt::Book& model, std::size_t storey) {
  return model.house ? bezug::storey_elevation(*model.house, storey) : 0.0;
}

// The basis of the part's property as the plan `model`/`working` states it now.
std::optional<Basis> current_basis(const projekt::Book& model, const Items& working, std::uint32_t number,
                                   Property field) {
  // None has two causes here: the number is not in `working`, or the item does not have the
  // property.
  const Item* item = find_in(working, number);
  if (!item) return std::nullopt;
  return plan_basis_for_property(part_context_for_item(*item, working, model), field);
}

// The part with its property set to `m` metres; none when a length has no direction to keep.
std::optional<Item> adapted(Item item, Property field, double m) {
  switch (field) {
    case Property::length: {
      const double dx = item.b.x - item.a.x, dy = item.b.y - item.a.y;
      const double length = std::hypot(dx, dy);
      // Written as a negation so that NaN is refused along with zero, before the division below.
      if (!(length > 0.0)) return std::nullopt;
      // Point a stays and b slides along the old direction: a (0,0), b (3,4) has length 5, so m =
      // 10 puts b at (6,8).
      item.b.x = item.a.x + dx / length * m;
      item.b.y = item.a.y + dy / length * m;
      return item;
    }
    case Property::height:
      item.height = m;
      return item;
    case Property::sill:
      item.sill = m;
      return item;
    default:
      return std::nullopt;
  }
}

// Moves the part on the active storey with its dependants and checks the plan that results.
grundlage::Result<std::pair<Items, projekt::Book>> adapt_plan(const app::EditorState& editor,
                                                              const Item& changed) {
  // Highest number used on the other storeys, 0 if there are none; the active storey's items go
  // into the same call as their own list.
  std::uint32_t highest = 0;
  const std::size_t storeys = gebaeude::storey_count(editor.document.model);
  for (std::size_t n = 0; n < storeys; ++n)
    if (n != projekt::active_storey(editor.document.model))
      if (const Items* list = gebaeude::model_storey_items(editor.document.model, editor.document.items, n))
        for (const Item& it : *list) highest = std::max(highest, it.id);
  auto items = umformen::update_dependent_geometry(
      editor.document.items, {kern::SetOp{changed}}, editor.view.keep_wall_joints, highest);
  if (!items) return std::unexpected(items.error());
  auto checked = app::validate_object_list(editor, std::move(*items));
  if (!checked) return std::unexpected(checked.error());
  Items list = std::move(*checked);
  projekt::Book model = gebaeude::clone_model(editor.document.model);
  app::refresh_derived_parts(model, list);
  // Compares the old list and model with the new ones, so the editor's document must still be
  // unchanged at this point.
  if (auto ok =
          bindungen::propagate_dimension_bindings(editor.document.items, editor.document.model, list, model);
      !ok)
    return std::unexpected(ok.error());
  // Refreshed a second time because the binding step has worked on list and model since the first
  // refresh.
  app::refresh_derived_parts(model, list);
  if (model.house)
    if (auto ok = app::check_house_as_numbered(*model.house, list); !ok) return std::unexpected(ok.error());
  return std::pair{std::move(list), std::move(model)};
}

// Every item that the change touched, storey by storey; a storey whose list changed shape is refused.
grundlage::Result<std::vector<ItemChange>> item_changes(const app::Document& editor, const Items& items,
                                                        const projekt::Book& model) {
  std::vector<ItemChange> out;
  const std::size_t storeys = gebaeude::storey_count(editor.model);
  // The storeys are compared by index, so both models need the same number of them.
  if (gebaeude::storey_count(model) != storeys) return fail(inconsistent);
  for (std::size_t n = 0; n < storeys; ++n) {
    const Items* before = gebaeude::model_storey_items(editor.model, editor.items, n);
    const Items* after = gebaeude::model_storey_items(model, items, n);
    if (!before || !after) {
      // A storey without a list on both sides has nothing to compare; a list on one side only is
      // refused.
      if (before != after) return fail(inconsistent);
      continue;
    }
    if (before->size() != after->size()) return fail(inconsistent);
    for (std::size_t i = 0; i < before->size(); ++i) {
      const Item& b = (*before)[i];
      const Item& a = (*after)[i];
      // Items are paired by position, so an added, removed or reordered item is an error here and
      // is not reported as a change.
      if (a.id != b.id) return fail(inconsistent);
      // Equal items are left out; confirm_evidence_step relies on this when it takes an empty
      // result to mean that no geometry moved.
      if (!(a == b))
        out.push_back(
            {gebaeude::storey_label(editor.model, n), item_token(editor.model.identities, b.id), b, a});
    }
  }
  return out;
}

// The plan basis of one property value of the part.
Basis basis_of(const PartContext& context, gebaeude::PropertyValue value) {
  // Number, token and kind come from the context, so bases built from one context share the same
  // subject. `value` is the function's own copy, which lets its parts be moved out.
  return Basis{{context.item.id, context.key, context.item.kind},
               value.code,
               value.position,
               std::move(value.value),
               std::move(value.observation)};
}

}  // namespace

PartContext part_context(const Item& item, const Items& list, const projekt::Book& model, double elevation) {
  PartContext context;
  if (auto built = gebaeude::property_context(item, list, model, elevation)) {
    context = std::move(*built);
  } else {
    // Fallback when property_context yields nothing: the basic fields are set by hand.
    // `context.list` points at the caller's list, which must outlive the context.
    context.item = item;
    context.list = &list;
    context.key = item_token(model.identities, item.id);
    context.elevation = elevation;
  }
  // The length rests on the first measure the field book holds for the item under its current token.
  context.observation.reset();
  // The reset clears whatever property_context supplied, so only a match found here counts. Number
  // and token must both agree, which keeps out measures taken under another token; the first match
  // wins and later ones are ignored.
  for (const SurveyObservation& o : model.survey.observations)
    if (const auto* e = std::get_if<Element>(&o.segment); e && e->id == item.id && e->key == context.key) {
      context.observation = o;
      break;
    }
  return context;
}

PartContext part_context_for_item(const Item& item, const Items& list, const projekt::Book& model) {
  std::size_t storey = projekt::active_storey(model);
  // The active storey is only the starting value; the storey where the number is found replaces it
  // and sets the elevation.
  if (auto place = find_part(model, list, item.id)) storey = place->storey;
  return part_context(item, list, model, elevation_of(model, storey));
}

std::optional<Basis> plan_basis_for_property(const PartContext& context, Property field) {
  auto value = gebaeude::property_value(context, field);
  if (!value) return std::nullopt;
  return basis_of(context, std::move(*value));
}

std::optional<PartPlace> find_part(const projekt::Book& model, const Items& working, std::uint32_t number) {
  const std::size_t storeys = gebaeude::storey_count(model);
  // Searches from storey 0 upwards. The returned pointers lead into `model` or `working`, so
  // neither may be changed while the place is in use.
  for (std::size_t n = 0; n < storeys; ++n)
    if (const Items* list = gebaeude::model_storey_items(model, working, n))
      if (const Item* item = find_in(*list, number)) return PartPlace{item, list, n, elevation_of(model, n)};
  // Reached when no storey list holds the number; the working list is then taken as the active
  // storey's.
  if (const Item* item = find_in(working, number))
    return PartPlace{
        item, &working, projekt::active_storey(model), elevation_of(model, projekt::active_storey(model))};
  return std::nullopt;
}

std::size_t part_storey(const projekt::Book& model, const Items& working, std::uint32_t number) {
  const auto place = find_part(model, working, number);
  // The result alone does not tell a part on the active storey from one that was not found.
  return place ? place->storey : projekt::active_storey(model);
}

grundlage::Result<std::vector<Basis>> collect_plan_bases(const PartContext& context, gebaeude::Kind kind) {
  const std::vector<Property> fields = gebaeude::property_codes(kind);
  // Fails instead of returning an empty list, since build_sources_report reads the first basis
  // without a check.
  if (fields.empty()) return fail("Für diesen Bauteiltyp gibt es hier noch keine Quellen.");
  auto values = gebaeude::property_values(context, fields);
  if (!values) return std::unexpected(values.error());
  std::vector<Basis> out;
  out.reserve(values->size());
  for (gebaeude::PropertyValue& v : *values) out.push_back(basis_of(context, std::move(v)));
  return out;
}

grundlage::Result<std::vector<Basis>> plan_bases_of_part(const app::Document& editor, std::uint32_t number) {
  // Looks on all storeys, unlike build_evidence_step, which accepts parts of the active storey
  // only. The list found with the part goes into its context.
  auto place = find_part(editor.model, editor.items, number);
  if (!place) return fail("Bitte eine Wand, eine Öffnung oder eine Strecke wählen.");
  return collect_plan_bases(part_context(*place->item, *place->list, editor.model, place->elevation),
                            place->item->kind);
}

std::string_view form_action_label(FormAction action) {
  switch (action) {
    case FormAction::measure:
      return "Messung ergänzen";
    case FormAction::adapt:
      return "Plan an Messung anpassen";
    case FormAction::confirm:
      return "Planwert bestätigen";
    case FormAction::reject:
      return "Angabe verwerfen";
    case FormAction::assume:
      // `assume` leaves the switch for the return at the end, so a value outside the enumeration
      // gets a label too.
      break;
  }
  return "Annahme festhalten";
}

ActionForm new_action_form(const Basis& row, const Journal& journal, FormAction action) {
  ActionForm form;
  form.basis = row;
  form.action = action;
  const Entry* latest = latest_evidence_for(journal, row);
  // Stays empty when there is no entry yet; build_evidence_step compares it to notice a statement
  // recorded in the meantime.
  if (latest) form.prior = latest->digest;
  // Only an adaptation is filled in from a known measurement; the other actions start with the
  // defaults.
  if (action != FormAction::adapt) return form;
  // No entry, or one made on a different basis, says nothing about the present plan value, so the
  // field-book measure is used instead.
  if (!latest || latest->basis != row) {
    const auto& o = row.observation;
    const auto* element = o ? std::get_if<Element>(&o->segment) : nullptr;
    // The measure must belong to an element at this row's location and come from tape or laser.
    // Otherwise the form keeps its uncertainty of 0, which build_evidence_step refuses until a
    // positive one is entered.
    if (element && element->position == row.location &&
        (o->source == Source::tape || o->source == Source::laser)) {
      form.how = o->source == Source::tape ? Instrument::tape : Instrument::laser;
      form.um = o->measured_mm;
      form.sigma = o->sigma_mm;
      form.note = o->id + " · " + o->evidence;
    }
  } else if (const auto* d = std::get_if<Distance>(&latest->action)) {
    form.how = d->how;
    // The journal holds whole micrometres, the form millimetres: 2500500 becomes 2500.5. A current
    // entry that is not a distance leaves the defaults.
    form.um = static_cast<double>(d->um) / 1000.0;
    form.sigma = static_cast<double>(d->sigma) / 1000.0;
    form.note = latest->note;
  }
  return form;
}

grundlage::Result<EvidenceStep> build_evidence_step(const ActionForm& form, const app::EditorState& editor) {
  if (editor.project_view.open_proposal || editor.project_view.assistant_order)
    return fail("Zuerst den laufenden Entwurf abschließen.");
  const std::uint32_t number = form.basis.subject.id;
  // Only the active list is searched because adapt_plan moves parts on that storey alone.
  const Item* part = find_in(editor.document.items, number);
  if (!part) return fail("Das Bauteil liegt nicht im aktiven Geschoss.");

  auto now = current_basis(editor.document.model, editor.document.items, number, form.basis.field);
  if (!now || *now != form.basis) return fail(changed_since);
  const Entry* latest = latest_evidence_for(editor.document.model.sources, *now);
  // With an entry, `prior` must equal its digest, so an empty `prior` fails as well; without an
  // entry, `prior` must be empty.
  if (latest ? form.prior != latest->digest : form.prior.has_value()) return fail(changed_since);

  std::int64_t um = 0, sigma = 0;
  const bool measures = form.action == FormAction::measure || form.action == FormAction::adapt;
  if (measures) {
    // A measured value of 0 passes this test, an uncertainty of 0 does not; infinity and NaN are
    // refused before the conversion to integers.
    if (!std::isfinite(form.um) || form.um < 0 || !std::isfinite(form.sigma) || !(form.sigma > 0))
      return fail("Bitte Messwert und positive Unsicherheit in Millimetern angeben.");
    // Millimetres to whole micrometres: 2500.5 becomes 2500500.
    um = saturating_whole(form.um * 1000.0);
    sigma = saturating_whole(form.sigma * 1000.0);
  }

  // Model and items are copies, so any later return with an error leaves the editor as it was.
  EvidenceStep step{gebaeude::clone_model(editor.document.model), {}, {}, editor.document.items};
  Basis basis = form.basis;
  // Confirm is the starting value, which is why its case below has nothing to do.
  Evidence action = Confirm{};
  switch (form.action) {
    case FormAction::measure:
      action = Distance{form.how, um, sigma};
      break;
    case FormAction::adapt: {
      const Property field = form.basis.field;
      if (field != Property::length && field != Property::height && field != Property::sill)
        return fail("Aufbauten lassen sich im Bauteildetail ändern.");
      // Checks the measurement as a plain distance before the costlier plan is computed. This
      // entry serves the check only and is not recorded.
      const Entry as_distance{0, std::nullopt, form.basis, Distance{form.how, um, sigma}, "-", {}};
      if (auto ok = validate_evidence_action(as_distance); !ok) return std::unexpected(ok.error());
      // Uses the whole micrometres, not the form's own number, so that plan and entry rest on the
      // same figure: 2500500 becomes 2.5005 m.
      auto moved = adapted(*part, field, static_cast<double>(um) / 1e6);
      if (!moved) return fail(inconsistent);
      auto plan = adapt_plan(editor, *moved);
      if (!plan) return std::unexpected(plan.error());
      auto changes = item_changes(editor.document, plan->first, plan->second);
      if (!changes) return std::unexpected(changes.error());
      // Read from the new plan, as the changes are, and therefore before the pair is moved into
      // the step.
      auto after = current_basis(plan->second, plan->first, number, field);
      if (!after) return fail(inconsistent);
      step.items = std::move(plan->first);
      step.model = std::move(plan->second);
      step.changes = std::move(*changes);
      // The entry is recorded on the basis after the move, so it is current for the new plan;
      // Adopt keeps the form's basis as the state before.
      basis = std::move(*after);
      action = Adopt{form.how, um, sigma, form.basis};
      break;
    }
    case FormAction::confirm:
      break;
    case FormAction::reject:
      // Something must exist to be rejected: an earlier entry or a field-book observation.
      if (!latest && !form.basis.observation) return fail("Es liegt noch keine Aussage zum Verwerfen vor.");
      action = Reject{};
      break;
    case FormAction::assume:
      action = Unknown{};
      break;
  }
  std::string note(grundlage::text::trim_white_space(form.note));
  // Appends to the journal in the step's own model, which for an adaptation is already the moved
  // plan's. The order matters: recorded earlier, the entry would be lost when that model is
  // replaced.
  auto seq = record_evidence(step.model.sources, std::move(basis), std::move(action), std::move(note));
  if (!seq) return std::unexpected(seq.error());
  // The entry just recorded is the last one; the copy gives preview and confirmation something to
  // compare.
  step.entry = step.model.sources.back();
  return step;
}

grundlage::Result<StepPreview> preview_evidence_step(const ActionForm& form, const app::EditorState& editor) {
  auto step = build_evidence_step(form, editor);
  if (!step) return std::unexpected(step.error());
  // Model and items are dropped here, so confirm_evidence_step has to build the step anew.
  return StepPreview{std::move(step->entry), std::move(step->changes)};
}

grundlage::Result<void> confirm_evidence_step(const ActionForm& form, app::EditorState& editor,
                                              const StepPreview& preview) {
  auto step = build_evidence_step(form, editor);
  if (!step) return std::unexpected(step.error());
  // Entry and changes are compared, not the whole model; a difference in either stops the commit
  // before the editor is touched.
  if (step->entry != preview.entry || step->changes != preview.changes)
    return fail("Die Änderung weicht von der Vorschau ab. Erneut prüfen.");
  // An adaptation that leaves all items equal counts as a pure statement as well.
  const bool geometry = !step->changes.empty();
  return commit_evidence_step(editor, std::move(step->items), std::move(step->model), geometry);
}

grundlage::Result<void> commit_evidence_step(app::EditorState& editor, Items items, projekt::Book model,
                                             bool geometry_changed) {
  // Needs the old and the new state side by side, so it runs before the commit takes over the new
  // one.
  app::update_identity_tokens(editor.document.items, editor.document.model, items, model);
  // A moved part may feed the automatic construction details; a pure statement does not.
  return app::commit_changed_list(
      editor, std::move(items), std::move(model), geometry_changed, journal::apply_model_change);
}

void push_change_line(std::vector<std::string>& lines, std::string_view label, double old_m, double new_m) {
  // Metres to whole micrometres before comparing, so tiny differences give no line: 2.5 and
  // 2.5000001 both become 2500000. From 2.5 to 2.75 the line shows 2500 and 2750 mm, with three
  // decimals.
  const std::int64_t before = saturating_whole(old_m * 1e6), after = saturating_whole(new_m * 1e6);
  if (before == after) return;
  lines.push_back(std::string(label) + "   " + format_decimal_comma(static_cast<double>(before) / 1000.0, 3) +
                  " \u2192 " + format_decimal_comma(static_cast<double>(after) / 1000.0, 3) + " mm");
}

}  // namespace ortval::aufmass::belege

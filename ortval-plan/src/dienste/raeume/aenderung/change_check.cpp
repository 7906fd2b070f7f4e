/*
 * Brings the dependent sections of a changed project model into line and checks them against each
 * other, stopping at the first failure. References and building bodies are resolved first, then
 * the sections are checked, and network positions and rooms are updated at the end. Expensive or
 * self-contained checks run when a JSON comparison with the old model shows a change in one of the
 * sections they read; others run regardless, because what they refer to may have changed.
 */
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/analyse/folgen/state.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/receipt.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/belege.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"
#include "ortval-plan/src/modell/stapel/objekte/objekte.hpp"

namespace ortval::raeume {

// The new model is taken by value and altered on the way, so after a failure the partly updated
// copy is dropped and the caller has just the message.
grundlage::Result<projekt::Book> check_model_change(const gebaeude::Items& old_items,
                                                    const projekt::Book& old_model,
                                                    const gebaeude::Items& new_items, projekt::Book model) {
  namespace json = grundlage::json;
  // Must precede the body resolution below, which reads the storey stack.
  stapel::resolve_local_object(model.references.links, model.identities);
  // Bodies measured from storeys and landing stairs on slabs depend on the storey stack and on each other.
  if (auto r = baukoerper::resolve_building_bodies(model.volumes, model); !r)
    return std::unexpected(r.error());
  // Kept as a flag because two decisions depend on it: profile bodies are built from sketches and
  // need a check when either side changed, and the sketches themselves get the full or the short
  // check.
  const bool sketches_changed = !json::equal(old_model.sketches, model.sketches);
  if (sketches_changed || !json::equal(old_model.solids, model.solids))
    if (auto r = profilbau::check_profile_bodies(model.solids, model.sketches); !r)
      return std::unexpected(r.error());
  // Links are checked whenever there are any: their own sources may have changed.
  if (!model.cuts.empty())
    if (auto r = profilbau::check_link_face_budget(model); !r) return std::unexpected(r.error());
  // Changed sketches are examined in full. Unchanged ones can still name a storey that this change
  // removed, so their storey references are tested in any case.
  if (sketches_changed) {
    if (auto r = check_profile_sketches(model.sketches, model); !r) return std::unexpected(r.error());
  } else if (auto r = check_sketch_storey_refs(model.sketches, model); !r) {
    return std::unexpected(r.error());
  }
  // Structure and field book are validated without a comparison with the old model.
  if (auto r = gliederung::validate_project_structure(model.structure); !r) return std::unexpected(r.error());
  if (auto r = aufmass::check_field_book(model.survey); !r) return std::unexpected(r.error());
  // Unchanged sections passed when they were installed.
  if (!json::equal(old_model.inspections, model.inspections))
    if (auto r = aufmass::kontrollstand::check_control_receipts(model.inspections); !r)
      return std::unexpected(r.error());
  if (!json::equal(old_model.results, model.results))
    if (auto r = analyse::folgen::verify_confirmed_wall_states(model.results); !r)
      return std::unexpected(r.error());
  if (!json::equal(old_model.sources, model.sources))
    if (auto r = aufmass::belege::check_evidence_report(model.sources); !r) return std::unexpected(r.error());
  if (!json::equal(old_model.media, model.media))
    if (auto r = aufnahme::check_capture_projects(model.media); !r) return std::unexpected(r.error());
  // Observations taken over from captures must still match their measures, whichever side changed.
  if (auto r = aufmass::check_mobile_links(model.survey, model.media); !r) return std::unexpected(r.error());
  // Captures are referred to from several sections, so this flag widens the conditions of the
  // checks below: a new photo set can invalidate an untouched image series, scan receipt or scan
  // link.
  const bool media_changed = !json::equal(old_model.media, model.media);
  const bool images_changed = !json::equal(old_model.images, model.images);
  // Image measures are held against the survey's observations; a removed observation matters as
  // much as an edited image.
  if (images_changed || !json::equal(old_model.survey, model.survey))
    if (auto r = aufmass::check_image_measures(model.images, model.survey.observations); !r)
      return std::unexpected(r.error());
  if (images_changed || media_changed)
    if (auto r = bildserie::check_project_series(model.images, model.media); !r)
      return std::unexpected(r.error());
  // Scan receipts and comparisons name capture originals: a change on either side can break them.
  if (media_changed || !json::equal(old_model.stock, model.stock))
    if (auto r = laserscan::modell::check_scan_receipts(model.stock, model.media); !r)
      return std::unexpected(r.error());
  if (media_changed || !json::equal(old_model.scans, model.scans))
    if (auto r = laserscan::validate_scan_links(model.scans, model.media); !r)
      return std::unexpected(r.error());
  // These two steps rewrite parts of the model instead of checking it, and they run when nothing
  // can fail any more. Networks take their positions from the new items.
  netze::rebuild_network_positions(new_items, model);
  // Needs both states, old and new, to carry existing room entries over to the changed items.
  sync_room_book(old_items, old_model, new_items, model);
  return model;
}

}  // namespace ortval::raeume

/*
 * Builds a ready-made link for the model at hand. make_shaft_example chooses the two storeys,
 * measures the height between them and adds three bodies through add_sample_body, whose returned
 * keys then become the link's tool and targets. The model is only read, for its storeys, identity
 * tokens and used keys.
 */
#include "ortval-plan/src/modell/profilbau/schnitt/beispiel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

namespace ortval::profilbau {
namespace {

// The last edge returns to the start point, which closes the path.
geometriekern::Path rectangle(double x0, double y0, double x1, double y1) {
  using geometriekern::Line;
  return {{x0, y0}, {Line{{x1, y0}}, Line{{x1, y1}}, Line{{x0, y1}}, Line{{x0, y0}}}};
}

}  // namespace

std::string new_object_key(const projekt::Book& model) {
  for (;;) {
    std::string key = baukoerper::new_body_id();
    if (!model.sketches.contains(key) && !model.solids.contains(key) && !model.cuts.contains(key)) return key;
  }
}

std::string add_sample_body(SampleBodies& lists, const projekt::Book& model, std::size_t storey,
                            const std::string& name, geometriekern::Profile outline, double base,
                            double height, geometriekern::Point shift) {
  profil::Drawing sketch;
  sketch.title = name + " · Kontur";
  sketch.floor = identitaet::identity_token_u64(model.identities, "storey", storey);
  // The height is both the sketch's z and the form's base.
  sketch.z = base;
  sketch.shape = std::move(outline);
  // The keys differ among themselves as well as from the model's: the counter moves with every key.
  std::string sketch_key = new_object_key(model);
  profil::Body body;
  body.name = name;
  body.purpose = name.ends_with("Decke") ? profil::Purpose::floor : profil::Purpose::custom;
  body.sketch = sketch_key;
  body.form = {base, geometriekern::Extrude{height, shift}};
  // The body has taken its copy of the key by now, so the key can be moved into the list.
  lists.sketches.emplace_back(std::move(sketch_key), std::move(sketch));
  std::string body_key = new_object_key(model);
  lists.bodies.emplace_back(body_key, std::move(body));
  return body_key;
}

grundlage::Result<ShaftExample> make_shaft_example(const projekt::Book& model) {
  std::size_t lower = 0, upper = 0;
  double storey_height = 3.33;
  // Without a second storey both slabs are measured from storey 0, so the upper one starts at 3.33
  // - 0.22 = 3.11 and its top lies at 3.33.
  double upper_base = 3.11;
  if (model.house && model.house->levels.size() >= 2) {
    const std::size_t count = model.house->levels.size();
    // Keeps room for a storey above: with 3 levels and the top one active (2), lower becomes 1 and
    // upper 2.
    lower = std::min<std::size_t>(model.house->active, count - 2);
    upper = lower + 1;
    storey_height =
        bezug::storey_elevation(*model.house, upper) - bezug::storey_elevation(*model.house, lower);
    // A value that is not a number fails as well.
    if (!(storey_height >= 0.7 && storey_height <= 50))
      return grundlage::fail("Für das Schachtbeispiel zwei benachbarte Geschosse wählen.");
    // Now the upper slab counts from its own storey, so its top lies at that storey's zero.
    upper_base = -0.22;
  }

  ShaftExample out;
  auto add = [&](const std::string& name,
                 std::size_t storey,
                 double base,
                 double height,
                 geometriekern::Point shift,
                 geometriekern::Profile shape) {
    return add_sample_body(out, model, storey, name, std::move(shape), base, height, shift);
  };
  // The slab measures 10 by 7 m and has a hole of its own. The shaft keeps clear of that hole:
  // even at its shifted top it reaches only y = 4.1, while the hole begins at y = 5.
  const geometriekern::Profile slab{rectangle(18, 1, 28, 8), {rectangle(19, 5, 20.35, 7.4)}};
  const std::string bottom = add("Untere Decke", lower, -0.26, 0.26, {}, slab);
  const std::string top = add("Obere Decke", upper, upper_base, 0.22, {}, slab);
  // The shaft begins 0.34 m below the lower slab and ends 0.6 m above the upper one, so its end
  // faces never coincide with a slab face. With a storey height of 3.33 m it runs from -0.6 to
  // 3.93.
  const std::string shaft = add(
      "Schräger Schacht", lower, -0.6, storey_height + 1.2, {1.2, 0.5}, {rectangle(21, 2.8, 22.2, 3.6), {}});
  out.link.name = "Durchbruch in zwei Decken";
  out.link.tool = shaft;
  out.link.targets = {bottom, top};
  out.link.operation = profil::Operation::difference;
  return out;
}

}  // namespace ortval::profilbau

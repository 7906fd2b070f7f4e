// The snapshot of a route search's inputs. Its own unit: the image code, compiled beside the search, leads
// the compiler to inline less of the search's inner loops.
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/koordination/route.hpp"

namespace ortval::netze {

RouteSnapshot::RouteSnapshot(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                             const projekt::Book& model)
    : spec(spec), items(working), model(model) {
  this->network.add(network);
}

void RouteSnapshot::take(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                         const projekt::Book& model) {
  this->spec = spec;
  items = working;
  this->network.clear();
  this->network.add(network);
  this->model.take(model);
}

bool RouteSnapshot::matches(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                            const projekt::Book& model) const {
  return this->spec == spec && gebaeude::same_items(items, working) && this->network.matches(network) &&
         this->model.matches(model);
}

}  // namespace ortval::netze

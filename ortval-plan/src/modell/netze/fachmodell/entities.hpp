#pragma once
// The services network as IFC element records and as the services part of the output package.
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/netze/entity.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/netze/listen/lists.hpp"

namespace ortval::netze {

// Points in ascending number, then segments. A point whose storey or drawn item no longer fits, or a
// segment without length, stops the whole list with its message.
grundlage::Result<std::vector<NetworkEntity>> write_network_ifc_entities(const Network& network,
                                                                         const gebaeude::Items& working,
                                                                         const projekt::Book& model);

// The five lists, "Leistungsverzeichnis.csv" and one "Netz-NN.svg" per storey with something to draw;
// nothing for a network without points. `project` is the identity text the GlobalIds derive from.
grundlage::Result<std::vector<NamedFile>> export_services_model(const Network& network,
                                                                const gebaeude::Items& working,
                                                                const projekt::Book& model,
                                                                std::string_view project);

// The point's IFC class by role and medium; the segment's by the medium of its first end.
std::string_view point_ifc_class(PointRole role, Medium medium);
std::string_view segment_ifc_class(Medium medium);

}  // namespace ortval::netze

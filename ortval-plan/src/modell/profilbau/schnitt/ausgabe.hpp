#pragma once
// The exports of a link result: all result solids as one OBJ mesh, the quantities of all targets as CSV,
// the horizontal cut of one target as SVG, and the link with its result and cut as JSON. The texts only;
// the file is written new through the body exports' writer.
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"

namespace ortval::profilbau {

// `extension` in lower case: "obj", "csv", "svg" or "json"; `target` and `z` choose the cut.
grundlage::Result<std::string> export_link_result(const profil::Link& link, const LinkResult& result,
                                                  std::size_t target, double z, std::string_view extension);
std::string write_link_obj(const LinkResult& result);
std::string write_link_quantities_csv(const LinkResult& result);
grundlage::Result<std::string> write_link_section_svg(const TargetResult& target, double z);
grundlage::json::Value write_link_json(const LinkResult& result);

}  // namespace ortval::profilbau

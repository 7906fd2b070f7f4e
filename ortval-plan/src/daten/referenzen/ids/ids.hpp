#pragma once
// The project's requirement rules exchanged as IDS 1.0 files, in a small profile: one IFC class per
// specification and single property values from property sets, each with an optional data type and
// expected value. Anything beyond the profile is refused with a message that names what is supported.
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/xml.hpp"
#include "ortval-plan/src/daten/referenzen/topics.hpp"

namespace ortval::referenzen {

inline constexpr std::string_view ids_file_name = "Anforderungen.ids";
inline constexpr std::string_view ids_namespace = "http://standards.buildingsmart.org/IDS";

grundlage::Result<std::vector<Rule>> read_ids_xml(std::string_view bytes);
std::string write_ids_xml(const std::vector<Rule>& rules);
// The saved text must read back to exactly the rules saved.
grundlage::Result<void> verify_ids_roundtrip(std::string_view text, const std::vector<Rule>& rules);
// The trimmed text of the element's one plain simpleValue child.
grundlage::Result<std::string> simple_value_text(const XmlElement& element);

}  // namespace ortval::referenzen

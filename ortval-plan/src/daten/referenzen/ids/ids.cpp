/*
 * Translates between requirement rules and IDS text. Reading walks from the specifications through
 * applicability and requirements to the single properties and stops at the first thing outside the
 * profile, so a file is taken whole or not at all. Writing produces just that profile, and
 * verify_ids_roundtrip feeds written text back through the reader and compares the rules.
 */
#include "ortval-plan/src/daten/referenzen/ids/ids.hpp"

#include "ortval-plan/src/daten/grund/names.hpp"

namespace ortval::referenzen {
namespace {

using grundlage::fail;

// Only the text is escaped; the tag goes in as it is and has to be a plain element name.
std::string simple(std::string_view tag, std::string_view text) {
  return "<ids:" + std::string(tag) + "><ids:simpleValue>" + escape_xml_markup(text) +
         "</ids:simpleValue></ids:" + std::string(tag) + ">";
}

}  // namespace

// Refuses value restrictions such as lists, patterns or ranges: these stand in place of
// simpleValue or give the element another form. An empty simpleValue passes and yields an empty
// text.
grundlage::Result<std::string> simple_value_text(const XmlElement& element) {
  if (element.children.size() != 1 || element.children[0].name != "simpleValue" ||
      !element.children[0].children.empty())
    return fail("Nur einzelne IDS-simpleValue-Angaben unterstützt.");
  return trim_unicode_space(element.children[0].text);
}

grundlage::Result<std::vector<Rule>> read_ids_xml(std::string_view bytes) {
  auto doc = read_xml_document(bytes);
  if (!doc) return std::unexpected(doc.error());
  const XmlElement* specs = nullptr;
  std::size_t spec_lists = 0;
  // Other children of the root, such as info, are passed over. The count makes a second
  // specification list an error instead of letting the last one win.
  for (const auto& c : doc->children)
    if (c.name == "specifications") {
      specs = &c;
      ++spec_lists;
    }
  if (doc->name != "ids" || doc->children.empty() || spec_lists != 1)
    return fail("Keine IDS-Spezifikationsliste.");

  std::vector<Rule> rules;
  for (const auto& spec : specs->children) {
    // With exactly two children and one of them applicability, the other can only be requirements;
    // the lookup below confirms it. Their order is free.
    if (spec.name != "specification" || spec.children.size() != 2)
      return fail("IDS-Spezifikation außerhalb des unterstützten Profils.");
    const XmlElement* app = spec.children[0].name == "applicability"   ? &spec.children[0]
                            : spec.children[1].name == "applicability" ? &spec.children[1]
                                                                       : nullptr;
    if (!app) return fail("XML-Element applicability fehlt.");
    auto entity = xml_child(*app, "entity");
    std::string min = xml_attribute(*app, "minOccurs"), max = xml_attribute(*app, "maxOccurs");
    // A lone child of another kind gets the lookup's own error; any other number of children gets
    // the message about the profile.
    if (!entity) {
      if (app->children.size() != 1)
        return fail("Nur eine IFC-Klasse mit maximal unbegrenzter Anzahl je IDS-Regel unterstützt.");
      return std::unexpected(entity.error());
    }
    // The entity may hold its name only, so one with a predefined type is refused. Absent
    // occurrence attributes are accepted like the listed values.
    if (app->children.size() != 1 || (*entity)->children.size() != 1 ||
        !(min.empty() || min == "0" || min == "1") || !(max.empty() || max == "unbounded"))
      return fail("Nur eine IFC-Klasse mit maximal unbegrenzter Anzahl je IDS-Regel unterstützt.");
    auto name_el = xml_child(**entity, "name");
    if (!name_el) return std::unexpected(name_el.error());
    auto cls = simple_value_text(**name_el);
    if (!cls) return std::unexpected(cls.error());
    Rule rule;
    rule.class_ = *cls;
    rule.name = xml_attribute(spec, "name");
    rule.version = xml_attribute(spec, "ifcVersion");
    // Only "0" makes a rule optional; an absent minOccurs counts as required and is written back
    // as "1".
    rule.required = min != "0";
    auto reqs = xml_child(spec, "requirements");
    if (!reqs) return std::unexpected(reqs.error());
    for (const auto& prop : (*reqs)->children) {
      // The presence of a value decides how many children are expected: set and base name, or
      // these two and the value. Any further child, such as a second value, leaves a wrong count
      // or a missing name and is refused.
      bool has_value = false;
      for (const auto& part : prop.children) has_value = has_value || part.name == "value";
      std::string cardinality = xml_attribute(prop, "cardinality");
      if (prop.name != "property" || !(cardinality.empty() || cardinality == "required") ||
          prop.children.size() != (has_value ? 3u : 2u))
        return fail("Nur verpflichtende Einzelwerte aus Eigenschaftssätzen unterstützt.");
      Need need;
      auto set_el = xml_child(prop, "propertySet");
      if (!set_el) return std::unexpected(set_el.error());
      auto set = simple_value_text(**set_el);
      if (!set) return std::unexpected(set.error());
      auto base_el = xml_child(prop, "baseName");
      if (!base_el) return std::unexpected(base_el.error());
      auto base = simple_value_text(**base_el);
      if (!base) return std::unexpected(base.error());
      need.set = *set;
      need.name = *base;
      need.data_type = xml_attribute(prop, "dataType");
      if (has_value) {
        // The result is used without a check because has_value has already seen this child, and
        // set and base name fill the other two places.
        auto value = simple_value_text(**xml_child(prop, "value"));
        if (!value) return std::unexpected(value.error());
        // Without a value element need.value stays unset, which differs from an expected empty
        // text; write_ids_xml keeps the two apart.
        need.value = *value;
      }
      rule.needs.push_back(std::move(need));
    }
    rules.push_back(std::move(rule));
  }
  if (rules.empty()) return fail("Die IDS-Datei enthält keine Anforderungen.");
  // The validation takes a whole Requirements object, so the rules are copied into one and the
  // originals remain for the return.
  Requirements check;
  check.rules = rules;
  if (auto ok = validate_requirements(check); !ok) return std::unexpected(ok.error());
  grund::drop_bidi_controls(rules);
  return rules;
}

// Writes the rules without validating them; verify_ids_roundtrip covers that, since reading
// validates. The info block is not read back.
std::string write_ids_xml(const std::vector<Rule>& rules) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ids:ids xmlns:ids=\"" +
                    std::string(ids_namespace) +
                    "\"><ids:info><ids:title>ORTVAL CAD</ids:title></ids:info><ids:specifications>";
  for (const Rule& rule : rules) {
    out += "<ids:specification name=\"" + escape_xml_markup(rule.name) + "\" ifcVersion=\"" +
           escape_xml_markup(rule.version) + "\"><ids:applicability minOccurs=\"" +
           (rule.required ? "1" : "0") + "\" maxOccurs=\"unbounded\"><ids:entity>" +
           simple("name", rule.class_) + "</ids:entity></ids:applicability><ids:requirements>";
    for (const Need& need : rule.needs) {
      out += "<ids:property cardinality=\"required\"";
      // An empty data type is left out, and the reader turns the absent attribute into an empty
      // text again.
      if (!need.data_type.empty()) out += " dataType=\"" + escape_xml_markup(need.data_type) + "\"";
      out += ">" + simple("propertySet", need.set) + simple("baseName", need.name);
      if (need.value) out += simple("value", *need.value);
      out += "</ids:property>";
    }
    out += "</ids:requirements></ids:specification>";
  }
  out += "</ids:specifications></ids:ids>";
  return out;
}

// Reading trims simple values and drops bidi controls, so a rule whose text is changed by that
// does not compare equal and the check fails.
grundlage::Result<void> verify_ids_roundtrip(std::string_view text, const std::vector<Rule>& rules) {
  auto back = read_ids_xml(text);
  if (!back) return std::unexpected(back.error());
  if (*back != rules) return fail("IDS-Rückprüfung fehlgeschlagen.");
  return {};
}

}  // namespace ortval::referenzen

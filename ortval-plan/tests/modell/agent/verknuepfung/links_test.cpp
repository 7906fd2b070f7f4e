// The model-wide rules of Boolean links: their number, their keys and one link per target body.
#include "ortval-plan/src/modell/agent/verknuepfung/links.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;

// Feeds whole project books to validate_links and compares the outcome, as text, with "ok" or the
// expected message. with_links builds a valid book of any size from link, and the test then breaks
// one rule at a time in a copy. The table also shows which rule speaks first when a book breaks
// more than one.
profil::Link link(std::string tool, std::vector<std::string> targets) {
  profil::Link l;
  l.tool = std::move(tool);
  l.targets = std::move(targets);
  return l;
}

projekt::Book with_links(std::size_t count) {
  projekt::Book m;
  for (std::size_t k = 0; k < count; ++k) {
    // Each link gets its own tool and target, so no body is shared and the number of links alone
    // decides whether the book is valid.
    m.cuts.emplace("cut-" + std::to_string(k),
                   link("tool-" + std::to_string(k), {"target-" + std::to_string(k)}));
    // The bodies must exist for the link to resolve. Their names, not their keys, appear in the
    // messages, as in "Ziel 0 wird schon verwendet".
    m.solids["tool-" + std::to_string(k)] = {.name = "Werkzeug " + std::to_string(k)};
    m.solids["target-" + std::to_string(k)] = {.name = "Ziel " + std::to_string(k)};
  }
  return m;
}

TEST(BodyLinks, CountKeysAndSharedTargets) {
  const std::string bad_key = "Ungültige Kennung einer Verschneidung.";
  projekt::Book shared = with_links(2);
  // target-0 already belongs to cut-0, so two links now claim the same body.
  shared.cuts["cut-1"].targets.push_back("target-0");
  projekt::Book tool_as_target = with_links(2);
  // tool-0 exists as a body, but as the tool of cut-0 it cannot also be a target of cut-1.
  tool_as_target.cuts["cut-1"].targets = {"tool-0"};
  projekt::Book body_key = with_links(1);
  // Links and bodies share one set of keys: a link may not be called what a body is called.
  body_key.solids["cut-0"] = {};
  projekt::Book missing_tool = with_links(2);
  // Only the body goes; cut-1 still names it as its tool.
  missing_tool.solids.erase("tool-1");
  projekt::Book missing_target = with_links(1);
  missing_target.cuts["cut-0"].targets.push_back("weg");
  struct Case {
    const char* name;
    projekt::Book model;
    std::string text;
  };
  const Case cases[] = {
      {"128 links", with_links(128), "ok"},
      {"129 links", with_links(129), "Mehr als 128 Verschneidungen im Modell."},
      {"two-byte key",
       [] {
         // An empty book without bodies t and u. The expected text is still the one about the key,
         // so keys are checked before the bodies are looked up.
         auto m = with_links(0);
         m.cuts["ab"] = link("t", {"u"});
         return m;
       }(),
       bad_key},
      {"73-byte key",
       [] {
         auto m = with_links(0);
         m.cuts[std::string(73, 'k')] = link("t", {"u"});
         return m;
       }(),
       bad_key},
      {"underscore",
       [] {
         auto m = with_links(0);
         m.cuts["cut_1"] = link("t", {"u"});
         return m;
       }(),
       bad_key},
      {"key of a body", body_key, bad_key},
      {"missing tool", missing_tool, "Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen."},
      {"missing target",
       missing_target,
       "Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen."},
      {"target in two links",
       shared,
       "Ziel 0 wird schon verwendet. Einem Werkzeug alle seine Ziele zusammen zuordnen."},
      {"another link's tool as target",
       tool_as_target,
       "Werkzeug 0 wird schon verwendet. Einem Werkzeug alle seine Ziele zusammen zuordnen."},
  };
  for (const Case& c : cases) EXPECT_EQ(message(agent::validate_links(c.model)), c.text) << c.name;
}

}  // namespace

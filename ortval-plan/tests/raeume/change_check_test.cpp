// The model change check: sections checked always, and sections checked only when the change touched them.
#include "ortval-plan/src/raeume/aenderung/change_check.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;

TEST(ModelChangeCheck, AlwaysAndWhenChanged) {
  const auto f = fixtures::house_of(2);
  gebaeude::Model damaged_log = f.model;
  damaged_log.inspections.push_back({});  // seq 0 where 1 belongs
  gebaeude::Model bad_structure = f.model;
  bad_structure.structure.assignments["item/1"] = "missing";

  // The models are held by reference, so those named in the table must outlive it.
  struct Case {
    const char* name;
    const gebaeude::Model& before;
    const gebaeude::Model& after;
    std::string text;
  };
  // The log counts only where the change damaged it: one already damaged in both models passes.
  // The structure gets no such pass, so the same bad assignment on both sides is still refused.
  const Case cases[] = {
      {"unchanged", f.model, f.model, "ok"},
      {"log damaged by the change",
       f.model,
       damaged_log,
       "Prüfprotokoll der Maßkontrolle ab Eintrag 1 beschädigt."},
      {"log already damaged before", damaged_log, damaged_log, "ok"},
      {"structure always checked",
       bad_structure,
       bad_structure,
       "Ungültige Zuordnung in der Projektstruktur."},
  };
  // The items are f.working on both sides, so only the models can make a difference.
  for (const Case& c : cases)
    EXPECT_EQ(
        message(raeume::check_model_change(f.working, c.before, f.working, gebaeude::clone_model(c.after))),
        c.text)
        << c.name;
}

}  // namespace

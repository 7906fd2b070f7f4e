// The project data of a new project: cleaned title, fresh identity, date and the sample defaults.
#include <gtest/gtest.h>

#include "Grundlage/json/codec.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"

namespace {
using ortval::messung::default_project_settings;
using ortval::messung::HeaderClock;
using ortval::messung::new_project_meta;

// Control characters vanish without a blank in their place. The cut comes at 54 characters, not
// bytes: 60 digits shrink to 54, and the row of Ä, two bytes each in UTF-8, keeps far more than
// 27.
TEST(NewProjectMeta, TitleIsCleanedAndCut) {
  struct Case {
    const char* title;
    const char* project;
  } cases[] = {
      {"Zeichenprobe", "Zeichenprobe"},
      {"Haus\nam\tHof\x7f", "HausamHof"},
      {"Ä\xc2\x85Ö", "ÄÖ"},  // U+0085 is a control character too
      {"123456789012345678901234567890123456789012345678901234567890",
       "123456789012345678901234567890123456789012345678901234"},
      {"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ",
       "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"},
  };
  for (const auto& c : cases) EXPECT_EQ(new_project_meta(c.title).project, c.project) << c.title;
}

TEST(NewProjectMeta, IdentityDateAndDefaults) {
  HeaderClock clock;
  // Bit 64 is set so that the time needs more than 64 bits; narrowed to 64 it would print as
  // O-ab-1f.
  clock.nanoseconds = (static_cast<unsigned __int128>(1) << 64) + 0xab;
  clock.process = 0x1f;
  clock.year = 2027, clock.month = 3, clock.day = 5;
  auto m = new_project_meta("Zeichenprobe", clock);
  EXPECT_EQ(m.uid, "O-100000000000000ab-1f");
  EXPECT_EQ(m.date, "2027-03-05");
  EXPECT_EQ(m.code, "A-101");
  EXPECT_EQ(m.author, "\u2013");
  EXPECT_EQ(m.revision, "A");
  EXPECT_EQ(m.scale, 50u);
  EXPECT_EQ(m.door_mm, 0u);
  EXPECT_EQ(m.sill_mm, 0u);
  // Zero still yields one digit, so the middle part of the identity is never empty.
  clock.nanoseconds = 0;
  EXPECT_EQ(new_project_meta("x", clock).uid, "O-0-1f");
}

TEST(NewProjectMeta, TwoCallsNeverShareAnIdentity) {
  // No clock is passed, and the calls may follow each other immediately within one process.
  auto a = new_project_meta("Unbenannt");
  auto b = new_project_meta("Unbenannt");
  EXPECT_NE(a.uid, b.uid);
  // With start position 0, rfind can only match at the front, so this is a prefix test.
  EXPECT_EQ(a.uid.rfind("O-", 0), 0u);
}

// A new plan is the default book under a header of its own, never the sample's identity.
TEST(NewProjectMeta, DefaultSettingsOfANewPlan) {
  auto book = default_project_settings();
  EXPECT_EQ(book.meta.project, "Unbenannt");
  EXPECT_EQ(book.meta.uid.rfind("O-", 0), 0u);
  EXPECT_NE(default_project_settings().meta.uid, book.meta.uid);
  // The header holds the fresh identity, so it is levelled first; the comparison then covers the
  // rest of the book.
  book.meta = ortval::projekt::default_book().meta;
  EXPECT_TRUE(grundlage::json::equal(book, ortval::projekt::default_book()));
}

}  // namespace

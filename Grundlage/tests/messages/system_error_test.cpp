/*
 * Checks how an operating system error becomes a German sentence for the user, with the system's
 * own text in brackets behind it. A table pairs an error code, the kind of path and a general
 * sentence with the exact result, and one loop runs it through the error-code form and, where the
 * category allows, the plain-number form. The general sentence is used when the error has no
 * sentence of its own. A second test covers the joining of sentence and detail on its own. The
 * expected details are the system's English texts, so the table depends on the platform's wording.
 */
#include "Grundlage/messages/system_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <ios>

namespace grundlage {
namespace {

// `otherwise` is the general sentence. When it is empty and the error is not a known one, the
// system text stands alone without brackets.
struct Row {
  const char* name;
  std::error_code ec;
  PathKind kind;
  const char* otherwise;
  const char* expected;
};

TEST(SystemErrorText, EachUsualErrorGivesItsGermanSentenceWithTheSystemTextAsDetail) {
  // The same errno can arrive in either category, depending on who reports it, so the table mixes
  // the two.
  const auto posix = [](int e) { return std::error_code(e, std::generic_category()); };
  const auto system = [](int e) { return std::error_code(e, std::system_category()); };
  // The last row guards against looking at the number alone: io_errc::stream has the value 1,
  // which as an errno is EPERM and would give the sentence about missing permission.
  const Row rows[] = {
      {"missing file",
       posix(ENOENT),
       PathKind::file,
       "",
       "Die Datei wurde nicht gefunden. (No such file or directory)"},
      {"missing folder",
       posix(ENOENT),
       PathKind::folder,
       "",
       "Der Ordner wurde nicht gefunden. (No such file or directory)"},
      {"no permission",
       system(EACCES),
       PathKind::file,
       "",
       "Keine Berechtigung für diese Datei. (Permission denied)"},
      {"not permitted in a folder",
       posix(EPERM),
       PathKind::folder,
       "",
       "Keine Berechtigung für diesen Ordner. (Operation not permitted)"},
      {"read-only volume",
       posix(EROFS),
       PathKind::file,
       "",
       "Der Datenträger ist schreibgeschützt. (Read-only file system)"},
      {"disk full",
       system(ENOSPC),
       PathKind::file,
       "",
       "Der Datenträger ist voll. (No space left on device)"},
      {"quota", posix(EDQUOT), PathKind::file, "", "Der Datenträger ist voll. (Disk quota exceeded)"},
      {"folder for a file",
       posix(EISDIR),
       PathKind::file,
       "",
       "Das ist ein Ordner, keine Datei. (Is a directory)"},
      {"input/output",
       posix(EIO),
       PathKind::file,
       "",
       "Lese- oder Schreibfehler auf dem Datenträger. (Input/output error)"},
      {"lock held",
       posix(EWOULDBLOCK),
       PathKind::file,
       "",
       "Die Datei ist von einem anderen Programm gesperrt. (Resource temporarily unavailable)"},
      {"known ignores the general sentence",
       posix(ENOENT),
       PathKind::file,
       "Die Datei konnte nicht gelesen werden.",
       "Die Datei wurde nicht gefunden. (No such file or directory)"},
      {"unknown keeps the system text", posix(ENOEXEC), PathKind::file, "", "Exec format error"},
      {"unknown after the general sentence",
       posix(ENOEXEC),
       PathKind::file,
       "Die Datei konnte nicht gelesen werden.",
       "Die Datei konnte nicht gelesen werden. (Exec format error)"},
      {"foreign category is never taken for an errno",
       std::make_error_code(std::io_errc::stream),
       PathKind::file,
       "Die Datei konnte nicht gelesen werden.",
       "Die Datei konnte nicht gelesen werden. (iostream error)"},
  };
  for (const Row& r : rows) {
    // Names the row in a failure message, since the loop runs all rows through the same line.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(system_error_text(r.ec, r.otherwise, r.kind), r.expected);
    // A plain number carries no category, so this form is compared for the generic rows alone. For
    // the iostream row it would rightly give another text.
    if (r.ec.category() == std::generic_category()) {
      EXPECT_EQ(system_error_text(r.ec.value(), r.otherwise, r.kind), r.expected);
    }
  }
}

// Brackets appear only when both parts are there, so neither an empty pair nor a leading space is
// left behind.
TEST(SystemErrorText, DetailIsLeftOutOrStandsAloneWhenOnePartIsEmpty) {
  EXPECT_EQ(with_detail("Die Datei ist keine Projektdatei.", "file is not a database"),
            "Die Datei ist keine Projektdatei. (file is not a database)");
  EXPECT_EQ(with_detail("Die Datei ist keine Projektdatei.", ""), "Die Datei ist keine Projektdatei.");
  EXPECT_EQ(with_detail("", "file is not a database"), "file is not a database");
  // A default error code has the value 0, meaning no error, and must not yield a sentence.
  EXPECT_EQ(system_error_sentence(std::error_code()), "");
}

}  // namespace
}  // namespace grundlage

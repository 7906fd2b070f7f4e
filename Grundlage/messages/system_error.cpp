/*
 * Turns an errno value or a std::error_code into a German sentence for the user, followed by the
 * system's own text in parentheses. Both inputs end in one linear search of a constant table, a
 * std::error_code being mapped to its errno value first. An error without a row gives an empty
 * sentence, which the text functions replace with the caller's fallback.
 */
#include "Grundlage/messages/system_error.hpp"

#include <cerrno>

namespace grundlage {
namespace {

struct Row {
  int error;
  std::string_view file;
  std::string_view folder;  // empty: the file's sentence
};

constexpr std::string_view refused = "Keine Berechtigung für diese Datei.";
constexpr std::string_view locked = "Die Datei ist von einem anderen Programm gesperrt.";
constexpr std::string_view full = "Der Datenträger ist voll.";

constexpr Row rows[] = {
    {ENOENT, "Die Datei wurde nicht gefunden.", "Der Ordner wurde nicht gefunden."},
    {ENOTDIR, "Ein Teil des Pfades ist kein Ordner.", {}},
    {EISDIR, "Das ist ein Ordner, keine Datei.", {}},
    {EACCES, refused, "Keine Berechtigung für diesen Ordner."},
    {EPERM, refused, "Keine Berechtigung für diesen Ordner."},
    {EROFS, "Der Datenträger ist schreibgeschützt.", {}},
    {ENOSPC, full, {}},
    {EDQUOT, full, {}},
    {EIO, "Lese- oder Schreibfehler auf dem Datenträger.", {}},
    // flock without waiting is the one file call that answers a held lock with EWOULDBLOCK.
    {EWOULDBLOCK, locked, {}},
    {EBUSY, locked, {}},
    {ETXTBSY, locked, {}},
    {EEXIST, "Dieser Name ist bereits vergeben.", {}},
    {ENAMETOOLONG, "Der Pfad oder der Name ist zu lang.", {}},
    {ELOOP, "Die Datei ist eine Verknüpfung, oder der Pfad enthält zu viele Verknüpfungen.", {}},
    {EMFILE, "Zu viele Dateien sind gleichzeitig geöffnet.", {}},
    {ENFILE, "Zu viele Dateien sind gleichzeitig geöffnet.", {}},
    {ENOMEM, "Nicht genug Arbeitsspeicher.", {}},
    {EFBIG, "Die Datei ist zu groß.", {}},
    {EXDEV, "Die Datei liegt auf einem anderen Datenträger.", {}},
};

std::string compose(std::string_view sentence, std::string_view otherwise, const std::string& detail) {
  return with_detail(sentence.empty() ? otherwise : sentence, detail);
}

}  // namespace

std::string_view system_error_sentence(int error, PathKind kind) {
  // EACCES with PathKind::folder gives the folder sentence, while ENOSPC has none and gives "Der
  // Datenträger ist voll." for both kinds. The returned views point at string literals, so they
  // stay valid.
  for (const Row& r : rows)
    if (r.error == error) return kind == PathKind::folder && !r.folder.empty() ? r.folder : r.file;
  return {};
}

std::string_view system_error_sentence(std::error_code ec, PathKind kind) {
  if (!ec) return {};
  // The system category of POSIX maps onto errno values through its default condition.
  auto condition = ec.default_error_condition();
  // Values of other categories are numbered on their own: without this check a foreign code with
  // the value of ENOENT would be reported as a file not found.
  if (condition.category() != std::generic_category()) return {};
  return system_error_sentence(condition.value(), kind);
}

std::string with_detail(std::string_view german, std::string_view detail) {
  // With one part empty the other stands alone, without parentheses; with both empty the result is
  // empty.
  if (german.empty() || detail.empty()) return std::string(german.empty() ? detail : german);
  return std::string(german) + " (" + std::string(detail) + ")";
}

std::string system_error_text(int error, std::string_view otherwise, PathKind kind) {
  return compose(system_error_sentence(error, kind), otherwise, std::generic_category().message(error));
}

std::string system_error_text(std::error_code ec, std::string_view otherwise, PathKind kind) {
  // ec.message() asks the code's own category, so an error with no errno counterpart still shows
  // its detail after the fallback sentence.
  return compose(system_error_sentence(ec, kind), otherwise, ec.message());
}

std::string folder_error_text(std::error_code ec) {
  return system_error_text(ec, "Der Ordner lässt sich nicht anlegen.", PathKind::folder);
}

}  // namespace grundlage

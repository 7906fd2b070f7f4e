#pragma once
// System errors in the user's words: the German sentence of the usual errno values, with the system's own
// description kept after it as the detail.
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace grundlage {

// What the failing path names where that changes the sentence (a missing folder is no missing file).
enum class PathKind : std::uint8_t { file, folder };

// The German sentence of a usual errno value ("Die Datei wurde nicht gefunden."); empty for the others.
std::string_view system_error_sentence(int error, PathKind kind = PathKind::file);
// The same for an error code of the generic or system category; empty for other categories.
std::string_view system_error_sentence(std::error_code ec, PathKind kind = PathKind::file);

// "<german> (<detail>)"; either part alone when the other is empty.
std::string with_detail(std::string_view german, std::string_view detail);

// The user text of a system error: its sentence, else `otherwise`, with the system's description as the
// detail. Without either only the description, for callers whose own German words come before it.
std::string system_error_text(int error, std::string_view otherwise = {}, PathKind kind = PathKind::file);
std::string system_error_text(std::error_code ec, std::string_view otherwise = {},
                              PathKind kind = PathKind::file);
// The user text of a folder that cannot be made ("Der Ordner lässt sich nicht anlegen." for an unusual
// error).
std::string folder_error_text(std::error_code ec);

}  // namespace grundlage

#pragma once
// The local capture projects a plan keeps: the rules of one project, of the whole list, and adding one.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::aufnahme {

inline constexpr std::size_t max_capture_projects = 512;

// The manifest's rules, and a depot digest (64 lowercase hexadecimal digits) for every capture.
grundlage::Result<void> check_local_capture(const Study& study);

// Every project valid, each (manifest id, revision) once, and one digest always with one size and checksum.
grundlage::Result<void> check_capture_projects(const Media& list);

// The list with the project appended and its index; an identical project already there gives the old list
// and its index.
grundlage::Result<std::pair<Media, std::size_t>> add_capture_project(const Media& list,
                                                                     std::shared_ptr<const Study> project);

// The first 32 hexadecimal digits of the text's SHA-256: an id in the form of a manifest's.
std::string short_capture_id(std::string_view text);

}  // namespace ortval::aufnahme

#pragma once
// What a plan-book view draws and how it is set, as two SHA-256 fingerprints, and the revision cloud that
// marks a view whose state differs from the last issue.
#include <cstddef>
#include <string>

#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"

namespace ortval::planbuch {

// Over the little-endian byte form of the drawing in the view's own coordinates: per path 0x01, colour,
// width, point count and the points; per text 0x02, x, y, size, angle, colour, font (1 bold, 0 regular),
// byte length and the text.
std::string view_content_hash(const papier::DrawingList& drawing);

// Over the compact JSON ["{content hash}",{view}].
std::string view_state_hash(const std::string& content_hash, const View& view);

// Appends the cloud around the frame when the frame lies in the drawing area of a width × height sheet, the
// plan book has been issued and view v of sheet `nr` was issued with another state (or not at all).
// Returns whether a cloud was drawn.
bool push_revision_cloud(papier::DrawingList& list, const papier::SheetBox& frame, float width, float height,
                         const std::string& nr, std::size_t v, const std::string& state_hash,
                         const Sheets& book);

}  // namespace ortval::planbuch

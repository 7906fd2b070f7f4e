/*
 * Reopens stored series and loads the built-in example, both through load_series_images. A stored
 * selection is first checked against the project's media and its own reconstruction, then turned
 * into depot sources, decoded again and compared frame by frame with what was recorded. Each stage
 * passes its error straight on, so decoding starts only when the stored data is consistent. The
 * capture lookups hand out pointers into the caller's media, which must outlive them.
 */
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"

#include <algorithm>

#include "ortval-plan/src/daten/bildserie/beispiel.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

namespace ortval::bildserie {

video::MediaSource stored_original_source(const std::string& depot, const aufnahme::Capture& capture,
                                          const std::string& digest) {
  return {video::StoredOriginal{capture, depot, digest}, capture.name, capture.ext};
}

// Looks for a capture whose id has a recorded hash. A hash whose id matches no capture of the same
// study does not count, and empty study slots are skipped.
bool holds_stored_originals(const aufnahme::Media& media) {
  for (const auto& study : media)
    if (study)
      for (const aufnahme::Capture& c : study->data.captures)
        if (study->hashes.contains(c.id)) return true;
  return false;
}

// The pointers in the map point into `media`, so the map must not be used after `media` is changed
// or destroyed.
std::map<std::string, const aufnahme::Capture*> project_series_media(const aufnahme::Media& media) {
  // Extensions are compared exactly as written here, in lower case and without a dot.
  static constexpr std::string_view kinds[] = {"jpg", "jpeg", "png", "heic", "heif", "mp4", "mov"};
  std::map<std::string, const aufnahme::Capture*> out;
  // Walks from the last study back to the first. emplace leaves an existing key alone, so the
  // latest study that holds a digest supplies its capture.
  for (auto it = media.rbegin(); it != media.rend(); ++it) {
    if (!*it) continue;
    for (const aufnahme::Capture& c : (*it)->data.captures) {
      const auto h = (*it)->hashes.find(c.id);
      if (h != (*it)->hashes.end() && std::find(std::begin(kinds), std::end(kinds), c.ext) != std::end(kinds))
        out.emplace(h->second, &c);
    }
  }
  return out;
}

grundlage::Result<std::vector<video::MediaSource>> series_media_sources(const Selection& selection,
                                                                        const aufnahme::Media& media,
                                                                        const std::string& depot) {
  std::vector<video::MediaSource> out;
  // The frames of a clip share one video, so a clip with 40 frames gives one source, while 40
  // photos give 40. An empty selection gives none in either case.
  const std::size_t n =
      selection.clip ? std::min<std::size_t>(selection.frames.size(), 1) : selection.frames.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& digest = selection.frames[i].file;
    const aufnahme::Capture* c = find_capture_by_digest(media, digest);
    // One missing original fails the whole series; a partial list would no longer line up with the
    // frames.
    if (!c) return grundlage::fail("Datei der Bildfolge fehlt.");
    out.push_back(stored_original_source(depot, *c, digest));
  }
  return out;
}

grundlage::Result<LoadedSeries> open_stored_series(const std::string& depot, const aufnahme::Media& media,
                                                   const Selection& stored,
                                                   const grundlage::CancelFlag& cancel) {
  // Both checks work on the stored records and come before any picture is loaded, so an
  // inconsistent selection is refused without the cost of decoding.
  if (auto ok = check_series_selection(stored, &media); !ok) return std::unexpected(ok.error());
  if (auto ok = verify_series_reconstruction(stored); !ok) return std::unexpected(ok.error());
  auto sources = series_media_sources(stored, media, depot);
  if (!sources) return std::unexpected(sources.error());
  // Photos have no clip, so they pass start 0 and rate 5, the same values load_example_series
  // uses.
  auto reloaded = load_series_images(*sources,
                                     stored.clip ? stored.clip->start : 0,
                                     stored.clip ? stored.clip->fps : 5,
                                     stored.example,
                                     cancel);
  if (!reloaded) return std::unexpected(reloaded.error());
  const auto& again = reloaded->selection.frames;
  // The frame counts are compared first, which keeps the index into stored.frames in range. The
  // loop then stops at the first frame whose pixel hash, original size or working size differs.
  bool same = again.size() == stored.frames.size();
  for (std::size_t i = 0; same && i < again.size(); ++i)
    same = again[i].rgb_sha == stored.frames[i].rgb_sha && again[i].original == stored.frames[i].original &&
           again[i].quality.size == stored.frames[i].quality.size;
  if (!same)
    return grundlage::fail("Bildfolge weicht vom gespeicherten Stand ab. Decoder und Auflösung prüfen.");
  // The fresh selection has served its purpose once the frames match. Putting the stored one back
  // keeps what the comparison does not cover, such as links, lens and reconstruction, next to the
  // newly loaded pictures.
  reloaded->selection = stored;
  return std::move(*reloaded);
}

grundlage::Result<Selection> verify_stored_series(const std::string& depot, const aufnahme::Media& media,
                                                  const Selection& stored,
                                                  const grundlage::CancelFlag& cancel) {
  // Loads the complete series and keeps only its selection; the decoded pictures are dropped on
  // return.
  auto opened = open_stored_series(depot, media, stored, cancel);
  if (!opened) return std::unexpected(opened.error());
  return std::move(opened->selection);
}

grundlage::Result<LoadedSeries> load_example_series(const grundlage::CancelFlag& cancel) {
  return load_series_images(example_sources(), 0, 5, true, cancel);
}

}  // namespace ortval::bildserie

#pragma once
// A stored photo series proved against its originals before it is used again: every original reloaded from
// the media depot, decoded and analysed as at the first load, and compared frame by frame.
#include <map>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"

namespace ortval::bildserie {

// A stored original of the depot as a media source, under the capture's name and extension.
video::MediaSource stored_original_source(const std::string& depot, const aufnahme::Capture& capture,
                                          const std::string& digest);
// Whether the project keeps any original in its media depot, of whatever kind.
bool holds_stored_originals(const aufnahme::Media& media);
// The project's stored photos and videos by content fingerprint, the newest capture state's record of each.
std::map<std::string, const aufnahme::Capture*> project_series_media(const aufnahme::Media& media);
// One stored-original source per frame in frame order; for a video series only the first frame's.
grundlage::Result<std::vector<video::MediaSource>> series_media_sources(const Selection& selection,
                                                                        const aufnahme::Media& media,
                                                                        const std::string& depot);
// A copy of the stored series when it reproduces itself from its originals; blocking, for a worker thread.
grundlage::Result<Selection> verify_stored_series(const std::string& depot, const aufnahme::Media& media,
                                                  const Selection& stored,
                                                  const grundlage::CancelFlag& cancel);
// The same check, keeping the reloaded pictures and originals under the stored selection: the series the
// window opens.
grundlage::Result<LoadedSeries> open_stored_series(const std::string& depot, const aufnahme::Media& media,
                                                   const Selection& stored,
                                                   const grundlage::CancelFlag& cancel);
// The built-in example series, loaded like any photo series with the example flag set.
grundlage::Result<LoadedSeries> load_example_series(const grundlage::CancelFlag& cancel);

}  // namespace ortval::bildserie

#pragma once
// The capture self-test: the sample house saved, the reference captures imported, checked, measured into the
// field book, saved, reopened, copied, tampered with, restored; each check with its own failure text.
#include <filesystem>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/jobs.hpp"

namespace ortval::aufnahme {

// Works in `run` (which must exist) on the references below `base`; the result object of "Ergebnis.json".
grundlage::Result<grundlage::json::Object> run_capture_test(const std::filesystem::path& run,
                                                            const std::filesystem::path& base,
                                                            const MediaDecoder& decode);

}  // namespace ortval::aufnahme

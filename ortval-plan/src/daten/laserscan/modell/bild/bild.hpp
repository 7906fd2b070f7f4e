#pragma once
// A wall photo as image evidence of a gap: the photo prepared once with its digest and preview, the crop
// around the gap (the only part that is ever shown to a model), its contrast edges, the edge rule, and the
// proof that a crop came from a given original.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/gap.hpp"
#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"

namespace ortval::laserscan::modell {

// 8-bit RGB, rows from the top.
struct RgbImage {
  std::uint32_t width{}, height{};
  std::vector<std::uint8_t> rgb;
  friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

struct LoadedPhoto {
  std::string source;  // SHA-256 of the file's bytes
  RgbImage image;
  RgbImage preview;  // longer side at most 1344
  bool sample{};
};

struct ImageCrop {
  ImageProof proof;
  Edges edges;
  RgbImage image;                                        // the crop as shown and sent
  std::shared_ptr<const std::vector<std::uint8_t>> png;  // its PNG bytes
};

inline constexpr std::uint32_t preview_limit = 1344;
inline constexpr std::uint64_t photo_read_limit = 67'108'865;

// Separable triangle filter, widened by the reduction; the same bytes for the same input everywhere.
RgbImage resample_bilinear(const RgbImage& image, std::uint32_t width, std::uint32_t height);

grundlage::Result<LoadedPhoto> load_photo_file(const std::string& path, const grundlage::CancelFlag& flag);
grundlage::Result<LoadedPhoto> prepare_review_photo(std::vector<std::uint8_t> bytes,
                                                    const grundlage::CancelFlag& flag);

grundlage::Result<ImageCrop> cut_image_crop(const LoadedPhoto& photo,
                                            const std::array<std::uint32_t, 4>& rect);
grundlage::Result<std::vector<std::uint8_t>> encode_crop_png(const RgbImage& image);

grundlage::Result<ImageCrop> verify_original_against_proof(const ImageProof& proof, const LoadedPhoto& photo);
grundlage::Result<void> check_original_for_proof(const ImageProof& proof, const LoadedPhoto& photo);

// Vertical and horizontal contrast edges of the crop with the brightness inside and at its rim.
Edges extract_edge_hints(const RgbImage& image);

// "{} senkrechte und {} waagrechte Kanten. Helligkeit innen {} / außen {}."
std::string edge_summary_text(const Edges& edges);

// A window only for a framed pattern with a central bar above a sill of more than 100 mm; else open,
// describing what was seen.
Reply classify_gap_by_edges(const Edges& edges, std::int64_t sill_mm);
std::string review_method_label(const ReviewMethod& method);

// The worker of a check of an original photo against stored evidence: the photo the user picked (none when
// the file dialog was cancelled) loaded, the crop cut again and compared with the proof.
grundlage::Result<ImageCrop> run_original_check(const ImageProof& proof,
                                                const std::optional<std::string>& path,
                                                const grundlage::CancelFlag& flag);

// A pending answer of a review, tied to the draft and the crop it was based on.
struct Proposal {
  Target target;
  ReviewMethod method;
  Reply answer;
  ImageProof proof;
};

// "Breite {} mm, Höhe {} mm, Brüstung {} mm" and the question put to an outside model.
std::string gap_measure_text(const Target& draft);
std::string gap_question_text(const Target& draft);

// The gap the draft names (room choice, wall shape, cut), still with the draft's measures and class.
grundlage::Result<Cut*> find_gap_for_draft(const Target& draft, std::vector<Choice>& rooms);

// The chosen class written into the gap with its decision, once gap and crop are what the proposal saw
// and the decision holds together; otherwise the gap stays as it is.
grundlage::Result<void> adopt_gap_decision(const Proposal& proposal, Cut& gap, const ImageCrop& crop,
                                           GapLabel chosen);

}  // namespace ortval::laserscan::modell

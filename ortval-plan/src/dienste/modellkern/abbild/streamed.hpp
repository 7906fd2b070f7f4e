#pragma once
// Decoding the rows of a load while the verifying scan still reads them.
#include <memory>
#include <string_view>

#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/row_watcher.hpp"

namespace ortval::modellkern::abbild {

// Watches the verifying scan and parses and checks its rows on threads of its own as they are handed over.
// finish(), called once the verification has succeeded, gives what decode_project_store gives for the
// verified image, the same messages in the same order; where the scan could not show every row in order,
// it decodes the image itself. Without `keep_rows` the verified image holds no rows (unless the scan
// could not show them whole), so a load that keeps no store copies each row once.
class StreamedDecode final : public speicher::RowWatcher {
 public:
  explicit StreamedDecode(bool keep_rows);
  ~StreamedDecode();
  StreamedDecode(const StreamedDecode&) = delete;
  StreamedDecode& operator=(const StreamedDecode&) = delete;

  bool keeps_rows() const override;
  void begin(std::string_view body) override;
  void rows(speicher::RowBlock block) override;
  void stop(bool complete) override;
  speicher::RowBlock spare() override;

  grundlage::Result<Decoded> finish(const StoreImage& verified);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ortval::modellkern::abbild

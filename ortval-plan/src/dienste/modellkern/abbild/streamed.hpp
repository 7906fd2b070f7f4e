#pragma once
// Decoding the rows of a load while the verifying scan still reads them, and encoding the rows of a save
// while the writer already stores the first of them.
#include <memory>
#include <string_view>

#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/row_gate.hpp"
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

// encode_store_image of a model that passed check_image_model, made on threads of its own in token order:
// the project row is begun at once, while the model is still being checked; once started with the tokens,
// the project row is there, each object row once the gate lets it through, and the image is whole once
// the gate has let all of them through. A failure is the message encode_store_image gives. The items and
// the model are read until this is gone; the threads are joined when it goes.
class StreamedEncode final : public speicher::RowGate {
 public:
  StreamedEncode(const Items& working, const projekt::Book& model);
  ~StreamedEncode();
  StreamedEncode(const StreamedEncode&) = delete;
  StreamedEncode& operator=(const StreamedEncode&) = delete;

  // Once only.
  grundlage::Result<void> start(ItemTokens tokens);
  grundlage::Result<void> wait(std::size_t n) override;
  // Rows not yet let through may still change.
  const StoreImage& image() const;
  // Once every row is through.
  StoreImage take_image();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ortval::modellkern::abbild

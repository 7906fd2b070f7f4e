#pragma once
// A load's view of the object rows while the verifying scan still reads them, so that decoding them need
// not wait for the end of the scan.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"

namespace ortval::modellkern::speicher {

// One object row as the scan read it; its bytes belong to the block or the image it came from.
struct RowRef {
  std::string_view token;
  std::uint32_t storey{}, local_id{};
  std::string_view kind;
  std::optional<std::string_view> host;
  std::string_view body;
};
inline RowRef row_ref(const ObjectRows::value_type& row) {
  return {row.first,
          row.second.storey,
          row.second.local_id,
          row.second.kind,
          row.second.host ? std::optional<std::string_view>(*row.second.host) : std::nullopt,
          row.second.body};
}

// Rows in token order, and the bytes they refer to where they are the block's own: pieces of
// `row_bytes_piece` bytes, and one piece of its own size for a field longer than that.
inline constexpr std::size_t row_bytes_piece = 1 << 20;
struct RowBlock {
  std::vector<RowRef> rows;
  std::vector<std::unique_ptr<char[]>> bytes, oversize;
};

// Told the project body before any row, then each block of rows, in token order, once the scan is past it;
// stop(true) means the blocks were all the rows, in the order the verified image keeps them. A watcher that
// keeps no rows gets blocks with their own bytes, and the verified image then holds no rows unless the
// scan could not show them whole; otherwise the blocks refer to the image's rows, which stay in place
// until stop() returns. keeps_rows() is asked once begin() has returned. All calls come from the verifying
// thread.
class RowWatcher {
 public:
  virtual bool keeps_rows() const = 0;
  virtual void begin(std::string_view body) = 0;
  virtual void rows(RowBlock block) = 0;
  virtual void stop(bool complete) = 0;
  // A block whose rows were taken, handed back with its pieces for the next rows; empty when none is.
  virtual RowBlock spare() { return {}; }

 protected:
  ~RowWatcher() = default;
};

// verify_project_store, showing the rows to `watcher` as they are read.
grundlage::Result<VerifiedStore> verify_project_store(Connection& c, const grundlage::CancelFlag& cancel,
                                                      RowWatcher& watcher);

}  // namespace ortval::modellkern::speicher

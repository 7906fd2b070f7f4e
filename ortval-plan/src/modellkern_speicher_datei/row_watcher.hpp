#pragma once
// A load's view of the object rows while the verifying scan still reads them, so that decoding them need
// not wait for the end of the scan.
#include <span>
#include <string_view>

#include "ortval-plan/src/modellkern_speicher_datei/store.hpp"

namespace ortval::modellkern::speicher {

// Told the project body before any row, then each run of kept rows, in token order, once the scan is past
// it. The rows of a run stay in place until stop() returns; stop(true) means the runs were all the rows,
// in the order the verified image keeps them. All calls come from the verifying thread.
class RowWatcher {
 public:
  virtual void begin(std::string_view body) = 0;
  virtual void rows(std::span<const ObjectRows::value_type> run) = 0;
  virtual void stop(bool complete) = 0;

 protected:
  ~RowWatcher() = default;
};

// verify_project_store, showing the rows to `watcher` as they are read.
grundlage::Result<VerifiedStore> verify_project_store(Connection& c, const grundlage::CancelFlag& cancel,
                                                      RowWatcher& watcher);

}  // namespace ortval::modellkern::speicher

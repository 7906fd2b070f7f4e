#pragma once
// The steps of a save after the write: whether the written file is still the one this connection wrote,
// which image is kept, and the kept state the next save builds on.
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"

namespace ortval::modellkern::speicher {

// The fresh stamp, kept only when no other connection has committed since the write.
std::optional<FileStamp> confirm_saved_stamp(const std::optional<FileStamp>& fresh, Connection& connection,
                                             std::int64_t data_version);
// The full image of a full save, else the taken state with the incremental save's rows put in.
StoreImage take_committed_image(std::optional<StoreImage> full, std::optional<LoadedStore>& taken);
LoadedStore build_saved_store(StoreImage kept, const std::string& path, const WriteSummary& summary,
                              const gebaeude::Items& items, const projekt::Book& model, std::uint64_t encoded,
                              const FileStamp& stamp, Connection connection, std::int64_t data_version);

}  // namespace ortval::modellkern::speicher

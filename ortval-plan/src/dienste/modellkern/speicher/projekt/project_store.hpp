#pragma once
// Loading a project file into the model and saving the model as the next revision or as a new file,
// incrementally when the kept state of the last load or save still describes the file.
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::modellkern::speicher {

struct LoadedProject {
  gebaeude::Items items;
  projekt::Book model;
  Revision revision;                 // the verified last revision
  std::optional<LoadedStore> store;  // withheld when the file changed while it was read
};
// Whether the path ends in .oplan, in any letter case: such a file is read and written as a store.
bool has_oplan_extension(const std::string& path);
grundlage::Result<LoadedProject> load_project_store(const std::string& path);
// The kept state of a load: the verified rows, the load's connection and copies of the decoded project.
LoadedStore build_loaded_store(VerifiedStore verified, Connection connection, const std::string& path,
                               std::int64_t data_version, const gebaeude::Items& items,
                               const projekt::Book& model, const FileStamp& stamp);
grundlage::Result<LoadedProject> load_project_file(const std::string& path);

struct SaveSummary {
  Revision revision;
  std::uint64_t objects{}, written{}, removed{};
};
// base: the revision the model was loaded from or last saved as; none creates a new file.
grundlage::Result<SaveSummary> save_project_store(const std::string& path, const gebaeude::Items& items,
                                                  const projekt::Book& model,
                                                  const std::optional<Revision>& base,
                                                  std::optional<LoadedStore>& slot);
grundlage::Result<SaveSummary> save_without_loaded_store(const std::string& path,
                                                         const gebaeude::Items& items,
                                                         const projekt::Book& model,
                                                         const std::optional<Revision>& base);
grundlage::Result<SaveSummary> convert_json_to_store(const std::string& source, const std::string& target);

}  // namespace ortval::modellkern::speicher

// The study program's outside files: a project file (.ortvalbp) opened from disk, as it stands or with its
// checksum recomputed over the study it carries (so the study check behind the checksum is reached), a
// plan snapshot read for its zone model and accepted as a study project, its wall catalogue, and an external
// run's result file read from its mapping. The first byte picks which. A refusal must say something.
#include <cstdint>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "fuzz/support.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/store/mapped.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/tests/support/project_file.hpp"

namespace json = grundlage::json;
using fuzzing::require;

namespace {

// The envelope again around the study read from it, with the checksum of that study.
std::string resealed(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  auto file = json::read<studie::records::File>(text);
  if (!file) return std::string(text);
  auto format = json::write(file->format);
  auto study = json::write(file->data);
  if (!format || !study) return std::string(text);
  return R"({"format":)" + *format + R"(,"sha256":")" + studie::store::hash_canonical_json(file->data) +
         R"(","data":)" + *study + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text = fuzzing::text_of(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
    case 1: {
      auto path = fuzzing::put_file(fuzzing::fresh_folder("studie") / "p.ortvalbp",
                                    data[0] % 4 == 0 ? std::string(text) : resealed(text));
      if (auto study = studie::store::read_project_file(path); !study) require(!study.error().text.empty());
      break;
    }
    case 2:
      if (auto m = studie::model::read_snapshot_model(text); !m) require(!m.error().text.empty());
      // The whole acceptance: revision, the planner's inputs taken over, the catalogue, the checks.
      if (auto f = studie::study::accept_plan_snapshot(text); !f) require(!f.error().text.empty());
      break;
    case 3:
      if (auto c = studie::records::read_snapshot_catalog(text); !c) require(!c.error().text.empty());
      break;
    default: {
      auto path = fuzzing::put_file(fuzzing::fresh_folder("ergebnis") / "outcome.json", text);
      if (auto o = studie::store::read_mapped_file<studie::records::Outcome>(path); !o)
        require(!o.error().text.empty());
    }
  }
  return 0;
}

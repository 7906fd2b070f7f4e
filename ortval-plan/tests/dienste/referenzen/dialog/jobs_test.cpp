// Reference jobs: the own project read back as source A, a newer job giving up the older one, an outside
// file's failure through the job; IDS files loaded and saved through the checked save.
#include "ortval-plan/src/dienste/referenzen/dialog/jobs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/ids/ids.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::referenzen;
namespace fs = std::filesystem;

ReferenceOutcome wait_for(ReferenceJob& job) {
  std::optional<ReferenceOutcome> got;
  while (job.job.poll(got) == grundlage::JobPoll::running) {
    grundlage::job_runner().take_finished();
    std::this_thread::yield();
  }
  return got ? std::move(*got) : grundlage::fail("ohne Ergebnis");
}

struct TempDir {
  fs::path path = ortval::test_files::make_temp_folder("ortval-refjobs");
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(path);
  }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReferenceJobs, OwnProjectAndReplacedJobs) {
  auto house = fixtures::house_of(2);
  house.model.meta = ausgabe::Meta{};
  std::optional<ReferenceJob> job;
  ReferenceTexts texts{"alt", "info"};
  start_own_model_reference(grundlage::job_runner(), job, texts, house.model, house.working);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->side, 0u);
  EXPECT_FALSE(job->path);
  EXPECT_TRUE(texts.notice.empty() && texts.info.empty());
  auto own = wait_for(*job);
  ASSERT_TRUE(own) << own.error().text;
  std::size_t walls = 0;
  for (const auto& [id, e] : own->elements) walls += e.ifc_class == "IFCWALL";
  EXPECT_EQ(walls, 8u);
  EXPECT_EQ(own->length_unit, "m");

  // A newer job gives up the running one and takes its place.
  start_own_model_reference(grundlage::job_runner(), job, texts, house.model, house.working);
  ASSERT_TRUE(job);
  auto first = job->job.cancel_flag();
  start_reference_load(grundlage::job_runner(), job, texts, 1, "/nirgends/fehlt.ifc");
  EXPECT_TRUE(first->cancelled.load());
  ASSERT_TRUE(job);
  EXPECT_EQ(job->side, 1u);
  EXPECT_EQ(*job->path, "/nirgends/fehlt.ifc");
  EXPECT_EQ(wait_for(*job).error().text, "Quelle nicht erreichbar. Eigenes Modell bleibt verfügbar.");

  // Without a building nothing starts and the texts stay.
  std::optional<ReferenceJob> none;
  ReferenceTexts kept{"Hinweis", ""};
  start_own_model_reference(grundlage::job_runner(), none, kept, projekt::Book{}, {});
  EXPECT_FALSE(none);
  EXPECT_EQ(kept.notice, "Hinweis");
}

TEST(ReferenceJobs, IdsFilesLoadedAndSaved) {
  TempDir dir;
  auto rules = preset_exchange_rules(true);
  fs::path target = dir.path / "Anforderungen.ids";
  auto saved = save_ids_rules(target.string(), rules);
  ASSERT_TRUE(saved) << saved.error().text;
  EXPECT_EQ(*saved, "IDS lokal gespeichert und zurückgelesen · " + target.string());
  auto loaded = load_ids_file(target.string());
  ASSERT_TRUE(loaded) << loaded.error().text;
  EXPECT_EQ(*loaded, rules);

  EXPECT_EQ(load_ids_file("\\\\server\\a.ids").error().text, "Eine lokale IDS-Datei wählen.");
  EXPECT_EQ(save_ids_rules("\\\\server\\a.ids", rules).error().text, "Lokalen Zielordner wählen.");

  // A read-only target is refused and left as it was; a writable one is replaced.
  std::string before = slurp(target);
  fs::permissions(target, fs::perms::owner_read);
  auto windows = preset_exchange_rules(false);
  EXPECT_EQ(
      save_ids_rules(target.string(), windows).error().text,
      "Das Ziel ist schreibgeschützt oder keine reguläre Datei. Bitte unter einem neuen Namen sichern.");
  EXPECT_EQ(slurp(target), before);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(save_ids_rules(target.string(), windows));
  EXPECT_EQ(*load_ids_file(target.string()), windows);

  // Bytes that do not read back as the rules never replace the target.
  before = slurp(target);
  EXPECT_EQ(save_ids_file(target.string(), write_ids_xml(rules), windows).error().text,
            "IDS-Rückprüfung fehlgeschlagen.");
  EXPECT_EQ(slurp(target), before);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);  // no intermediate file left
  // A file of more than 2 MiB gets the XML reader's refusal, however much longer it is.
  fs::path big = dir.path / "gross.ids";
  for (std::uintmax_t size : {2097153u, 2097163u}) {
    std::ofstream(big, std::ios::binary) << std::string(size, ' ');
    EXPECT_EQ(load_ids_file(big.string()).error().text, "XML-Datei größer als 2 MiB.") << size;
  }
  EXPECT_TRUE(load_ids_file((dir.path / "fehlt.ids").string())
                  .error()
                  .text.starts_with("Die Datei wurde nicht gefunden."));
}

TEST(ReferenceJobs, CheckedBcfSave) {
  TempDir dir;
  Issue topic;
  topic.id = new_bcf_guid();
  topic.view = new_bcf_guid();
  topic.title = "Tür prüfen";
  topic.status = " Open ";  // read back untrimmed
  topic.author = "Planung";
  topic.date = "2026-12-12T09:30:05Z";
  topic.ids = {"0YvctVUKr0kugbFTf53O9L"};
  topic.camera = Camera{{1.5, -2.25, 0.1}, {0, 0, -1}, {0, 1, 0}, 12.5};
  fs::path target = dir.path / "Pruefpunkte.bcfzip";
  auto bytes = write_bcf_zip({topic});
  ASSERT_TRUE(bytes) << bytes.error().text;
  ASSERT_TRUE(save_bcf_file(target.string(), *bytes, {topic}));
  EXPECT_EQ(slurp(target), *bytes);

  // IFC ids travel only in the viewpoint: without a camera they do not come back, and the old file stays.
  Issue blind = topic;
  blind.camera.reset();
  auto blind_bytes = write_bcf_zip({blind});
  ASSERT_TRUE(blind_bytes) << blind_bytes.error().text;
  EXPECT_EQ(save_bcf_file(target.string(), *blind_bytes, {blind}).error().text,
            "BCF-Rückprüfung fehlgeschlagen.");
  EXPECT_EQ(slurp(target), *bytes);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(
      save_bcf_file(dir.path.string(), *bytes, {topic}).error().text,
      "Das Ziel ist schreibgeschützt oder keine reguläre Datei. Bitte unter einem neuen Namen sichern.");
  EXPECT_EQ(save_bcf_file("Pruefpunkte.bcfzip", *bytes, {topic}).error().text, "Das Ziel hat keinen Ordner.");
  EXPECT_FALSE(fs::exists("Pruefpunkte.bcfzip"));
}

}  // namespace

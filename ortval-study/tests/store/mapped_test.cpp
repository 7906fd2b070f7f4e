#include "ortval-study/src/store/mapped.hpp"

#include <gtest/gtest.h>

#include "ortval-study/tests/support/temp_path.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ortval-study/src/records/results.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"

namespace studie::store {
namespace {

// An outcome of many frames, big enough that pages are given back while it is read.
records::Outcome outcome(std::size_t frames, std::size_t cells) {
  records::Outcome o;
  o.project = grundlage::json::Object{{"b", 1}, {"a", grundlage::json::Array{true, "x"}}};
  o.weather_source = "w.csv";
  for (std::size_t f = 0; f < frames; ++f) {
    records::Frame fr;
    fr.time = {1607130000 + static_cast<std::int64_t>(f) * 3600, 0};
    for (std::size_t c = 0; c < cells; ++c)
      fr.fields.push_back(c % 7 == 0 ? std::nullopt
                                     : std::optional(records::Field{0.1 * c, 50 + 1e-3 * f, 1.5e-7 * c}));
    fr.water_kg = 0.25 * f;
    o.frames.push_back(std::move(fr));
  }
  o.accepted_steps = 42;
  return o;
}

// A file of tens of megabytes, removed again when the test ends.
struct FileWith {
  std::string path;
  FileWith(const std::string& name, const std::string& text) : path(studie::testing::temp_path(name)) {
    std::ofstream(path, std::ios::binary) << text;
  }
  ~FileWith() { std::remove(path.c_str()); }
};

TEST(MappedFile, ReadsAnOutcomeWhileGivingPagesBack) {
  records::Outcome o = outcome(400, 2000);
  std::string text = *canonical_text(o);
  ASSERT_GT(text.size(), 16u << 20);  // two release steps at least
  const FileWith file("outcome.json", text);
  auto back = read_mapped_file<records::Outcome>(file.path);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*canonical_text(*back), text);
}

TEST(MappedFile, LateErrorKeepsItsPosition) {
  std::string text = *canonical_text(outcome(300, 2000));
  std::size_t at = text.rfind("\"water_kg\"");
  text.replace(at, 10, "\"water_kq\"");  // the last frame lacks water_kg
  const FileWith file("broken.json", text);
  auto back = read_mapped_file<records::Outcome>(file.path);
  ASSERT_FALSE(back);
  auto in_memory = grundlage::json::read<records::Outcome>(text);
  ASSERT_FALSE(in_memory);
  EXPECT_EQ(back.error().text, in_memory.error().text);
}

// Another program cutting the result file short while it is read neither ends the reader (SIGBUS on a mapped
// page past the new end) nor changes the text it reads.
TEST(MappedFile, FileCutShortWhileReadKeepsItsText) {
  std::string text = *canonical_text(outcome(20, 200));
  const FileWith file("gekuerzt.json", text);
  auto mapped = MappedText::open(file.path);
  ASSERT_TRUE(mapped) << mapped.error().text;
  ASSERT_EQ(::truncate(file.path.c_str(), 0), 0);
  EXPECT_EQ(mapped->text(), text);
}

TEST(MappedFile, MissingFileAndFolder) {
  auto none = read_mapped_file<records::Outcome>("/nonexistent/x.json");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text,
            "Die Datei wurde nicht gefunden. (No such file or directory): /nonexistent/x.json");
  auto folder = read_mapped_file<records::Outcome>(::testing::TempDir());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text,
            "Das ist ein Ordner, keine Datei. (Is a directory): " + ::testing::TempDir());
}

}  // namespace
}  // namespace studie::store

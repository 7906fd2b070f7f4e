// Fingerprints at the padding borders against Python's hashlib, and the two manifest file lists.
#include "ortval-plan/src/daten/referenzen/fingerabdruck/fingerprint.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace ortval::referenzen;

TEST(Fingerprints, DigestsAndManifests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  struct Case {
    std::size_t length;
    const char* digest;  // of that many "a"
  };
  // SHA-256 appends one marker byte and an 8-byte length, then fills up to blocks of 64. At 55
  // bytes that fits exactly (55 + 1 + 8 = 64), from 56 on a second block is needed, and 64 and 65
  // lie at the edge of a full data block.
  for (auto [length, digest] : {Case{55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
                                {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
                                {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
                                {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
                                {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"}})
    EXPECT_EQ(sha256_hex(std::string(length, 'a')), digest) << length;

  EXPECT_TRUE(manifest_file_entries({}).empty());
  EXPECT_TRUE(manifest_file_objects({}).empty());
  auto entries = manifest_file_entries({{"Plan.pdf", "abc"}, {"leer.txt", ""}});
  ASSERT_EQ(entries.size(), 2u);
  // The size counts the bytes of the content, 3 for "abc", and the digest covers the content
  // without the name.
  EXPECT_EQ(entries[0], (ortval::planbuch::File{"Plan.pdf", 3, sha256_hex("abc")}));
  // An empty file is listed like any other, with size 0 and the digest of no bytes.
  EXPECT_EQ(entries[1].bytes, 0u);
  EXPECT_EQ(entries[1].sha256, sha256_hex(""));
  auto objects = manifest_file_objects({{"Plan.pdf", "abc"}});
  ASSERT_EQ(objects.size(), 1u);
  // The text is compared exactly, which pins the keys in alphabetical order and the absence of
  // blanks.
  EXPECT_EQ(grundlage::json::write(objects[0]),
            "{\"bytes\":3,\"name\":\"Plan.pdf\",\"sha256\":\"" + sha256_hex("abc") + "\"}");
}

}  // namespace

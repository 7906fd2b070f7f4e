// Wall build-ups against the built-in library: conversion, thickness, description and the library match.
#include <gtest/gtest.h>

#include "Bibliothek/src/library.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"

namespace ortval::detail {
namespace {

// A build-up taken from the library wall, with the given core construction.
Assembly from_library(std::size_t index, CoreSystem material) {
  auto lib = bibliothek::builtin_library();
  // The index picks the entry and at() stops on one that is missing; e refers into the local lib,
  // so it stays valid until the return.
  const auto& e = lib.at(index);
  Assembly a;
  a.catalogue = e;
  a.material = material;
  // The second material decides the wood flag, the same position from which the insulation
  // thickness mm[1] is read.
  a.wood = e.materials[1].role == "WOOD_FIBRE";
  a.outside = e.wall.mm[0];
  a.insulation = e.wall.mm[1];
  a.core = e.wall.mm[2];
  a.inside = e.wall.mm[3];
  // Fixed window measures, the same for each index and not read from the library.
  a.recess = 155;
  a.gap = 12;
  a.overlap = 28;
  return a;
}

TEST(WallBuildUp, MatchesItsLibraryWallOnlyWhileTheLayersAgree) {
  Assembly a = from_library(0, CoreSystem::masonry);
  Spec s = spec_from_assembly(a);
  ASSERT_NE(match_library_entry(s), nullptr);
  EXPECT_EQ(match_library_entry(s)->wall.id, "DEMO-01");
  s.recess = 300;  // window measures play no part
  EXPECT_NE(match_library_entry(s), nullptr);
  s.insulation = 161;
  EXPECT_EQ(match_library_entry(s), nullptr);
  // NaN equals nothing and every ordered comparison with it is false, so a comparison that only
  // rejects large differences would let it through.
  s.insulation = NAN;
  EXPECT_EQ(match_library_entry(s), nullptr);

  // The edits above went into s, so a still carries the matching layers and the core alone now
  // breaks the match.
  a.material = CoreSystem::reinforced;
  EXPECT_EQ(match_library_entry(spec_from_assembly(a)), nullptr);
  Assembly b = from_library(1, CoreSystem::reinforced);
  EXPECT_NE(match_library_entry(spec_from_assembly(b)), nullptr);
  b.material = CoreSystem::steel_frame;
  EXPECT_EQ(match_library_entry(spec_from_assembly(b)), nullptr);
  // The default spec is described further down as masonry of 360 mm, the same total as entry 0,
  // yet it has no match: equal core and thickness are not enough.
  EXPECT_EQ(match_library_entry(Spec{}), nullptr);
}

TEST(WallBuildUp, ConversionKeepsTheOtherFieldsAndMapsTheCore) {
  Spec s;
  s.frame = 99;
  s.slab = 250;
  Assembly a = from_library(2, CoreSystem::clt);
  apply_assembly_to_spec(a, s);
  EXPECT_EQ(s.frame, 99);
  EXPECT_EQ(s.slab, 250);
  EXPECT_EQ(s.system, CoreSystem::clt);
  EXPECT_FALSE(s.concrete);
  EXPECT_TRUE(s.wood);
  a.material = CoreSystem::reinforced;
  // The second conversion writes over the same spec, so it has to clear the clt system left by the
  // first; reinforced is held in the concrete flag alone.
  apply_assembly_to_spec(a, s);
  EXPECT_FALSE(s.system);
  EXPECT_TRUE(s.concrete);
  EXPECT_EQ(assembly_thickness(from_library(0, CoreSystem::masonry)), 360);
  EXPECT_EQ(describe_spec(Spec{}), "Mauerwerk · 360 mm");
  EXPECT_EQ(describe_spec(spec_from_assembly(from_library(2, CoreSystem::clt))), "Brettsperrholz · 345 mm");
}

TEST(WallBuildUp, MillimetreFormat) {
  // At most three decimals with a decimal comma, rounded and without trailing zeros: 0.1236 gives
  // 0,124. A negative value that rounds to zero loses its minus sign.
  const std::pair<double, const char*> rows[] = {{360, "360"},
                                                 {12.5, "12,5"},
                                                 {0.1236, "0,124"},
                                                 {0.0004, "0"},
                                                 {-0.5, "-0,5"},
                                                 {100.0004, "100"},
                                                 {-0.0004, "0"}};
  for (auto [value, text] : rows) EXPECT_EQ(format_millimetres(value), text) << value;
}

}  // namespace
}  // namespace ortval::detail

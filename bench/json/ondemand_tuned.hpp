#pragma once
// simdjson's on-demand API reading the items document into its records, tuned as far as simdjson allows:
// one parser and one padded buffer for every run, each object's fields looked up in declared order with
// find_field, and numbers by simdjson's own parser straight into the fields. simdjson builds its on-demand
// kernel for the instruction set the including file is compiled for, so each file that includes this gets
// its own copy (hence the unnamed namespace): json_bench.cpp at the x86-64 baseline, where simdjson falls
// back to its scalar kernel, and ondemand_haswell.cpp with AVX2.
#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "bench/json/items.hpp"

namespace {

namespace od = simdjson::ondemand;
using bench_items::Doc;
using bench_items::Item;
using bench_items::ItemKind;
using bench_items::P2;

ItemKind kind_of(std::string_view s) {
  static constexpr std::string_view names[] = {
      "wall", "line", "circle", "door", "window", "dim", "light", "air"};
  for (std::size_t i = 0; i < 8; ++i)
    if (names[i] == s) return static_cast<ItemKind>(i);
  throw std::runtime_error("unknown variant");
}

std::uint32_t u32(od::value v) {
  std::uint64_t n = v.get_uint64();
  if (n > 0xFFFFFFFFu) throw std::runtime_error("out of range");
  return static_cast<std::uint32_t>(n);
}

namespace tuned {

P2 point(od::object o) {
  return {o.find_field("x").get_double(), o.find_field("y").get_double()};
}

void item(od::object o, Item& it) {
  it.id = u32(o.find_field("id"));
  it.kind = kind_of(o.find_field("kind").get_string());
  it.a = point(o.find_field("a").get_object());
  it.b = point(o.find_field("b").get_object());
  it.thick = o.find_field("thick").get_double();
  it.height = o.find_field("height").get_double();
  it.sill = o.find_field("sill").get_double();
  it.host = u32(o.find_field("host"));
  it.back_swing = o.find_field("back_swing").get_bool();
  it.width = o.find_field("width").get_double();
  it.depth = o.find_field("depth").get_double();
  it.angle = o.find_field("angle").get_double();
  it.offset = o.find_field("offset").get_double();
  it.rise = o.find_field("rise").get_double();
  it.z = o.find_field("z").get_double();
  auto l = o.find_field("label");
  if (l.error() == simdjson::SUCCESS) it.label = std::string_view(l.get_string());
}

Doc doc(od::parser& parser, const simdjson::padded_string& padded) {
  Doc d;
  od::document doc = parser.iterate(padded);
  for (od::object so : doc.get_object().find_field("storeys").get_array()) {
    auto& st = d.storeys.emplace_back();
    st.name = std::string_view(so.find_field("name").get_string());
    st.level = so.find_field("level").get_double();
    for (od::object io : so.find_field("items").get_array()) item(io, st.items.emplace_back());
  }
  return d;
}

// The timed loop, after one read that must give the fixture's records.
void time_tuned(benchmark::State& state) {
  const bench_items::Fixture& f = bench_items::fixture();
  od::parser parser;
  simdjson::padded_string padded(f.text);
  if (parser.allocate(padded.size())) state.SkipWithError("simdjson allocation");
  try {
    if (!(doc(parser, padded) == f.doc)) state.SkipWithError("not the same records");
    for (auto _ : state) {
      Doc d = doc(parser, padded);
      benchmark::DoNotOptimize(d);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}

}  // namespace tuned

}  // namespace

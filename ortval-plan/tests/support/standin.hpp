#pragma once
// Points the local model start at the model-server stand-in: a folder of its own with a model file, the
// recorded answer contents and the request log, set through the variables the start path and the stand-in
// read. Needs ORTVAL_LLAMA_STANDIN, the stand-in's path, from the test target.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace ortval::fixtures {

struct StandIn {
  std::filesystem::path dir;
  pid_t owner = ::getpid();

  explicit StandIn(const std::string& name, const char* unhealthy = "0") {
    dir = ortval::test_files::make_temp_folder("ortval-" + name);
    ortval::test_files::write_new_file(dir / "model.gguf", "GGUF");
    ::unsetenv("ORTVAL_LLM_PORT");
    ::setenv("ORTVAL_LLAMA_SERVER", ORTVAL_LLAMA_STANDIN, 1);
    ::setenv("ORTVAL_GGUF", (dir / "model.gguf").c_str(), 1);
    ::setenv("STANDIN_UNHEALTHY", unhealthy, 1);
    ::setenv("STANDIN_LOG", (dir / "log").c_str(), 1);
    ::setenv("STANDIN_ANSWERS", (dir / "answers").c_str(), 1);
    ::unsetenv("STANDIN_DELAY_MS");
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() {
    std::error_code ec;
    if (::getpid() == owner) std::filesystem::remove_all(dir, ec);
  }

  // The contents the next started stand-in answers its chat requests with, in order.
  void answer(const std::vector<std::string>& contents) const {
    std::ofstream out(dir / "answers", std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < contents.size(); ++i) out << (i ? "\n====\n" : "") << contents[i];
  }

  // Each chat answer of the next started stand-in comes only after `ms` milliseconds: an order then stays
  // busy for that long.
  void delay_answers(long ms) const { ::setenv("STANDIN_DELAY_MS", std::to_string(ms).c_str(), 1); }

  // Every chat request body it received.
  std::vector<grundlage::json::Value> requests() const {
    std::vector<grundlage::json::Value> out;
    std::ifstream in(dir / "log");
    for (std::string l; std::getline(in, l);) out.push_back(grundlage::json::parse_value(l).value());
    return out;
  }
};

}  // namespace ortval::fixtures

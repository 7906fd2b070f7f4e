#pragma once
// The run folder of a self-test: the first free name of its sequence below the test folder, created by this
// run alone. Self-tests started together (parallel test jobs) look at the same names; a name that another
// run creates between the look and the creation counts as taken like any other, so no two runs ever share
// a run folder and none fails because another one was faster.
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace ortval::pruefordner {

// The candidate names 0 … count-1 in the order they are tried.
using CandidateName = std::function<std::string(unsigned)>;

// "<stem>", then "<stem>-01" … "<stem>-99", "<stem>-100" … "<stem>-<last>".
CandidateName stem_then_numbered(std::string stem);
// "<stem>-01" … "<stem>-<count>" (no bare stem).
CandidateName numbered_only(std::string stem);

// Creates the first candidate name that names nothing yet (a dangling link is taken too) as a folder of its
// own, inside `parent`, which must exist: only that one level is made. The error is the system's when a
// folder cannot be made for another reason than the name being taken; an empty error means that every name
// is taken.
std::expected<std::filesystem::path, std::error_code> claim_run_folder(const std::filesystem::path& parent,
                                                                       const CandidateName& name,
                                                                       unsigned count);

}  // namespace ortval::pruefordner

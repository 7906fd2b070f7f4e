#pragma once
// The byte scans under the reader: the run of bytes inside a string that stand for themselves, and the run of
// whitespace between tokens. Each exists as a plain loop and, on x86-64, with SSE2 (always there) and AVX2
// (where the processor has it); all of them stop at the same byte, so which one runs changes no value, no
// message and no position.
#include <cstdint>
#include <span>

namespace grundlage::json {

enum class ScanPath : std::uint8_t { plain, sse2, avx2 };

// The paths this processor can run, plain first.
std::span<const ScanPath> scan_paths();
// The path new readers take: the fastest one, unless a test chose another to compare them.
ScanPath scan_path();
void use_scan_path(ScanPath path);
const char* scan_path_name(ScanPath path);

// The first byte in [p, end) that is a quote, a backslash, below 0x20 or at least 0x80; end when none is.
const char* string_run_end(ScanPath path, const char* p, const char* end);
// The first byte in [p, end) that is not a space, tab, line feed or carriage return; end when none is.
const char* whitespace_run_end(ScanPath path, const char* p, const char* end);

}  // namespace grundlage::json

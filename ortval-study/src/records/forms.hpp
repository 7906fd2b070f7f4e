#pragma once
// Value forms shared by the study records: long lists that a streaming sink may drain between their
// elements, file paths that must be valid UTF-8, UTC instants written as text, and the study language.
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/dates/date_time.hpp"
#include "Grundlage/json/json.hpp"

namespace studie::records {

// A streaming sink watches the writer between the elements of long lists and takes what was written so far.
struct FlushHook {
  virtual void at_boundary(grundlage::json::Writer& w) = 0;
  virtual ~FlushHook() = default;
};
// The hook of the write running on this thread, if any.
inline thread_local FlushHook* flush_hook = nullptr;

// A reader of a text that need not stay whole in memory is told after each element of a long list, so that it
// can let go of the text read so far.
struct ReadHook {
  virtual void after_element(const grundlage::json::Reader& r) = 0;
  virtual ~ReadHook() = default;
};
inline thread_local ReadHook* read_hook = nullptr;

// A list read and written like std::vector<T>; while written, a streaming sink may drain before each element,
// and while read, a mapped text may let go of the elements already read.
template <class T>
struct Rows : std::vector<T> {
  using std::vector<T>::vector;
  Rows() = default;
  Rows(std::vector<T> v) : std::vector<T>(std::move(v)) {}  // NOLINT: a list is a list
  friend bool operator==(const Rows& a, const Rows& b) {
    return grundlage::json::equal<std::vector<T>>(a, b);
  }
};

// A file path: text that a write refuses unless it is valid UTF-8.
struct Path {
  std::string text;
  friend bool operator==(const Path&, const Path&) = default;
};
inline constexpr const char* invalid_path_text = "path contains invalid UTF-8 characters";
// Set by a refused path write, so that the sink reports this text instead of the writer's own.
inline thread_local const char* refusal_text = nullptr;
// Set while a fingerprint is taken of a value whose path is not valid UTF-8: the path's bytes are written as
// they are, so that the digest still tells such values apart.
inline thread_local bool lenient_paths = false;

using grundlage::dates::UtcTime;

// A record written from where it lives, without a copy: the root of a written-only document refers to the
// study's own records. Never read.
template <class T>
struct Ref {
  const T* to = nullptr;
};

// The display language of a study or report.
enum class Lang : unsigned char { de, it };
constexpr auto json_enumeration(const Lang*) {
  return grundlage::json::names<Lang>("Lang", {{Lang::de, "De"}, {Lang::it, "It"}});
}

}  // namespace studie::records

namespace grundlage::json {

template <class T>
struct codec<studie::records::Rows<T>> {
  static bool read(Reader& r, studie::records::Rows<T>& out) {
    r.skip_ws();
    if (r.p >= r.end || *r.p != '[') return r.fail_type(Expect::text("a sequence"));
    if (!r.enter()) return false;
    out.clear();
    int s = r.first_element();
    while (s > 0) {
      if (!read_value(r, out.emplace_back())) return false;
      if (studie::records::read_hook) studie::records::read_hook->after_element(r);
      s = r.next_element();
    }
    return s == 0;
  }
  static bool write(Writer& w, const studie::records::Rows<T>& v) {
    w.begin_array();
    bool first = true;
    for (const T& x : v) {
      if (studie::records::flush_hook) studie::records::flush_hook->at_boundary(w);
      w.element(first);
      first = false;
      if (!write_value(w, x)) return false;
    }
    w.end_array(first);
    return true;
  }
};

template <class T>
struct codec<studie::records::Ref<T>> {
  static bool read(Reader& r, studie::records::Ref<T>&) {
    return r.fail(r.p, "a written-only record is not read");
  }
  static bool write(Writer& w, const studie::records::Ref<T>& v) { return write_value(w, *v.to); }
};

template <>
struct codec<studie::records::Path> {
  static bool read(Reader& r, studie::records::Path& out);
  static bool write(Writer& w, const studie::records::Path& v);
};

template <>
struct codec<studie::records::UtcTime> {
  static bool read(Reader& r, studie::records::UtcTime& out);
  static bool write(Writer& w, const studie::records::UtcTime& v);
};

}  // namespace grundlage::json

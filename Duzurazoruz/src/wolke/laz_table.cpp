/*
 * An adaptive range coder in both directions, with the chunk table and point chunks built on it. A
 * value is predicted, and the wrapped 32-bit difference is coded as a bit class plus a code within
 * that class. Models change after each coded symbol on fixed schedules, so Encoder and Decoder
 * must touch the same models in the same order; a change to one side's arithmetic has to be made
 * on the other too.
 */
#include "Duzurazoruz/src/wolke/laz_table.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace duzurazoruz::wolke {
namespace {

// The interval is widened by whole bytes once it falls below 2^24. Shifted right by 15 for a
// symbol it therefore still holds at least 512 steps.
constexpr std::uint32_t kMinLength = 0x01000000u, kMaxLength = 0xFFFFFFFFu;
constexpr std::uint32_t kBitShift = 13, kBitMaxCount = 1u << kBitShift;
constexpr std::uint32_t kSymbolShift = 15, kSymbolMaxCount = 1u << kSymbolShift;

// Estimates the chance of a zero bit in 13-bit fixed point, starting at one half (4096 of 8192).
// The coders raise zero_count themselves; count catches up in update by a whole cycle.
struct BitModel {
  std::uint32_t zero_count = 1, count = 2, zero_probability = 1u << (kBitShift - 1);
  std::uint32_t cycle = 4, until_update = 4;
  // After four zero bits, count is 6 and zero_count 5, so zero_probability becomes 6826 of 8192
  // and the next cycle lasts 5 bits.
  void update() {
    if ((count += cycle) > kBitMaxCount) {
      // Halving makes old bits weigh less and keeps the totals within 13 bits.
      count = (count + 1) >> 1;
      zero_count = (zero_count + 1) >> 1;
      // With equal counts zero would take the whole range and a one could not be coded.
      if (zero_count == count) ++count;
    }
    const std::uint32_t scale = 0x80000000u / count;
    zero_probability = (zero_count * scale) >> (31 - kBitShift);
    cycle = std::min<std::uint32_t>((5 * cycle) >> 2, 64);
    until_update = cycle;
  }
};

// Adaptive frequencies for a fixed alphabet. distribution[k] is the 15-bit share of the symbols
// below k, refreshed in batches because a rebuild walks the whole alphabet.
struct SymbolModel {
  // cycle starts at n so that the first update brings total to the sum of the n initial ones. The
  // true first interval is set afterwards: 33 symbols give an update after 19.
  explicit SymbolModel(std::uint32_t n) : symbols(n), distribution(n), counts(n, 1), cycle(n) {
    update();
    cycle = until_update = (n + 6) >> 1;
  }
  void update() {
    if ((total += cycle) > kSymbolMaxCount) {
      total = 0;
      // Rounding up keeps each count at 1 or more, so no symbol loses its share of the range.
      for (auto& c : counts) total += (c = (c + 1) >> 1);
    }
    const std::uint32_t scale = 0x80000000u / total;
    std::uint32_t sum = 0;
    for (std::uint32_t k = 0; k < symbols; ++k) {
      // Four symbols with equal counts get 0, 8192, 16384 and 24576.
      distribution[k] = (scale * sum) >> (31 - kSymbolShift);
      sum += counts[k];
    }
    // Intervals grow by a quarter up to eight times (symbols + 6), which is 312 for 33 symbols.
    cycle = std::min<std::uint32_t>((5 * cycle) >> 2, (symbols + 6) << 3);
    until_update = cycle;
  }
  void count(std::uint32_t symbol) {
    ++counts[symbol];
    if (--until_update == 0) update();
  }
  std::uint32_t symbols;
  std::vector<std::uint32_t> distribution, counts;
  std::uint32_t total = 0, cycle, until_update = 0;
};

// The corrector models of a 32-bit integer coder with its contexts and 8 high bits.
struct IntegerModels {
  static constexpr std::uint32_t kBits = 32, kHigh = 8;
  // A context model has 33 symbols, for bit classes 0 to 32. The corrector for class k has 2^k
  // symbols up to 256; from class 9 on, the remaining low bits are coded without a model.
  explicit IntegerModels(std::uint32_t contexts = 2) : context(contexts, SymbolModel(kBits + 1)) {
    for (std::uint32_t i = 1; i <= kBits; ++i) corrector.emplace_back(1u << std::min(i, kHigh));
  }
  std::vector<SymbolModel> context;
  BitModel zero;
  std::vector<SymbolModel> corrector;  // index k − 1 for k = 1 … 32
};

class Decoder {
 public:
  explicit Decoder(std::span<const std::uint8_t> in) : in_(in) {
    for (int i = 0; i < 4; ++i) value_ = (value_ << 8) | byte();
  }
  // Splits the interval at x: the lower part means zero, the upper part means one.
  std::uint32_t bit(BitModel& m) {
    const std::uint32_t x = m.zero_probability * (length_ >> kBitShift);
    const std::uint32_t symbol = value_ >= x;
    if (symbol == 0) {
      length_ = x;
      ++m.zero_count;
    } else {
      value_ -= x;
      length_ -= x;
    }
    renormalise();
    if (--m.until_update == 0) m.update();
    return symbol;
  }
  // Bisects the distribution for the last symbol whose lower bound does not exceed value_. x and y
  // end up as the bounds of that symbol's part; for the last symbol y stays the full old length,
  // rounding remainder included.
  std::uint32_t symbol(SymbolModel& m) {
    std::uint32_t y = length_, x = 0, symbol = 0, n = m.symbols;
    length_ >>= kSymbolShift;
    for (std::uint32_t k = n >> 1; k != symbol; k = (symbol + n) >> 1) {
      const std::uint32_t z = length_ * m.distribution[k];
      if (z > value_)
        n = k, y = z;
      else
        symbol = k, x = z;
    }
    value_ -= x;
    length_ = y - x;
    renormalise();
    m.count(symbol);
    return symbol;
  }
  std::uint32_t bits(std::uint32_t n) {
    // More than 19 bits would leave too little of the interval after the shift, so the low 16 go
    // first and the rest follow, in the order Encoder::bits writes them.
    if (n > 19) {
      const std::uint32_t lower = bits(16);
      return (bits(n - 16) << 16) | lower;
    }
    const std::uint32_t symbol = value_ / (length_ >>= n);
    value_ -= length_ * symbol;
    renormalise();
    return symbol;
  }

 private:
  std::uint32_t byte() { return at_ < in_.size() ? in_[at_++] : 0; }
  void renormalise() {
    while (length_ < kMinLength) {
      value_ = (value_ << 8) | byte();
      length_ <<= 8;
    }
  }
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  std::uint32_t value_ = 0, length_ = kMaxLength;
};

class Encoder {
 public:
  void bit(BitModel& m, std::uint32_t symbol) {
    const std::uint32_t x = m.zero_probability * (length_ >> kBitShift);
    if (symbol == 0) {
      length_ = x;
      ++m.zero_count;
    } else {
      add(x);
      length_ -= x;
    }
    renormalise();
    if (--m.until_update == 0) m.update();
  }
  void symbol(SymbolModel& m, std::uint32_t s) {
    // The last symbol has no upper bound in distribution and takes what is left of the interval,
    // matching the decoder's search.
    if (s == m.symbols - 1) {
      const std::uint32_t x = m.distribution[s] * (length_ >> kSymbolShift);
      add(x);
      length_ -= x;
    } else {
      const std::uint32_t x = m.distribution[s] * (length_ >>= kSymbolShift);
      add(x);
      // length_ was already shifted down when x was computed, so both bounds use the same step.
      length_ = m.distribution[s + 1] * length_ - x;
    }
    renormalise();
    m.count(s);
  }
  void bits(std::uint32_t n, std::uint32_t value) {
    if (n > 19) {
      bits(16, value & 0xFFFF);
      return bits(n - 16, value >> 16);
    }
    add(value * (length_ >>= n));
    renormalise();
  }
  // Picks a value inside the final interval that few bytes can express, then pads. Both branches
  // append four bytes: one from renormalise and three zeros, or two and two. The output buffer is
  // moved out, so the encoder is spent afterwards.
  std::vector<std::uint8_t> done() {
    bool another = true;
    if (length_ > 2 * kMinLength) {
      add(kMinLength);
      length_ = kMinLength >> 1;
    } else {
      add(kMinLength >> 1);
      length_ = kMinLength >> 9;
      another = false;
    }
    renormalise();
    out_.push_back(0);
    out_.push_back(0);
    if (another) out_.push_back(0);
    return std::move(out_);
  }

 private:
  // If base_ wraps, the overflow belongs to bytes already written: a trailing 0xFF turns to 0 and
  // passes the carry to the byte before it.
  void add(std::uint32_t x) {
    const std::uint32_t before = base_;
    base_ += x;
    if (before > base_)  // the carry runs back through the bytes written
      for (std::size_t i = out_.size(); i-- > 0;)
        if (++out_[i] != 0) break;
  }
  void renormalise() {
    while (length_ < kMinLength) {
      out_.push_back(static_cast<std::uint8_t>(base_ >> 24));
      base_ <<= 8;
      length_ <<= 8;
    }
  }
  std::vector<std::uint8_t> out_;
  std::uint32_t base_ = 0, length_ = kMaxLength;
};

// Class k covers two mirrored ranges. For k = 3, codes 4 to 7 give 5 to 8, and codes 0 to 3 give
// -7 to -4. Class 0 holds just 0 and 1, told apart by one bit.
std::int32_t read_corrector(Decoder& d, IntegerModels& m, std::uint32_t context) {
  const std::uint32_t k = d.symbol(m.context[context]);
  if (k == 0) return static_cast<std::int32_t>(d.bit(m.zero));
  // Class 32 has a single member, the smallest 32-bit integer, so no code follows it.
  if (k >= 32) return std::numeric_limits<std::int32_t>::min();
  std::uint32_t c;
  if (k <= IntegerModels::kHigh) {
    c = d.symbol(m.corrector[k - 1]);
  } else {
    const std::uint32_t low = k - IntegerModels::kHigh;
    c = (d.symbol(m.corrector[k - 1]) << low) | d.bits(low);
  }
  // Codes below 2^(k−1) stand for the negative corrections.
  const std::int64_t v =
      c >= (1u << (k - 1)) ? std::int64_t{c} + 1 : std::int64_t{c} - ((std::int64_t{1} << k) - 1);
  return static_cast<std::int32_t>(v);
}

// Codes `corr` and gives its bit class k, which the next coordinate's context is taken from.
std::uint32_t write_corrector(Encoder& e, IntegerModels& m, std::uint32_t context, std::int32_t corr) {
  const std::int64_t c = corr;
  // Positive values are lowered by one first, so 5 and -4 both have magnitude 4 and class 3. The
  // 64-bit type lets the smallest 32-bit integer be negated.
  std::uint64_t magnitude = c <= 0 ? static_cast<std::uint64_t>(-c) : static_cast<std::uint64_t>(c - 1);
  std::uint32_t k = 0;
  while (magnitude) magnitude >>= 1, ++k;
  e.symbol(m.context[context], k);
  if (k == 0) {
    e.bit(m.zero, static_cast<std::uint32_t>(c));
    return k;
  }
  if (k >= 32) return k;
  const auto code = static_cast<std::uint32_t>(c < 0 ? c + ((std::int64_t{1} << k) - 1) : c - 1);
  if (k <= IntegerModels::kHigh) {
    e.symbol(m.corrector[k - 1], code);
    return k;
  }
  const std::uint32_t low = k - IntegerModels::kHigh;
  // A correction of 3001 has class 12 and code 3000: the model codes 3000 >> 4 = 187, and the low
  // four bits, 8, follow raw.
  e.symbol(m.corrector[k - 1], code >> low);
  e.bits(low, code & ((1u << low) - 1));
  return k;
}

// Values wrap at 32 bits, as the coder predicts and corrects them.
std::int32_t wrap(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// The median of the last five values, kept in order: a new value pushes out the highest and the lowest in
// turn, so the decoder's predictions follow the same steps.
class Median5 {
 public:
  std::int32_t get() const { return v_[2]; }
  // The flag names the end that gives way, and it flips when the new value does not lie on the far
  // side of the median. Adding 10, 20 and 30 to the initial zeros leaves 0, 0, 10, 20, 30, so get
  // returns 10.
  void add(std::int32_t v) {
    if (high_) {
      if (v < v_[2]) {
        v_[4] = v_[3];
        v_[3] = v_[2];
        if (v < v_[0]) {
          v_[2] = v_[1];
          v_[1] = v_[0];
          v_[0] = v;
        } else if (v < v_[1]) {
          v_[2] = v_[1];
          v_[1] = v;
        } else {
          v_[2] = v;
        }
      } else {
        if (v < v_[3]) {
          v_[4] = v_[3];
          v_[3] = v;
        } else {
          v_[4] = v;
        }
        high_ = false;
      }
    } else {
      if (v_[2] < v) {
        v_[0] = v_[1];
        v_[1] = v_[2];
        if (v_[4] < v) {
          v_[2] = v_[3];
          v_[3] = v_[4];
          v_[4] = v;
        } else if (v_[3] < v) {
          v_[2] = v_[3];
          v_[3] = v;
        } else {
          v_[2] = v;
        }
      } else {
        if (v_[1] < v) {
          v_[0] = v_[1];
          v_[1] = v;
        } else {
          v_[0] = v;
        }
        high_ = true;
      }
    }
  }

 private:
  std::array<std::int32_t, 5> v_{};
  bool high_ = true;
};

template <class T>
T record_field(std::span<const std::uint8_t> record, std::size_t at) {
  T v;
  std::memcpy(&v, record.data() + at, sizeof v);
  return v;
}

}  // namespace

grundlage::Result<std::vector<LazChunkEntry>> decode_laz_chunk_table(std::span<const std::uint8_t> coded,
                                                                     std::uint32_t chunks, bool variable) {
  std::vector<LazChunkEntry> out;
  if (chunks == 0) return out;
  Decoder d(coded);
  IntegerModels m;
  std::int32_t points = 0, bytes = 0;
  out.reserve(chunks);
  for (std::uint32_t i = 0; i < chunks; ++i) {
    // Point count before byte size, with contexts 0 and 1; the encoder keeps the same order.
    // Predictions start at 0, so sizes 1000 and 1200 arrive as corrections 1000 and 200.
    if (variable) points = wrap(std::int64_t{points} + read_corrector(d, m, 0));
    bytes = wrap(std::int64_t{bytes} + read_corrector(d, m, 1));
    if (bytes <= 0 || (variable && points <= 0)) return grundlage::fail("LAZ-Blocktabelle ist beschädigt.");
    out.push_back({static_cast<std::uint64_t>(bytes), variable ? static_cast<std::uint64_t>(points) : 0});
  }
  return out;
}

std::vector<std::uint8_t> encode_laz_chunk_table(const std::vector<LazChunkEntry>& entries, bool variable) {
  Encoder e;
  IntegerModels m;
  std::int64_t points = 0, bytes = 0;
  for (const LazChunkEntry& entry : entries) {
    if (variable) {
      write_corrector(e, m, 0, wrap(static_cast<std::int64_t>(entry.points) - points));
      points = static_cast<std::int64_t>(entry.points);
    }
    write_corrector(e, m, 1, wrap(static_cast<std::int64_t>(entry.bytes) - bytes));
    bytes = static_cast<std::int64_t>(entry.bytes);
  }
  return e.done();
}

// Differences in x and y are predicted by the median of recent differences, while z is predicted
// by the previous z. The bit classes found for x and y select the models for the coordinates coded
// after them.
grundlage::Result<std::vector<std::uint8_t>> encode_laz_point10_chunk(std::span<const std::uint8_t> records) {
  constexpr std::size_t kRecord = 20;
  if (records.empty() || records.size() % kRecord != 0) return grundlage::fail("LAZ-Block ohne Punkte.");
  const std::span<const std::uint8_t> first = records.first(kRecord);
  // Only the coordinates are coded: every other field must stay that of the first record.
  const auto same_tail = [&](std::span<const std::uint8_t> r) {
    return std::memcmp(r.data() + 12, first.data() + 12, kRecord - 12) == 0;
  };
  if (record_field<std::uint16_t>(first, 12) != 0)
    return grundlage::fail("LAZ-Punkte mit Intensität werden nicht geschrieben.");
  std::vector<std::uint8_t> out(first.begin(), first.end());  // the first record stands raw
  Encoder e;
  SymbolModel changed(64);
  // The sizes follow from the largest context used below: 20 + 1 for y and 18 + 1 for z.
  IntegerModels dx(2), dy(22), dz(20);
  Median5 median_x, median_y;
  const std::uint32_t single = ((first[14] >> 3) & 7) == 1;  // one return per pulse
  std::int32_t last_x = record_field<std::int32_t>(first, 0), last_y = record_field<std::int32_t>(first, 4);
  std::int32_t last_z = 0;  // the height prediction starts at 0, not at the raw record
  for (std::size_t at = kRecord; at < records.size(); at += kRecord) {
    const std::span<const std::uint8_t> r = records.subspan(at, kRecord);
    if (!same_tail(r))
      return grundlage::fail("LAZ-Punkte mit wechselnden Merkmalen werden nicht geschrieben.");
    // Symbol 0 says that nothing but the coordinates changed, which same_tail has just
    // established.
    e.symbol(changed, 0);
    const std::int32_t x = record_field<std::int32_t>(r, 0), y = record_field<std::int32_t>(r, 4),
                       z = record_field<std::int32_t>(r, 8);
    const std::int32_t diff_x = wrap(std::int64_t{x} - last_x);
    const std::uint32_t kx = write_corrector(e, dx, single, wrap(std::int64_t{diff_x} - median_x.get()));
    median_x.add(diff_x);
    const std::int32_t diff_y = wrap(std::int64_t{y} - last_y);
    // Classes are paired and capped: kx = 7 with one return gives context 1 + 6 = 7, and a kx of
    // 20 or more shares context 20 or 21.
    const std::uint32_t ky = write_corrector(
        e, dy, single + (kx < 20 ? kx & ~1u : 20), wrap(std::int64_t{diff_y} - median_y.get()));
    median_y.add(diff_y);
    const std::uint32_t kz = (kx + ky) / 2;
    write_corrector(e, dz, single + (kz < 18 ? kz & ~1u : 18), wrap(std::int64_t{z} - last_z));
    last_x = x, last_y = y, last_z = z;
  }
  // Closing the coder adds bytes even if nothing was coded, so a chunk of one record is 20 + 4 =
  // 24 bytes long.
  const std::vector<std::uint8_t> coded = e.done();
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

}  // namespace duzurazoruz::wolke

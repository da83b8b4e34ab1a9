#include "ic/charsets/regex_program.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ic::regex {

bool TUnitSet::Has(std::uint32_t u) const {
  if (u < 256) return ((low[u >> 6] >> (u & 63)) & 1) != 0;
  return RangesHave(high.data(), high.size() / 2, u);
}

void TUnitSet::AddRange(std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t u = first; u <= last && u < 256; ++u)
    low[u >> 6] |= std::uint64_t{1} << (u & 63);
  if (last >= 256) {
    high.push_back(first < 256 ? 256 : first);
    high.push_back(last);
  }
}

void TUnitSet::Normalize() {
  const std::size_t n = high.size() / 2;
  if (n < 2) return;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges(n);
  for (std::size_t i = 0; i < n; ++i) ranges[i] = {high[2 * i], high[2 * i + 1]};
  std::sort(ranges.begin(), ranges.end());
  high.clear();
  for (const auto& r : ranges) {
    if (!high.empty() && r.first <= high.back() + 1) {
      if (r.second > high.back()) high.back() = r.second;
    } else {
      high.push_back(r.first);
      high.push_back(r.second);
    }
  }
}

void TUnitSet::Complement(std::uint32_t maxUnit) {
  for (auto& word : low) word = ~word;
  Normalize();
  std::vector<std::uint32_t> out;
  std::uint32_t next = 256;
  for (std::size_t i = 0; i + 1 < high.size(); i += 2) {
    if (high[i] > next) {
      out.push_back(next);
      out.push_back(high[i] - 1);
    }
    next = high[i + 1] + 1;
  }
  if (next <= maxUnit) {
    out.push_back(next);
    out.push_back(maxUnit);
  }
  high = std::move(out);
}

void TUnitSet::Union(const TUnitSet& other) {
  for (int i = 0; i < 4; ++i) low[i] |= other.low[i];
  if (other.high.empty()) return;
  high.insert(high.end(), other.high.begin(), other.high.end());
  Normalize();
}

bool TUnitSet::Intersects(const TUnitSet& other) const {
  for (int i = 0; i < 4; ++i)
    if ((low[i] & other.low[i]) != 0) return true;
  for (std::size_t i = 0; i + 1 < high.size(); i += 2)
    for (std::size_t j = 0; j + 1 < other.high.size(); j += 2)
      if (high[i] <= other.high[j + 1] && other.high[j] <= high[i + 1]) return true;
  return false;
}

namespace {

std::size_t Align8(std::size_t n) {
  return (n + 7) & ~std::size_t{7};
}

}  // namespace

void TRegexProgram::Assemble(const std::vector<TInst>& insts, const std::vector<TUnitSet>& classes,
                             const TUnitClasses& unitClasses,
                             const std::vector<std::uint32_t>& lookOrder,
                             const std::vector<std::uint32_t>& lookBodies) {
  m_nInsts = static_cast<std::uint32_t>(insts.size());
  m_nClasses = static_cast<std::uint32_t>(classes.size());
  m_nUnitClasses = unitClasses.count;
  m_nHighIntervals = static_cast<std::uint32_t>(unitClasses.highStart.size());
  m_nLookOrder = static_cast<std::uint32_t>(lookOrder.size());
  std::size_t nRanges = 0;
  for (const TUnitSet& set : classes) nRanges += set.high.size();

  std::size_t at = Align8(insts.size() * sizeof(TInst));
  m_ClassLowAt = at;
  at += classes.size() * 4 * sizeof(std::uint64_t);
  m_RangeIndexAt = at;
  at = Align8(at + (classes.size() + 1) * sizeof(std::uint32_t));
  m_RangesAt = at;
  at = Align8(at + nRanges * sizeof(std::uint32_t));
  m_UnitLowAt = at;
  at = Align8(at + 256 * sizeof(std::uint16_t));
  m_HighStartAt = at;
  at = Align8(at + m_nHighIntervals * sizeof(std::uint32_t));
  m_HighClassAt = at;
  at = Align8(at + m_nHighIntervals * sizeof(std::uint16_t));
  m_SampleAt = at;
  at = Align8(at + unitClasses.sample.size() * sizeof(std::uint32_t));
  m_WordAt = at;
  at = Align8(at + unitClasses.word.size());
  m_LookOrderAt = at;
  at = Align8(at + lookOrder.size() * sizeof(std::uint32_t));
  m_LookBodiesAt = at;
  at = Align8(at + lookBodies.size() * sizeof(std::uint32_t));

  std::vector<std::byte> block(at);
  auto put = [&block](std::size_t offset, const void* data, std::size_t bytes) {
    if (bytes != 0) std::memcpy(block.data() + offset, data, bytes);
  };
  put(0, insts.data(), insts.size() * sizeof(TInst));
  std::uint32_t rangeAt = 0;
  for (std::size_t k = 0; k < classes.size(); ++k) {
    put(m_ClassLowAt + k * 32, classes[k].low, 32);
    put(m_RangeIndexAt + k * 4, &rangeAt, 4);
    put(m_RangesAt + std::size_t{rangeAt} * 4, classes[k].high.data(), classes[k].high.size() * 4);
    rangeAt += static_cast<std::uint32_t>(classes[k].high.size());
  }
  put(m_RangeIndexAt + classes.size() * 4, &rangeAt, 4);
  put(m_UnitLowAt, unitClasses.low, sizeof unitClasses.low);
  put(m_HighStartAt, unitClasses.highStart.data(), std::size_t{m_nHighIntervals} * 4);
  put(m_HighClassAt, unitClasses.highClass.data(), std::size_t{m_nHighIntervals} * 2);
  put(m_SampleAt, unitClasses.sample.data(), unitClasses.sample.size() * 4);
  put(m_WordAt, unitClasses.word.data(), unitClasses.word.size());
  put(m_LookOrderAt, lookOrder.data(), lookOrder.size() * 4);
  put(m_LookBodiesAt, lookBodies.data(), lookBodies.size() * 4);
  m_Block = std::move(block);
}

bool TRegexProgram::ClassHas(std::uint32_t k, std::uint32_t u) const {
  if (u < 256) return ((ClassLow(k)[u >> 6] >> (u & 63)) & 1) != 0;
  const auto* index = reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_RangeIndexAt);
  const auto* ranges = reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_RangesAt);
  return RangesHave(ranges + index[k], (index[k + 1] - index[k]) / 2, u);
}

std::uint32_t TRegexProgram::HighUnitClass(std::uint32_t u) const {
  const auto* starts = reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_HighStartAt);
  const auto* ids = reinterpret_cast<const std::uint16_t*>(m_Block.data() + m_HighClassAt);
  // The last interval that starts at or below u.
  std::size_t lo = 0;
  std::size_t hi = m_nHighIntervals;
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (starts[mid] <= u)
      lo = mid;
    else
      hi = mid;
  }
  return ids[lo];
}

namespace {

void AppendUnit(std::string& out, std::uint32_t u) {
  static const char kHex[] = "0123456789abcdef";
  if (u >= 0x21 && u < 0x7F && u != '\\' && u != '-' && u != ']') {
    out += static_cast<char>(u);
    return;
  }
  out += "\\x";
  if (u > 0xFF) {
    out += kHex[(u >> 12) & 15];
    out += kHex[(u >> 8) & 15];
  }
  out += kHex[(u >> 4) & 15];
  out += kHex[u & 15];
}

// The ranges of a set of units below 256 given by its bitmap, then `high`.
void AppendRanges(std::string& out, const std::uint64_t* low, const std::uint32_t* high,
                  std::size_t highCount) {
  out += '[';
  for (std::uint32_t u = 0; u < 256;) {
    if (((low[u >> 6] >> (u & 63)) & 1) == 0) {
      ++u;
      continue;
    }
    std::uint32_t last = u;
    while (last + 1 < 256 && ((low[(last + 1) >> 6] >> ((last + 1) & 63)) & 1) != 0) ++last;
    // Two units stand as they are, longer runs as ranges.
    AppendUnit(out, u);
    if (last != u) {
      if (last > u + 1) out += '-';
      AppendUnit(out, last);
    }
    u = last + 1;
  }
  for (std::size_t i = 0; i + 1 < highCount; i += 2) {
    AppendUnit(out, high[i]);
    if (high[i + 1] != high[i]) {
      if (high[i + 1] > high[i] + 1) out += '-';
      AppendUnit(out, high[i + 1]);
    }
  }
  out += ']';
}

}  // namespace

std::string TRegexProgram::Dump() const {
  static const char* const kNames[] = {"char",  "any",     "class", "split", "jmp",      "save",
                                       "reset", "bol",     "eol",   "wordb", "notwordb", "backref",
                                       "look",  "lookend", "fail",  "match"};
  std::string out;
  const TInst* program = Insts();
  auto section = [&](std::uint32_t pc) {
    if (pc == forward) out += "forward:\n";
    if (pc == reverse) out += "reverse:\n";
    if (pc == approx) out += "approx:\n";
  };
  for (std::uint32_t pc = 0; pc < m_nInsts; ++pc) {
    section(pc);
    const TInst& inst = program[pc];
    out += std::to_string(pc);
    out += ' ';
    out += kNames[inst.op];
    switch (inst.op) {
      case kOpChar:
        out += ' ';
        AppendUnit(out, inst.a);
        break;
      case kOpClass:
        out += " #" + std::to_string(inst.a);
        break;
      case kOpSplit:
      case kOpReset:
        out += ' ' + std::to_string(inst.a) + ' ' + std::to_string(inst.b);
        break;
      case kOpJmp:
      case kOpSave:
        out += ' ' + std::to_string(inst.a);
        break;
      case kOpBackref:
        out += ' ' + std::to_string(inst.a);
        if (inst.flag) out += " then " + std::to_string(inst.b);
        break;
      case kOpLook:
        out += inst.flag ? " !" : " ";
        out += '#' + std::to_string(inst.look) + ' ' + std::to_string(inst.a) + ' ' +
               std::to_string(inst.b);
        break;
      default:
        break;
    }
    out += '\n';
  }
  const auto* index = reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_RangeIndexAt);
  const auto* ranges = reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_RangesAt);
  for (std::uint32_t k = 0; k < m_nClasses; ++k) {
    out += "class #" + std::to_string(k) + ' ';
    AppendRanges(out, ClassLow(k), ranges + index[k], index[k + 1] - index[k]);
    out += '\n';
  }
  if (anchored) out += "anchored\n";
  if (firstKnown) {
    out += "first ";
    AppendRanges(out, firstLow, nullptr, 0);
    if (firstHigh) out += " and above 0xff";
    out += '\n';
  }
  if (factor.length > 0) {
    out += "factor";
    for (int i = 0; i < factor.length; ++i) {
      out += ' ';
      AppendRanges(out, factor.sets[i], nullptr, 0);
    }
    out += " rest " + std::to_string(factor.rest);
    if (factor.pre != kNoPc) out += " pre " + std::to_string(factor.pre);
    out += '\n';
  }
  return out;
}

}  // namespace ic::regex

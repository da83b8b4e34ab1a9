// Byte shuffles (pshufb) that pack the lanes of a vector whose bits are set
// in an 8-bit mask: what the compressing kernels (CollapseRuns' kept bytes,
// the UTF-8 decoder's kept 16-bit units) load one row of per mask.
#pragma once

namespace ic::detail {

// For each mask, the shuffle that moves the lanes of its set bits (kLaneBytes
// bytes each, 8 lanes) to the front in order; 0x80, which gives a zero byte,
// for the rest. Each row is aligned to its size.
template <int kLaneBytes>
struct TLanePackTable {
  static constexpr int kRowBytes = 8 * kLaneBytes;
  alignas(kRowBytes) unsigned char shuffle[256][kRowBytes];
};

template <int kLaneBytes>
constexpr TLanePackTable<kLaneBytes> MakeLanePackTable() {
  TLanePackTable<kLaneBytes> table{};
  for (int mask = 0; mask < 256; ++mask) {
    int at = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if (((mask >> lane) & 1) == 0) continue;
      for (int byte = 0; byte < kLaneBytes; ++byte) {
        table.shuffle[mask][at++] = static_cast<unsigned char>(kLaneBytes * lane + byte);
      }
    }
    while (at < TLanePackTable<kLaneBytes>::kRowBytes) table.shuffle[mask][at++] = 0x80;
  }
  return table;
}

// Compile-time constants: nothing runs at load.
template <int kLaneBytes>
inline constexpr TLanePackTable<kLaneBytes> kLanePackTable = MakeLanePackTable<kLaneBytes>();

}  // namespace ic::detail

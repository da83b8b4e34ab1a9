// Moving a string's text to and from the clipboard and global-memory blocks,
// as raw code units.
#pragma once

#include <cstring>

#include "ic/core/string.h"
#include "ic/platform/platform.h"

namespace ic::textservices::detail {

// The clipboard format for a string's own text: 8-bit text or UTF-16 text.
template <class TChar>
constexpr std::uint32_t kDefaultClipboardFormat = sizeof(TChar) == 1
                                                      ? ic::platform::kClipboardText
                                                      : ic::platform::kClipboardUnicodeText;

// A fresh global block of `count` units of `unitBytes` bytes each, holding the
// first `count` units of `text` (`length` units and a terminator); units past
// length + 1 are zero. Null when the size overflows or no block can be had,
// or when it cannot be locked (the block is freed then).
inline void* CopyUnitsToGlobalBlock(const void* text, std::int64_t length, std::size_t unitBytes,
                                    std::uint64_t count) {
  const auto available = static_cast<std::uint64_t>(length) + 1;
  if (count == 0) count = available;
  if (count > UINT64_MAX / unitBytes) return nullptr;
  void* block = ic::platform::GlobalBlockAlloc(count * unitBytes);
  if (block == nullptr) return nullptr;
  void* data = ic::platform::GlobalBlockLock(block);
  if (data == nullptr) {
    ic::platform::GlobalBlockFree(block);
    return nullptr;
  }
  const std::uint64_t copied = count < available ? count : available;
  std::memcpy(data, text, static_cast<std::size_t>(copied * unitBytes));
  if (copied < count) {
    std::memset(static_cast<char*>(data) + copied * unitBytes, 0,
                static_cast<std::size_t>((count - copied) * unitBytes));
  }
  ic::platform::GlobalBlockUnlock(block);
  return block;
}

// Hands `block` to the open clipboard; frees it when the clipboard refuses it.
inline bool SetClipboardBlock(std::uint32_t format, void* block) {
  if (block == nullptr) return false;
  if (ic::platform::ClipboardSetData(format, block)) return true;
  ic::platform::GlobalBlockFree(block);
  return false;
}

// Unlocks a locked block when it leaves scope, whatever way that is.
struct TBlockLock {
  void* Block;
  const void* Data;
  explicit TBlockLock(void* block) : Block(block), Data(ic::platform::GlobalBlockLock(block)) {}
  ~TBlockLock() {
    if (Data != nullptr) ic::platform::GlobalBlockUnlock(Block);
  }
  TBlockLock(const TBlockLock&) = delete;
  TBlockLock& operator=(const TBlockLock&) = delete;
};

// Closes the clipboard when it leaves scope.
struct TClipboardSession {
  bool Open = ic::platform::ClipboardOpen();
  TClipboardSession() = default;
  ~TClipboardSession() {
    if (Open) ic::platform::ClipboardClose();
  }
  TClipboardSession(const TClipboardSession&) = delete;
  TClipboardSession& operator=(const TClipboardSession&) = delete;
};

}  // namespace ic::textservices::detail

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::CopyToClipboard(std::uint32_t format) const {
  namespace ts = ic::textservices::detail;
  ts::TClipboardSession session;
  if (!session.Open || !ic::platform::ClipboardEmpty()) return false;
  return ts::SetClipboardBlock(format,
                               ts::CopyUnitsToGlobalBlock(m_pData, GetLength(), sizeof(TChar), 0));
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::CopyToClipboard() const {
  return CopyToClipboard(ic::textservices::detail::kDefaultClipboardFormat<TChar>);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::PutOnClipboard(std::uint32_t format, std::uint64_t count) const {
  namespace ts = ic::textservices::detail;
  return ts::SetClipboardBlock(
      format, ts::CopyUnitsToGlobalBlock(m_pData, GetLength(), sizeof(TChar), count));
}

template <class TChar, class TStorage>
void* ICString<TChar, TStorage>::CopyToGlobalMemory(std::uint64_t count) const {
  return ic::textservices::detail::CopyUnitsToGlobalBlock(m_pData, GetLength(), sizeof(TChar),
                                                          count);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::AssignFromBlock(const void* data,
                                                 std::uint64_t bytes) requires kUnique {
  // Room for the bytes and two zero units after them. The narrow room is
  // 4 x size + 4 bytes (size + 1 codepoints of four bytes each); the wide room
  // ceil(size / 2) units, an odd last byte making a unit whose high byte is 0.
  std::int64_t room;
  std::int64_t end;  // first unit past the data
  if constexpr (sizeof(TChar) == 1) {
    if (bytes > static_cast<std::uint64_t>(INT64_MAX / 4 - 1)) throw std::bad_alloc();
    room = static_cast<std::int64_t>(bytes) * 4 + 4;
    end = static_cast<std::int64_t>(bytes);
  } else {
    if (bytes > static_cast<std::uint64_t>(INT64_MAX - 1)) throw std::bad_alloc();
    room = static_cast<std::int64_t>((bytes + 1) / 2);
    end = room - 1;
  }
  _ReallocateStorage(room, TReallocateMode{});
  _SetEmpty();
  TStringHeader::MarkUncounted(m_pData);
  m_pData[end + 1] = 0;
  m_pData[end] = 0;
  std::memcpy(m_pData, data, static_cast<std::size_t>(bytes));
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::AssignFromGlobalMemory(void* handle) requires kUnique {
  const std::uint64_t bytes = ic::platform::GlobalBlockSize(handle);
  if (bytes == 0) return false;
  ic::textservices::detail::TBlockLock lock(handle);
  if (lock.Data == nullptr) return false;
  AssignFromBlock(lock.Data, bytes);
  return true;
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::PasteFromClipboard(std::uint32_t format) requires kUnique {
  ic::textservices::detail::TClipboardSession session;
  if (!session.Open) return false;
  void* handle = ic::platform::ClipboardGetData(format);
  if (handle == nullptr) return false;
  return AssignFromGlobalMemory(handle);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::PasteFromClipboard() requires kUnique {
  return PasteFromClipboard(ic::textservices::detail::kDefaultClipboardFormat<TChar>);
}

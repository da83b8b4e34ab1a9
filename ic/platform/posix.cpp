// The system services for platforms without the Windows API: an in-process
// clipboard over global-memory blocks, and the few system texts the library is
// asked for, from small tables.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "ic/platform/platform.h"

namespace ic::platform {

void OnLibraryAttach(void*) {}

namespace {

constexpr std::int64_t kMaxInt32 = 0x7FFFFFFF;

std::int64_t Utf16Length(const char16_t* text) {
  std::int64_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

// ---- Global memory ----
//
// A block is a header that knows the exact size asked for, followed by the
// bytes. The handle is the header's address.

namespace {

struct TGlobalBlock {
  std::uint64_t Magic;
  std::uint64_t Size;
  std::uint64_t Locks;
  // The bytes follow, aligned as the header is.
};
constexpr std::uint64_t kBlockMagic = 0x49434D454D424C4BULL;

TGlobalBlock* AsBlock(void* handle) {
  auto* block = static_cast<TGlobalBlock*>(handle);
  return block != nullptr && block->Magic == kBlockMagic ? block : nullptr;
}

}  // namespace

void* GlobalBlockAlloc(std::uint64_t bytes) {
  if (bytes > static_cast<std::uint64_t>(kMaxInt32) * 64) return nullptr;
  void* memory = std::malloc(sizeof(TGlobalBlock) + static_cast<std::size_t>(bytes));
  if (memory == nullptr) return nullptr;
  auto* block = static_cast<TGlobalBlock*>(memory);
  block->Magic = kBlockMagic;
  block->Size = bytes;
  block->Locks = 0;
  return block;
}

void* GlobalBlockLock(void* handle) {
  TGlobalBlock* block = AsBlock(handle);
  if (block == nullptr) return nullptr;
  ++block->Locks;
  return block + 1;
}

void GlobalBlockUnlock(void* handle) {
  TGlobalBlock* block = AsBlock(handle);
  if (block != nullptr && block->Locks > 0) --block->Locks;
}

std::uint64_t GlobalBlockSize(void* handle) {
  TGlobalBlock* block = AsBlock(handle);
  return block == nullptr ? 0 : block->Size;
}

void GlobalBlockFree(void* handle) {
  TGlobalBlock* block = AsBlock(handle);
  if (block == nullptr) return;
  block->Magic = 0;
  std::free(block);
}

// ---- The clipboard ----
//
// One process-wide clipboard: one opener at a time; it owns the blocks set on
// it and frees them when they are replaced or emptied. It holds exactly the
// formats that were set: no format is made from another.

namespace {

struct TClipboard {
  std::mutex Lock;
  bool Open = false;
  std::map<std::uint32_t, void*> Blocks;

  void FreeAll() {
    for (auto& entry : Blocks) GlobalBlockFree(entry.second);
    Blocks.clear();
  }
  ~TClipboard() { FreeAll(); }
};

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

}  // namespace

bool ClipboardOpen() {
  TClipboard& clipboard = Clipboard();
  std::lock_guard<std::mutex> guard(clipboard.Lock);
  if (clipboard.Open) return false;
  clipboard.Open = true;
  return true;
}

bool ClipboardEmpty() {
  TClipboard& clipboard = Clipboard();
  std::lock_guard<std::mutex> guard(clipboard.Lock);
  if (!clipboard.Open) return false;
  clipboard.FreeAll();
  return true;
}

bool ClipboardSetData(std::uint32_t format, void* handle) {
  TClipboard& clipboard = Clipboard();
  std::lock_guard<std::mutex> guard(clipboard.Lock);
  if (!clipboard.Open || AsBlock(handle) == nullptr || format == 0) return false;
  void*& slot = clipboard.Blocks[format];
  if (slot != nullptr && slot != handle) GlobalBlockFree(slot);
  slot = handle;
  return true;
}

void* ClipboardGetData(std::uint32_t format) {
  TClipboard& clipboard = Clipboard();
  std::lock_guard<std::mutex> guard(clipboard.Lock);
  if (!clipboard.Open) return nullptr;
  const auto found = clipboard.Blocks.find(format);
  return found == clipboard.Blocks.end() ? nullptr : found->second;
}

void ClipboardClose() {
  TClipboard& clipboard = Clipboard();
  std::lock_guard<std::mutex> guard(clipboard.Lock);
  clipboard.Open = false;
}

// ---- System texts ----

namespace {

struct TErrorText {
  std::uint32_t Code;
  const char16_t* Text;
};
constexpr TErrorText kErrorTexts[] = {
    {2, u"The system cannot find the file specified.\r\n"},
    {3, u"The system cannot find the path specified.\r\n"},
    {5, u"Access is denied.\r\n"},
    {87, u"The parameter is incorrect.\r\n"},
};

struct TLocaleItem {
  std::uint32_t Type;
  const char16_t* Text;
};
// US English, for the user's and the system's default locale and for 0x409.
constexpr TLocaleItem kEnglishUS[] = {
    {0x01, u"0409"},                // language identifier
    {0x0B, u"437"},                 // OEM code page
    {0x0C, u","},                   // list separator
    {0x0E, u"."},                   // decimal separator
    {0x0F, u","},                   // thousands separator
    {0x10, u"3;0"},                 // grouping
    {0x14, u"$"},                   // currency symbol
    {0x1D, u"/"},                   // date separator
    {0x1E, u":"},                   // time separator
    {0x1F, u"M/d/yyyy"},            // short date
    {0x20, u"dddd, MMMM d, yyyy"},  // long date
    {0x28, u"AM"},                  // morning designator
    {0x29, u"PM"},                  // afternoon designator
    {0x50, u""},                    // positive sign
    {0x51, u"-"},                   // negative sign
    {0x59, u"en"},                  // ISO 639 language name
    {0x5A, u"US"},                  // ISO 3166 country name
    {0x5C, u"en-US"},               // locale name
    {0x1001, u"English"},           // English language name
    {0x1002, u"United States"},     // English country name
    {0x1003, u"h:mm:ss tt"},        // time format
    {0x1004, u"1252"},              // ANSI code page
};

}  // namespace

char16_t* SystemErrorText(std::uint32_t code, std::int64_t& length) {
  for (const TErrorText& entry : kErrorTexts) {
    if (entry.Code != code) continue;
    length = Utf16Length(entry.Text);
    auto* copy = new char16_t[static_cast<std::size_t>(length) + 1];
    std::memcpy(copy, entry.Text, (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
    return copy;
  }
  length = 0;
  return nullptr;
}

void FreeSystemErrorText(char16_t* text) {
  delete[] text;
}

std::int32_t LocaleInfo(std::uint32_t locale, std::uint32_t type, char16_t* out,
                        std::int32_t size) {
  if (locale != kLocaleUserDefault && locale != kLocaleSystemDefault &&
      locale != kLocaleEnglishUS) {
    return 0;
  }
  // "No user override" and "ANSI code page" change nothing here; numeric
  // answers are not offered.
  type &= ~0xC0000000u;
  for (const TLocaleItem& item : kEnglishUS) {
    if (item.Type != type) continue;
    const std::int64_t units = Utf16Length(item.Text) + 1;
    if (out == nullptr || size == 0) return static_cast<std::int32_t>(units);
    if (units > size) return 0;
    std::memcpy(out, item.Text, static_cast<std::size_t>(units) * sizeof(char16_t));
    return static_cast<std::int32_t>(units);
  }
  return 0;
}

}  // namespace ic::platform

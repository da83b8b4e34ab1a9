#include <windows.h>

#include "ic/platform/platform.h"

namespace ic::platform {

void OnLibraryAttach(void* module) {
  DisableThreadLibraryCalls(static_cast<HMODULE>(module));
}

void* GlobalBlockAlloc(std::uint64_t bytes) {
  // Where SIZE_T has 32 bits, the cast below would cut a larger request down to a block that is
  // too small.
  if (bytes > SIZE_MAX) return nullptr;
  return GlobalAlloc(GMEM_DDESHARE, static_cast<SIZE_T>(bytes));
}
void* GlobalBlockLock(void* block) {
  return GlobalLock(static_cast<HGLOBAL>(block));
}
void GlobalBlockUnlock(void* block) {
  GlobalUnlock(static_cast<HGLOBAL>(block));
}
std::uint64_t GlobalBlockSize(void* block) {
  return GlobalSize(static_cast<HGLOBAL>(block));
}
void GlobalBlockFree(void* block) {
  GlobalFree(static_cast<HGLOBAL>(block));
}

bool ClipboardOpen() {
  return OpenClipboard(nullptr) != 0;
}
bool ClipboardEmpty() {
  return EmptyClipboard() != 0;
}
bool ClipboardSetData(std::uint32_t format, void* block) {
  return SetClipboardData(format, static_cast<HANDLE>(block)) != nullptr;
}
void* ClipboardGetData(std::uint32_t format) {
  return GetClipboardData(format);
}
void ClipboardClose() {
  CloseClipboard();
}

char16_t* SystemErrorText(std::uint32_t code, std::int64_t& length) {
  wchar_t* buffer = nullptr;
  constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                           FORMAT_MESSAGE_ALLOCATE_BUFFER;  // 0x1300
  // With the allocate flag the function stores a pointer through its buffer argument, hence the
  // address of `buffer`. Inserts such as %1 stay in the text, as no arguments are passed.
  const DWORD count =
      FormatMessageW(kFlags, nullptr, code, 0x400, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (count == 0 || buffer == nullptr) {
    if (buffer != nullptr) LocalFree(buffer);
    length = 0;
    return nullptr;
  }
  length = static_cast<std::int64_t>(count);
  return reinterpret_cast<char16_t*>(buffer);
}
void FreeSystemErrorText(char16_t* text) {
  // The system allocated this buffer with LocalAlloc, so delete or free would not match it.
  if (text != nullptr) LocalFree(reinterpret_cast<wchar_t*>(text));
}

std::int32_t LocaleInfo(std::uint32_t locale, std::uint32_t type, char16_t* out,
                        std::int32_t size) {
  // Size 0 asks for the length needed, terminator included.
  if (out == nullptr) size = 0;
  return GetLocaleInfoW(locale, type, reinterpret_cast<wchar_t*>(out), size);
}

}  // namespace ic::platform

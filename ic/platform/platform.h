// The few services the library needs from the operating system, named after
// what the library needs them for. win32.cpp implements them with the Windows
// API; posix.cpp gives the same behaviour elsewhere. No other file talks to the
// system directly.
#pragma once

#include <cstdint>

namespace ic::platform {

// Called when the shared library is attached to a process: turns off the
// per-thread attach and detach notifications, which the library does not use.
// `module` is the library's module handle. Does nothing where there are none.
void OnLibraryAttach(void* module);

// ---- Global memory blocks (handed to and taken from the clipboard) ----

// A block of `bytes` bytes (movable global memory, shared for DDE); null when
// none can be had.
void* GlobalBlockAlloc(std::uint64_t bytes);
// The block's bytes, locked until GlobalBlockUnlock; null on failure.
void* GlobalBlockLock(void* block);
void GlobalBlockUnlock(void* block);
// The block's size in bytes; 0 for a null or invalid block.
std::uint64_t GlobalBlockSize(void* block);
// Frees a block that the system has not taken over.
void GlobalBlockFree(void* block);

// ---- The clipboard ----

// Standard formats: 8-bit text and UTF-16 text.
inline constexpr std::uint32_t kClipboardText = 1;
inline constexpr std::uint32_t kClipboardUnicodeText = 13;

// Opens the clipboard without an owner window; false when another holder has
// it open.
bool ClipboardOpen();
// Empties the open clipboard; false on failure.
bool ClipboardEmpty();
// Hands `block` (a global block) to the open clipboard under `format`; on
// success the clipboard owns the block. False on failure (the caller still
// owns it).
bool ClipboardSetData(std::uint32_t format, void* block);
// The block the open clipboard holds for `format` (still owned by the
// clipboard), or null.
void* ClipboardGetData(std::uint32_t format);
void ClipboardClose();

// ---- System texts ----

// The system's message text for error `code` in the default language, in a
// buffer the system allocated (free it with FreeSystemErrorText); sets
// `length` to its units before the terminator. Null when the system has no
// text for the code.
char16_t* SystemErrorText(std::uint32_t code, std::int64_t& length);
void FreeSystemErrorText(char16_t* text);

// Default locales: the user's, the system's, and US English.
inline constexpr std::uint32_t kLocaleUserDefault = 0x400;
inline constexpr std::uint32_t kLocaleSystemDefault = 0x800;
inline constexpr std::uint32_t kLocaleEnglishUS = 0x409;

// Locale information item `type` of `locale`: with a null `out` (or `size` 0)
// the units it needs, terminator included; otherwise writes it with its
// terminator into `size` units and returns the units written. 0 for an
// unknown locale or type or a buffer that is too small.
std::int32_t LocaleInfo(std::uint32_t locale, std::uint32_t type, char16_t* out, std::int32_t size);

}  // namespace ic::platform

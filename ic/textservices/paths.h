// Paths and file names as plain strings, and the hook a host installs to
// change how the path operations see them.
//
// '/' and '\\' are equivalent separators everywhere; a ':' anywhere marks a
// drive or a scheme; a text that begins with two separators is absolute, one
// leading separator makes it root-relative. The ICString members (string.h,
// "Paths, extensions and file names") do the work on strings; this header
// holds the free forms over NUL-terminated texts and ICUrlHook.
//
// Free functions exist for char (UTF-8) and char16_t (UTF-16) texts. Pass a
// typed null, not `nullptr` alone: it would fit both overloads.
#pragma once

#include <cstdint>

#include "ic/core/string.h"

// The process-wide hook of one character type through which a host changes
// how extensions are found, how a base path is prepared for resolving and
// what counts as a file-system path. The library calls only these three, in
// this slot order, and never copies, deletes or locks a hook.
template <class TChar>
class ICUrlHook {
 public:
  // Whether the NUL-terminated `text` is a plain file-system path.
  virtual bool IsFileSystemPath(const TChar* text) = 0;
  // May put the extension of `path` (without its dot) into `extension`; true
  // means the built-in rule is not to run.
  virtual bool GetExtension(const TChar* path, ICString<TChar, TUniqueStorage>& extension) = 0;
  // May change `base`, a private copy of a base path, in place; any result is
  // ignored.
  virtual bool AdjustBase(ICString<TChar, TUniqueStorage>& base) = 0;
  virtual ~ICUrlHook() = default;
};

// Installs `hook` for its character type (null removes it). A plain store: a
// hook is installed before other threads run path operations, and must stay
// valid while installed.
void SetUrlHook(ICUrlHook<char>* hook);
void SetUrlHook(ICUrlHook<char16_t>* hook);

// The installed hook of the character type, or null.
template <class TChar>
ICUrlHook<TChar>* GetUrlHook();

// Whether `text` (null as "") is a relative path: false for an empty text and
// for a text with a ':'; true when it does not begin with a separator; a text
// with one leading separator is relative unless `rootedIsAbsolute`; two
// leading separators make it absolute.
bool IsRelativePath(const char* text, bool rootedIsAbsolute);
bool IsRelativePath(const char16_t* text, bool rootedIsAbsolute);

// Whether `text` (null as "") may name one file on Windows: not empty, at most
// 260 characters (codepoints in char text, UTF-16 units in wide text), no
// control character 1-31 and none of \ / : * ? " < > |, not only dots, and
// its base (the text before the first '.', unless the dot leads) no reserved
// device name (CON, PRN, NUL, AUX, COM1-COM9, LPT1-LPT9, CLOCK$, in any case).
bool IsValidFileName(const char* text);
bool IsValidFileName(const char16_t* text);

// The characters besides the controls that file names may not hold: CR, LF
// and \ / : * ? " < > |. Built on first use; freed at unload by
// DestroyForbiddenFileNameChars, which the first use registers.
template <class TChar>
const ICString<TChar, TUniqueStorage>& ForbiddenFileNameChars();
// Frees the string ForbiddenFileNameChars built; nothing when it was not built.
template <class TChar>
void DestroyForbiddenFileNameChars();

// Normalises the writable NUL-terminated path `text` in place, in one forward
// pass (see ICString::NormalizePath), and writes its terminator. Returns the
// new length in code units, never more than the old; null gives 0.
std::int64_t NormalizePathInPlace(char* text, bool dropDotSegments, bool resolveDotDot);
std::int64_t NormalizePathInPlace(char16_t* text, bool dropDotSegments, bool resolveDotDot);

// Whether two paths (null as "") have the same comparison form
// (ICString::CanonicalizePath with `full`): case and separator kind ignored,
// with `full` also "." and ".." segments and separator runs.
bool PathsEqual(const char* a, const char* b, bool full);
bool PathsEqual(const char16_t* a, const char16_t* b, bool full);

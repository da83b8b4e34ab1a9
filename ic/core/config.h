// Build-wide macros: symbol export and static initialisation order.
#pragma once

// Marks the library's one exported entry point. Everything else is hidden: the
// objects are compiled with hidden visibility and, on Linux, the shared library
// is linked with a version script that keeps only this symbol global.
#if defined(_WIN32)
#define IC_EXPORT __declspec(dllexport)
#else
#define IC_EXPORT __attribute__((visibility("default")))
#endif

// Static initialisers of the library run in a fixed order, whatever the link
// order of its objects: the core's globals, then the Unicode tables, then the
// resource modules. Exit-time clean-ups run in the reverse order.
#define IC_INIT_PRIORITY_CORE 1010
#define IC_INIT_PRIORITY_UNICODE 1020
#define IC_INIT_PRIORITY_MODULES 1030
#define IC_INIT_PRIORITY(n) __attribute__((init_priority(n)))

/*
 * Compiles the copy-on-write UTF-16 string's members, which string.h declares extern.
 */
#include "ic/core/string_impl.ipp"

template class ICString<char16_t, TSharedStorage>;

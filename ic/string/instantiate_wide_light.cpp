#include "ic/string/string_impl.ipp"

template class ICString<char16_t, TLightStorage>;

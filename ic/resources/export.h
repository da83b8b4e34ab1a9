// The library's one exported function.
#pragma once

#include "ic/core/config.h"
#include "ic/resources/resource_library.h"

// The head of the chain of module records: the module registered last. Null
// only when no module is registered.
extern "C" IC_EXPORT ResourceStringLibrary* GetFirstResourceStringLibrary();

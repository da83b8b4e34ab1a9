// Installs a URL hook for the length of a test scope.
#pragma once

#include "ic/textservices/paths.h"

namespace ic::testing {

template <class TChar>
struct THookScope {
  explicit THookScope(ICUrlHook<TChar>* hook) { SetUrlHook(hook); }
  ~THookScope() { SetUrlHook(static_cast<ICUrlHook<TChar>*>(nullptr)); }
  THookScope(const THookScope&) = delete;
  THookScope& operator=(const THookScope&) = delete;
};

}  // namespace ic::testing

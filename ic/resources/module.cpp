/*
 * Builds a module's record in place and ends it through the module's live pointer.
 */
#include "ic/resources/module.h"

namespace ic::resources {

TModuleRecord::TModuleRecord(const char16_t* name, TGetTextFunction getText,
                             TGetTextFunction getKey, std::int32_t count,
                             ResourceStringLibrary*& live, void (*destroy)())
    : m_Record(name, getText, getKey, count), m_Destroy(destroy) {
  live = &m_Record;
}

TModuleRecord::~TModuleRecord() {
  // A union member is not destroyed automatically, so this callback has to end m_Record.
  m_Destroy();
}

void DestroyModuleRecord(ResourceStringLibrary*& live) {
  ResourceStringLibrary* const record = live;
  if (record == nullptr) return;
  // Cleared before the destructor runs, so a repeated call returns above.
  live = nullptr;
  record->~ResourceStringLibrary();
}

}  // namespace ic::resources

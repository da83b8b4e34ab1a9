#include "ic/resources/module.h"

namespace ic::resources {

TModuleRecord::TModuleRecord(const char16_t* name, TGetTextFunction getText,
                             TGetTextFunction getKey, std::int32_t count, void (*destroy)())
    : m_Record(name, getText, getKey, count), m_Destroy(destroy) {}

TModuleRecord::~TModuleRecord() {
  m_Destroy();
}

}  // namespace ic::resources

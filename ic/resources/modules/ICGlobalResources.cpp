// Resource module ICGlobalResources.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"GlobalResourceNotFound", u"GlobalResourceNotFound"},
    {u"AppExecutionProhibited", u"AppExecutionProhibited"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(ICGlobalResources, kEntries)

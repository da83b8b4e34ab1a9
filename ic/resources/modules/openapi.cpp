// Resource module openapi.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"MissingProperty", u"MissingProperty"},
    {u"TypeMismatch", u"La propiedad '{jpointer}' debe tener el tipo '{type}'."},
    {u"InvalidPropertyValue", u"InvalidPropertyValue"},
    {u"FailedToResolveReference", u"FailedToResolveReference"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(openapi, kEntries)

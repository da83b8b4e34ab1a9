// Module ICGlobalResources: messages about global resources and running applications.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"GlobalResourceNotFound", u"No se encontró el recurso global '{name}'."},
    {u"AppExecutionProhibited", u"No está permitido ejecutar aplicaciones."},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(ICGlobalResources, kEntries)

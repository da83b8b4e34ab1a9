// Module openapi: messages of the checks of OpenAPI descriptions.
#include "ic/resources/module.h"

namespace {

// Reports where a description breaks the rules. Each row takes {jpointer}, the place of the
// property: /info/version with the type string gives "La propiedad '/info/version' debe tener el
// tipo 'string'."
constexpr TResourceEntry kEntries[] = {
    {u"MissingProperty", u"Falta la propiedad obligatoria '{jpointer}'."},
    {u"TypeMismatch", u"La propiedad '{jpointer}' debe tener el tipo '{type}'."},
    {u"InvalidPropertyValue", u"El valor de la propiedad '{jpointer}' no es válido."},
    {u"FailedToResolveReference",
     u"No se puede resolver la referencia '{ref}' de la propiedad '{jpointer}'."},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(openapi, kEntries)

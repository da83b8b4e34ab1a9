// Module metadata: namespace and declaration problems met while reading a schema.
#include "ic/resources/module.h"

namespace {

// Describes faults in a schema's declarations. In missing_elem the two names have different roles:
// {element} is the one that refers, {particle} the one without a declaration. If order refers to
// an undeclared item, order goes into the first and item into the second.
constexpr TResourceEntry kEntries[] = {
    {u"xmlns_attr_without_fixed_value",
     u"El atributo xmlns del elemento {element} está declarado sin un valor fijo."},
    {u"missing_ns_attr_for_prefix",
     u"No se encontró ninguna declaración de espacio de nombres para el prefijo '{prefix}' del "
     u"elemento {element}."},
    {u"missing_elem",
     u"El elemento {element} hace referencia al elemento {particle} para el que no se encontró "
     u"ninguna declaración de elemento."},
    {u"duplicate_attrs",
     u"El atributo {attribute} está declarado más de una vez en el elemento {element}."},
    {u"duplicate_elems", u"El elemento {element} está declarado más de una vez."},
    {u"duplicate_notations", u"La notación {notation} está declarada más de una vez."},
    {u"multiple_bindings_for_prefix",
     u"El prefijo '{prefix}' está enlazado a más de un espacio de nombres."},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(metadata, kEntries)

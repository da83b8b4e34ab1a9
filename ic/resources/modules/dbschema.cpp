// Module dbschema: names of the attributes of database schema objects.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"AttributeObjectName", u"Nombre del objeto"},
    {u"AttributeViewDefinition", u"Definición de la vista"},
    {u"AttributeColumnOrdinal", u"Posición ordinal"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(dbschema, kEntries)

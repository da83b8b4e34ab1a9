// Resource module dbschema.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"AttributeObjectName", u"AttributeObjectName"},
    {u"AttributeViewDefinition", u"AttributeViewDefinition"},
    {u"AttributeColumnOrdinal", u"Posición ordinal"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(dbschema, kEntries)

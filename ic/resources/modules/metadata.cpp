// Resource module metadata.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"xmlns_attr_without_fixed_value", u"xmlns_attr_without_fixed_value"},
    {u"missing_ns_attr_for_prefix", u"missing_ns_attr_for_prefix"},
    {u"missing_elem", u"El elemento {element} hace referencia al elemento {particle} para el que no se encontró ninguna declaración de elemento."},
    {u"duplicate_attrs", u"duplicate_attrs"},
    {u"duplicate_elems", u"duplicate_elems"},
    {u"duplicate_notations", u"duplicate_notations"},
    {u"multiple_bindings_for_prefix", u"multiple_bindings_for_prefix"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(metadata, kEntries)

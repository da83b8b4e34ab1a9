// Resource module diff.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"unknown_error", u"se produjo un error desconocido"},
    {u"Title", u"Title"},
    {u"Different", u"Different"},
    {u"Missing", u"Missing"},
    {u"Conflict", u"Conflict"},
    {u"Incomparable", u"Incomparable"},
    {u"Equal", u"No hay diferencias."},
    {u"Error", u"Error de comparación"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(diff, kEntries)

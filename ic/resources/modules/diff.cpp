// Module diff: results of comparing documents.
#include "ic/resources/module.h"

namespace {

// Labels the outcome of a comparison. The text of unknown_error starts in lower case and has no
// full stop, so it can follow a colon.
constexpr TResourceEntry kEntries[] = {
    {u"unknown_error", u"se produjo un error desconocido"},
    {u"Title", u"Comparación"},
    {u"Different", u"Distinto"},
    {u"Missing", u"Ausente"},
    {u"Conflict", u"Conflicto"},
    {u"Incomparable", u"No comparable"},
    {u"Equal", u"No hay diferencias."},
    {u"Error", u"Error de comparación"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(diff, kEntries)

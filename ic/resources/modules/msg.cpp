// Module msg: severity and part labels of reported messages.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"FatalError", u"ErrorGrave"},
    {u"Error", u"Error"},
    {u"Inconsistency", u"Incoherencia"},
    {u"Warning", u"Advertencia"},
    {u"Info", u"Información"},
    {u"Details", u"Detalles"},
    {u"Reason", u"Motivo"},
    {u"CustomMessage", u"Mensaje personalizado"},
    {u"Hint", u"Sugerencia"},
    {u"Line", u"línea "},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(msg, kEntries)

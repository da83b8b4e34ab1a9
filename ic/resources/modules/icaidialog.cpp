// Module icaidialog: the AI assistant's chat window.
#include "ic/resources/module.h"

namespace {

// Labels the tabs, input bar and sample requests of the chat window. ChatTabNamePrefix ends in a
// space on purpose: with 3 appended it gives "Chat 3", without the space "Chat3".
constexpr TResourceEntry kEntries[] = {
    {u"CloseTab", u"Cerrar pestaña"},
    {u"ChatTabNamePrefix", u"Chat "},
    {u"Responses", u"Respuestas"},
    {u"InputBarSendButtonLabel", u"Enviar"},
    {u"ChooseOneOfTheSamplesPlaceholder", u"Elija una de las solicitudes de ejemplo."},
    {u"SelectCommand", u"Seleccionar comando"},
    {u"SelectSampleRequest", u"Seleccionar solicitud de ejemplo"},
    {u"SampleRequests", u"Solicitudes de ejemplo"},
    {u"YourRequest", u"Su solicitud"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(icaidialog, kEntries)

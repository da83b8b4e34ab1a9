// Module dispatch: messages of the job dispatcher.
#include "ic/resources/module.h"

namespace {

// Supplies the dispatcher's failure and progress texts. For a download, {remote} is the source and
// {local} the target; swapping them would reverse the meaning.
constexpr TResourceEntry kEntries[] = {
    {u"job_canceled", u"El usuario canceló el trabajo."},
    {u"out_of_memory", u"No hay memoria suficiente."},
    {u"parsing_msg_result_failed", u"No se puede analizar el resultado del mensaje."},
    {u"receiving_msg_result_failed", u"No se puede recibir el resultado del mensaje."},
    {u"download_failed", u"No se puede descargar {remote} a {local}."},
    {u"executing_with", u"Ejecutando con {name}..."},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(dispatch, kEntries)

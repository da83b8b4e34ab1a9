// Module openai: messages of the client for AI chat services.
#include "ic/resources/module.h"

namespace {

// Words the errors of an AI chat client, in the order of a request's life: missing settings before
// it is sent, a refusal or failure by the server, and a reply that can't be understood. Streamed
// replies have their own format error. ExecutionConflict reports that another request is still
// running.
constexpr TResourceEntry kEntries[] = {
    {u"AIServerAddressError", u"La dirección del servidor de IA no es válida."},
    {u"APIKeyRequired", u"Se requiere una clave de API."},
    {u"AzureAPIDataRequired",
     u"Se requieren el punto de conexión y la versión de la API de Azure."},
    {u"UnexpectedResponseFormat", u"La respuesta del servidor tiene un formato inesperado."},
    {u"UnexpectedStreamResponseFormat",
     u"La respuesta transmitida por el servidor tiene un formato inesperado."},
    {u"EmptyResponse", u"El servidor devolvió una respuesta vacía."},
    {u"UnexpectedErrorFormat", u"El mensaje de error del servidor tiene un formato inesperado."},
    {u"RequestFailedNoExplanation",
     u"No se puede completar la solicitud y el servidor no dio ninguna explicación."},
    {u"RequestFailedWithExplanation", u"No se puede completar la solicitud: {explanation}"},
    {u"ExecutionConflict", u"No se puede ejecutar la solicitud porque ya hay otra en curso."},
    {u"AIModelRequired", u"Se requiere un modelo de IA."},
    {u"AIDeploymentIdRequired", u"Se requiere el identificador de la implementación de IA."},
    {u"OpenAIErrorMessage", u"Error de OpenAI: {message}"},
    {u"UnexpectedResultStructure", u"El resultado tiene una estructura inesperada."},
    {u"NoTokenCounts", u"La respuesta no indica el número de tokens."},
    {u"InvalidResponseIndex", u"Error al acceder la respuesta en el índice {index}."},
    {u"ErrorReadingProperties", u"No se pueden leer las propiedades del servicio de IA."},
    {u"ErrorSavingProperties", u"No se pueden guardar las propiedades del servicio de IA."},
    {u"ErrorParsingProperties", u"No se pueden analizar las propiedades del servicio de IA."},
    {u"InvalidAIProvider", u"El proveedor de IA no es válido."},
};

}  // namespace

// A failed request has two rows, so that an absent explanation does not leave a sentence ending in
// a bare colon. Reading, parsing and saving the service's properties are also kept apart, since
// each points to a different cause. InvalidResponseIndex takes the number as {index}.
IC_DEFINE_RESOURCE_MODULE(openai, kEntries)

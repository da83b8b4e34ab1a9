// Module core: messages about text encodings, JSON syntax errors and error severities.
#include "ic/resources/module.h"

namespace {

// Pairs each message key with its Spanish text in a table fixed at compile time, which the macro
// below the table joins to the module name. Names in braces, such as {uri} and {encoding}, are
// places for values, so a translation may move them within the sentence but must keep their
// spelling. The rows are grouped by subject, not sorted by key. Neighbouring literals with no
// comma between them form one text, so the space that ends a piece is what keeps two words apart.
constexpr TResourceEntry kEntries[] = {
    {u"no_encoding_specified", u"No se especificó ninguna codificación para el archivo {uri}."},
    {u"bom_encoding_mismatch",
     u"La marca de orden de bytes (BOM) del archivo {uri} no coincide con la codificación "
     u"declarada {encoding}."},
    {u"unsupported_input_encoding",
     u"La codificación {encoding} del archivo {uri} no es compatible."},
    {u"unsupported_encoding_from_to_input",
     u"No se admite la conversión desde la codificación {encoding} para leer el archivo {uri}."},
    {u"unsupported_encoding_from_to_output",
     u"No se admite la conversión a la codificación {encoding} para escribir el archivo {uri}."},
    {u"decoding_error",
     u"No se puede descodificar el contenido del archivo {uri} con la codificación {encoding}."},
    {u"encoding_error",
     u"No se puede codificar el contenido del archivo {uri} con la codificación {encoding}."},
    {u"output_encoding_bom_mismatch",
     u"La marca de orden de bytes (BOM) solicitada no es compatible con la codificación de salida "
     u"{encoding}."},
    {u"JSON_SyntaxError_CharUnexpected", u"Se encontró el carácter inesperado '{char}'."},
    {u"JSON_SyntaxError_NumberUnexpected", u"Se encontró un número inesperado."},
    {u"JSON_SyntaxError_StringUnexpected", u"Se encontró una cadena inesperada."},
    {u"JSON_SyntaxError_KeywordUnexpected", u"Se encontró una palabra clave inesperada."},
    {u"JSON_SyntaxError_NumberMalformed", u"El número no tiene un formato JSON válido."},
    {u"JSON_SyntaxError_NumberTooLong", u"El número es demasiado largo."},
    {u"JSON_SyntaxError_CharMissing", u"Falta el carácter '{char}'."},
    {u"JSON_SyntaxError_Reason", u"Error de sintaxis en la entrada JSON: {reason}"},
    {u"JSON_SyntaxError_ExtraContent", u"Hay contenido adicional después del valor JSON."},
    {u"JSON_SyntaxError_MalformedNumber", u"El número '{number}' no tiene un formato JSON válido."},
    {u"JSON_SyntaxError_UnexpectedKeyword",
     u"La palabra clave '{keyword}' no es válida; se esperaba true, false o null."},
    {u"JSON_SyntaxError_Other", u"Se produjo un error de sintaxis en la entrada JSON."},
    {u"JSON_SyntaxError_DuplicateProperty",
     u"La propiedad '{property}' aparece más de una vez en el objeto."},
    {u"JSON_number", u"número"},
    {u"JSON_string", u"cadena"},
    {u"JSON_parsing_error", u"No se pueden analizar los datos JSON."},
    {u"ErrorHandler_ErrorLimitReached",
     u"Se alcanzó el número máximo de errores. No se notificarán más errores."},
    {u"ErrorHandler_LimitExceeded", u"Se superó el límite de errores. Se detuvo el procesamiento."},
    {u"ErrorSeverity_fatal", u"Error grave"},
    {u"ErrorSeverity_error", u"Error"},
    {u"ErrorSeverity_inconsistency", u"Incoherencia"},
    {u"ErrorSeverity_warning", u"Advertencia"},
    {u"ErrorSeverity_info", u"Información"},
    {u"ErrorSeverity_unknown", u"Desconocido"},
    {u"Print", u"Imprimir"},
};

}  // namespace

// Some keys differ only in word order and are not interchangeable:
// JSON_SyntaxError_NumberMalformed takes no value, while JSON_SyntaxError_MalformedNumber quotes
// {number}; KeywordUnexpected and UnexpectedKeyword differ in the same way over {keyword}.
// JSON_SyntaxError_Reason ends in {reason} without a full stop, so a reason that is a whole
// sentence brings its own. JSON_number and JSON_string are lower-case nouns, fit for use inside a
// sentence. The words true, false and null stay in English because they are JSON literals.
IC_DEFINE_RESOURCE_MODULE(core, kEntries)

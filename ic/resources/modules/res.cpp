// Module res: messages of the resource compiler.
#include "ic/resources/module.h"

namespace {

// Reports what is wrong with resource definitions: files that can't be read or written, missing
// XML attributes, badly formed strings, and references to unknown libraries, resources or
// parameters. Together the texts spell out the rules for a string: it is not empty, and its braces
// are paired and not nested.
constexpr TResourceEntry kEntries[] = {
    {u"FailedWritingToFile", u"No se puede escribir en el archivo {name}."},
    {u"FailedOpeningFile", u"No se puede abrir el archivo {name}."},
    {u"InvalidResourceString", u"La cadena de recursos {name} no es válida."},
    {u"NoResourcesElement", u"Falta el elemento <resources> en el archivo {file}."},
    {u"NoResourcesNameAttribute", u"Falta el atributo name en el elemento <resources>."},
    {u"NoNameAttribute", u"Falta el atributo name en el elemento {element}."},
    {u"NewlineInResourceString", u"La cadena de recursos {name} contiene un salto de línea."},
    {u"NoClosingBracket", u"Falta la llave de cierre en la cadena de recursos {name}."},
    {u"NoOpeningBracket", u"Falta la llave de apertura en la cadena de recursos {name}."},
    {u"NestedOpeningBracket",
     u"La cadena de recursos {name} contiene una llave de apertura anidada."},
    {u"UnknownLibraryInFile",
     u"El archivo {file} hace referencia a la biblioteca desconocida {library}."},
    {u"UnknownResourceInFile",
     u"El archivo {file} hace referencia al recurso desconocido {resource}."},
    {u"MissingParameterInFormatString",
     u"Falta el parámetro {parameter} en la cadena de formato {name}."},
    {u"UnknownParameterInFormatString",
     u"La cadena de formato {name} contiene el parámetro desconocido {parameter}."},
    {u"MissingStringsInLibrary", u"Cadenas que faltan en la biblioteca {library}: {count}"},
    {u"EmptyResourceString", u"La cadena de recursos {name} está vacía."},
    {u"ModuleRedefinition", u"El módulo {module} ya está definido."},
    {u"StringRedefinition", u"La cadena {name} ya está definida en el módulo {module}."},
    {u"InvalidResourceName", u"El nombre de recurso '{name}' no es válido."},
    {u"IncludeMissingFileAttribute", u"Falta el atributo file en el elemento include."},
    {u"UnknownMetaAttribute", u"El atributo meta {attribute} es desconocido."},
    {u"UnsupportedLanguageForDump", u"El idioma {language} no es compatible con el volcado."},
    {u"CannotLoadResourceDll", u"No se puede cargar la biblioteca de recursos {path}."},
};

}  // namespace

// The Bracket keys are about curly braces: "Hola {name" lacks the closing one, "Hola name}" the
// opening one, and "{a{b}}" nests them. StringRedefinition names both the string and its module,
// because a name has to be unique only within a module; Error, for instance, is a key in both diff
// and msg.
IC_DEFINE_RESOURCE_MODULE(res, kEntries)

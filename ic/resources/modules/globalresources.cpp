// Module globalresources: aliases, configurations and the resolving of global resources.
#include "ic/resources/module.h"

namespace {

// Serves the lookup of global resources, where an alias stands for a file, a folder or the result
// of running an application. The SUBSTITUTION rows tell why an alias could not be turned into a
// usable path, and the FILEEXECUTION rows reject an alias that would make an execution depend on
// its own result. Others ask before a deletion, a reload or a repeated write. In the texts {alias}
// and {configuration} stand in quotes, while {file} and {path} do not.
constexpr TResourceEntry kEntries[] = {
    {u"ALIASTEMPLATE", u"Alias"},
    {u"BL_ERRORMSG", u"Error de Brindlet: {error}"},
    {u"FILEEXECUTION_OUTPUTISAPPEXECALIAS",
     u"La salida de la ejecución no puede ser el alias '{alias}', porque este también es el "
     u"resultado de la ejecución de una aplicación."},
    {u"FILEEXECUTION_INPUTISRECURSIVE",
     u"La entrada de la ejecución hace referencia de forma recursiva al alias '{alias}'."},
    {u"BL_COMERROR", u"Error de comunicación con Brindlet: {error}"},
    {u"QM_COMERROR", u"Error de comunicación con QuillMarsh: {error}"},
    {u"SUBSTITUTION_ALIASNOTFOUND", u"No se encontró el alias de recurso global '{alias}'."},
    {u"SUBSTITUTION_PATHCONTAINSNOALIAS",
     u"La ruta {path} no contiene ningún alias de recurso global."},
    {u"SUBSTITUTION_RESOURCEREFERSTEMPFILE",
     u"El recurso global '{alias}' hace referencia a un archivo temporal."},
    {u"SUBSTITUTION_RESOURCEREFERSAPPEXECRESULT",
     u"El recurso global '{alias}' hace referencia al resultado de la ejecución de una "
     u"aplicación."},
    {u"SUBSTITUTION_RESOURCEREFERSEMPTYFILENAME",
     u"El recurso global '{alias}' hace referencia a un nombre de archivo vacío."},
    {u"SUBSTITUTION_FOLDERALIASWITHNOFOLLOWINGPATHSPECIFIED",
     u"El alias de carpeta '{alias}' no va seguido de ninguna ruta."},
    {u"CONFIGURATIONWRITEFAILED_RETRY",
     u"No se puede escribir el archivo de recursos globales {file}. ¿Desea volver a intentarlo?"},
    {u"PATHCOULDNOTBERESOLVED", u"No se puede resolver la ruta {path}."},
    {u"CONFIGURATIONFILEHASWRONGVERSION",
     u"La versión del archivo de recursos globales {file} no es compatible."},
    {u"DELETECONFIGYESNO", u"¿Desea eliminar la configuración '{configuration}'?"},
    {u"DELETERESOURCE_YESNO", u"¿Desea eliminar el recurso global '{alias}'?"},
    {u"QM_ERRORMSG", u"Error de QuillMarsh: {error}"},
    {u"GLOBALRESOURCESFILECHANGED_RELOAD",
     u"El archivo de recursos globales {file} se modificó fuera del programa. ¿Desea volver a "
     u"cargarlo?"},
    {u"COULDNOTOPEN_QMNOTINSTALLED",
     u"No se puede abrir {file} porque QuillMarsh no está instalado."},
    {u"COULDNOTOPEN_BLNOTINSTALLED",
     u"No se puede abrir {file} porque Brindlet no está instalado."},
    {u"TOOLTIPBRINDLETEXECUTION", u"Usar como recurso el resultado de la ejecución de Brindlet"},
    {u"TOOLTIPQUILLMARSHEXECUTION",
     u"Usar como recurso el resultado de la ejecución de QuillMarsh"},
    {u"WARNING_NOCONFIG_DEFAULTUSED",
     u"El recurso global '{alias}' no define la configuración activa; se usa la configuración "
     u"predeterminada."},
    {u"TOOLTIP_DB_INFO_FIXED",
     u"La información de conexión con la base de datos se guarda en el recurso global."},
    {u"TOOLTIP_DB_INFO_NOT_FIXED",
     u"La información de conexión con la base de datos no se guarda en el recurso global; se "
     u"solicitará cuando se use."},
    {u"CANNOTSAVEFILETODATABASE", u"No se puede guardar el archivo en una base de datos."},
    {u"CANNOTSAVEFILETOGENERATEDFILE",
     u"No se puede guardar el archivo en un archivo generado por la ejecución de una aplicación."},
    {u"MSGLINE_FOR_IO", u"El recurso global '{alias}' se usa para {file}."},
    {u"MAINMSG", u"Se produjeron errores al resolver los recursos globales."},
    {u"APPEXECUTIONNOTALLOWED", u"No se permite la ejecución de aplicaciones en este contexto."},
    {u"error_loading_global_resources_failed",
     u"Error al cargar los recursos globales desde {file}: {error}"},
};

}  // namespace

// Rows with the prefixes BL and QM come in pairs, one for each external application: ERRORMSG
// passes on an error of the application, COMERROR one of the communication with it. The texts that
// end in a question expect a decision, so the code that shows them has to offer a choice and not
// just a confirmation. Long texts rely on the space at the end of a piece: in
// SUBSTITUTION_RESOURCEREFERSAPPEXECRESULT, "de una " followed by "aplicación." would read
// "unaaplicación." without it.
IC_DEFINE_RESOURCE_MODULE(globalresources, kEntries)

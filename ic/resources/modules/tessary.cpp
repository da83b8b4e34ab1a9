// Module tessary: comparing folders and finding duplicate files.
#include "ic/resources/module.h"

namespace {

// Pairs of message key and Spanish text. The caller picks the key by number, as nothing here
// chooses a plural: 0 files goes with StatusNoDuplicateFiles, 1 with StatusOneDuplicateFile, and 5
// with StatusMoreDuplicateFiles, whose {count} then gives "5 archivos tienen duplicados". Names in
// braces are part of the contract with the caller and must survive a rewording.
constexpr TResourceEntry kEntries[] = {
    {u"StatusNotComparedNoFile", u"No se comparó: el archivo no existe"},
    {u"StatusNotComparedNoDir", u"No se comparó: el directorio no existe"},
    {u"StatusNotSearchedNoDir", u"No se buscó: el directorio no existe"},
    {u"StatusNotSearchedDir", u"No se buscó en el directorio"},
    {u"StatusLoadDirCanceled", u"Se canceló la carga del directorio"},
    {u"StatusSearchDupCanceled", u"Se canceló la búsqueda de duplicados"},
    {u"StatusSearchDupFinished", u"Terminó la búsqueda de duplicados"},
    {u"StatusNoDuplicateFiles", u"Ningún archivo tiene duplicados"},
    {u"StatusOneDuplicateFile", u"Un archivo tiene duplicados"},
    {u"StatusMoreDuplicateFiles", u"{count} archivos tienen duplicados"},
    {u"MsgNoDuplicateFiles", u"No se encontraron archivos duplicados."},
    {u"ProgressSearchingDuplicates", u"Buscando archivos duplicados..."},
    {u"PathsOfDuplicates", u"Rutas de los duplicados"},
    {u"ErrorDeletingDuplicate", u"Error al eliminar el duplicado {path}: {error}"},
    {u"DlgTitleError", u"Error"},
    {u"DlgTitleFiles", u"Archivos"},
    {u"FileOpDelete", u"Eliminar"},
};

}  // namespace

// The unnamed namespace keeps kEntries local to this file, so other modules can reuse the name.
IC_DEFINE_RESOURCE_MODULE(tessary, kEntries)

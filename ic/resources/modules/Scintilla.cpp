// Module Scintilla: the text editor's filters for parts of XML documents.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"FilterElementNames", u"Nombres de elemento"},
    {u"FilterElementContents", u"Contenido de elemento"},
    {u"FilterAttributeNames", u"Nombres de atributo"},
    {u"FilterAttributeContents", u"Contenido de atributo"},
    {u"FilterComments", u"Comentarios"},
    {u"FilterCData", u"Secciones CDATA"},
    {u"FilterPI", u"Instrucciones de procesamiento"},
    {u"FilterRest", u"Resto"},
    {u"FilterToggleAll", u"Activar o desactivar todo"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(Scintilla, kEntries)

// Resource module Scintilla.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"FilterElementNames", u"Nombres de elemento"},
    {u"FilterElementContents", u"FilterElementContents"},
    {u"FilterAttributeNames", u"FilterAttributeNames"},
    {u"FilterAttributeContents", u"FilterAttributeContents"},
    {u"FilterComments", u"FilterComments"},
    {u"FilterCData", u"FilterCData"},
    {u"FilterPI", u"FilterPI"},
    {u"FilterRest", u"FilterRest"},
    {u"FilterToggleAll", u"FilterToggleAll"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(Scintilla, kEntries)

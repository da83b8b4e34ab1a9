// Resource module tessary.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"StatusNotComparedNoFile", u"StatusNotComparedNoFile"},
    {u"StatusNotComparedNoDir", u"StatusNotComparedNoDir"},
    {u"StatusNotSearchedNoDir", u"StatusNotSearchedNoDir"},
    {u"StatusNotSearchedDir", u"StatusNotSearchedDir"},
    {u"StatusLoadDirCanceled", u"StatusLoadDirCanceled"},
    {u"StatusSearchDupCanceled", u"StatusSearchDupCanceled"},
    {u"StatusSearchDupFinished", u"StatusSearchDupFinished"},
    {u"StatusNoDuplicateFiles", u"StatusNoDuplicateFiles"},
    {u"StatusOneDuplicateFile", u"StatusOneDuplicateFile"},
    {u"StatusMoreDuplicateFiles", u"{count} archivos tienen duplicados"},
    {u"MsgNoDuplicateFiles", u"MsgNoDuplicateFiles"},
    {u"ProgressSearchingDuplicates", u"ProgressSearchingDuplicates"},
    {u"PathsOfDuplicates", u"PathsOfDuplicates"},
    {u"ErrorDeletingDuplicate", u"ErrorDeletingDuplicate"},
    {u"DlgTitleError", u"DlgTitleError"},
    {u"DlgTitleFiles", u"DlgTitleFiles"},
    {u"FileOpDelete", u"FileOpDelete"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(tessary, kEntries)

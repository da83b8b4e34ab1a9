// Resource module SQL.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"InternalError", u"Error interno: {text}"},
    {u"StatementKind_Comment", u"StatementKind_Comment"},
    {u"StatementKind_Select", u"SELECT"},
    {u"StatementKind_Insert", u"StatementKind_Insert"},
    {u"StatementKind_Update", u"StatementKind_Update"},
    {u"StatementKind_Delete", u"StatementKind_Delete"},
    {u"StatementKind_With", u"StatementKind_With"},
    {u"StatementKind_Go", u"StatementKind_Go"},
    {u"StatementKind_CreateTable", u"StatementKind_CreateTable"},
    {u"StatementKind_AlterTable", u"StatementKind_AlterTable"},
    {u"StatementKind_CreateFunction", u"StatementKind_CreateFunction"},
    {u"StatementKind_AlterFunction", u"StatementKind_AlterFunction"},
    {u"StatementKind_CreateProcedure", u"StatementKind_CreateProcedure"},
    {u"StatementKind_AlterProcedure", u"StatementKind_AlterProcedure"},
    {u"StatementKind_CreateTrigger", u"StatementKind_CreateTrigger"},
    {u"StatementKind_AlterTrigger", u"StatementKind_AlterTrigger"},
    {u"StatementKind_CreateView", u"StatementKind_CreateView"},
    {u"StatementKind_AlterView", u"StatementKind_AlterView"},
    {u"CaseModificationKind_CapitalizeFirstLetter", u"CaseModificationKind_CapitalizeFirstLetter"},
    {u"CaseModificationKind_UpperCase", u"CaseModificationKind_UpperCase"},
    {u"CaseModificationKind_LowerCase", u"CaseModificationKind_LowerCase"},
    {u"CaseModificationKind_DontChange", u"CaseModificationKind_DontChange"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(SQL, kEntries)

// Module SQL: kinds of SQL statements and the case modifications of the SQL editor.
#include "ic/resources/module.h"

namespace {

// A pair's position is its index: InternalError is 0, StatementKind_Select 2,
// CaseModificationKind_DontChange 21. Inserting a pair shifts the index of every pair after it,
// for key and text alike.
constexpr TResourceEntry kEntries[] = {
    {u"InternalError", u"Error interno: {text}"},
    {u"StatementKind_Comment", u"Comentario"},
    {u"StatementKind_Select", u"SELECT"},
    {u"StatementKind_Insert", u"INSERT"},
    {u"StatementKind_Update", u"UPDATE"},
    {u"StatementKind_Delete", u"DELETE"},
    {u"StatementKind_With", u"WITH"},
    {u"StatementKind_Go", u"GO"},
    {u"StatementKind_CreateTable", u"CREATE TABLE"},
    {u"StatementKind_AlterTable", u"ALTER TABLE"},
    {u"StatementKind_CreateFunction", u"CREATE FUNCTION"},
    {u"StatementKind_AlterFunction", u"ALTER FUNCTION"},
    {u"StatementKind_CreateProcedure", u"CREATE PROCEDURE"},
    {u"StatementKind_AlterProcedure", u"ALTER PROCEDURE"},
    {u"StatementKind_CreateTrigger", u"CREATE TRIGGER"},
    {u"StatementKind_AlterTrigger", u"ALTER TRIGGER"},
    {u"StatementKind_CreateView", u"CREATE VIEW"},
    {u"StatementKind_AlterView", u"ALTER VIEW"},
    {u"CaseModificationKind_CapitalizeFirstLetter", u"Primera letra en mayúscula"},
    {u"CaseModificationKind_UpperCase", u"Mayúsculas"},
    {u"CaseModificationKind_LowerCase", u"Minúsculas"},
    {u"CaseModificationKind_DontChange", u"No cambiar"},
};

}  // namespace

// The 22 pairs give key and text arrays of 23 slots each, and the record gets the count 23 - 1 =
// 22. GetText with index 21 returns "No cambiar"; 22 or more lands on the null slot.
IC_DEFINE_RESOURCE_MODULE(SQL, kEntries)

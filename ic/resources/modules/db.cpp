// Resource module db.
#include "ic/resources/module.h"

namespace {

// Holds the texts for database access: timeouts above a limit, driver and library problems, failed
// conversions, the kinds of connection and the wording that describes a connection. The start of a
// key names the interface or database system it belongs to, so the same condition has separate
// rows for ODBC, JDBC and ADO. Code reaches a text through its key, which makes the left column a
// contract with the callers: the right column can be reworded freely, but a changed key has to be
// changed wherever it is used.
constexpr TResourceEntry kEntries[] = {
    {u"ODBCLoginTimeoutExceedsMaximum", u"ODBCLoginTimeoutExceedsMaximum"},
    {u"JDBCLoginTimeoutExceedsMaximum", u"JDBCLoginTimeoutExceedsMaximum"},
    {u"ODBCQueryTimeoutExceedsMaximum", u"ODBCQueryTimeoutExceedsMaximum"},
    {u"JDBCQueryTimeoutExceedsMaximum", u"JDBCQueryTimeoutExceedsMaximum"},
    {u"JDBCSetQueryTimeoutNotImplemented", u"JDBCSetQueryTimeoutNotImplemented"},
    {u"ADOFailedToInitializeCOM", u"ADOFailedToInitializeCOM"},
    {u"ADOLoginTimeoutExceedsMaximum", u"ADOLoginTimeoutExceedsMaximum"},
    {u"ADOQueryTimeoutExceedsMaximum", u"ADOQueryTimeoutExceedsMaximum"},
    {u"ADOCOMError", u"ADOCOMError"},
    {u"ADOCOMErrorNoDescriptionAvailable", u"ADOCOMErrorNoDescriptionAvailable"},
    {u"ADOUnknownErrorVariantConversion", u"ADOUnknownErrorVariantConversion"},
    {u"ODBCDetermineOutOfOrderColumnAccess", u"ODBCDetermineOutOfOrderColumnAccess"},
    {u"MSSQLADOBulkValueTooLong", u"MSSQLADOBulkValueTooLong"},
    {u"MySQLODBCCanBatchDriverTooOld", u"MySQLODBCCanBatchDriverTooOld"},
    {u"MySQLNativeUnknownInternalError", u"MySQLNativeUnknownInternalError"},
    {u"OracleNETNoBulkDriverTooOld", u"OracleNETNoBulkDriverTooOld"},
    {u"UnknownErrorSettingCurrentCatalog", u"UnknownErrorSettingCurrentCatalog"},
    {u"UnknownErrorGettingCurrentCatalog", u"UnknownErrorGettingCurrentCatalog"},
    {u"SQLiteDatabaseNewerThanLinkedLibrary", u"SQLiteDatabaseNewerThanLinkedLibrary"},
    {u"SQLiteInvalidDatabaseFile", u"SQLiteInvalidDatabaseFile"},
    {u"CanBatchKnownInvalidType", u"CanBatchKnownInvalidType"},
    {u"VariantConversionError", u"VariantConversionError"},
    {u"ContextTypeODBC", u"ContextTypeODBC"},
    {u"ContextTypeJDBC", u"ContextTypeJDBC"},
    {u"ContextTypeADOOLEDB", u"ContextTypeADOOLEDB"},
    {u"ContextTypeADONET", u"ContextTypeADONET"},
    {u"ContextTypeSQLite", u"ContextTypeSQLite"},
    {u"ContextTypePostgreSQL", u"ContextTypePostgreSQL"},
    {u"ContextTypeMySQL", u"ContextTypeMySQL"},
    {u"ContextTypeMockDB", u"ContextTypeMockDB"},
    {u"ContextTypeMongoDB", u"ContextTypeMongoDB"},
    {u"ContextTypeDynamoDB", u"ContextTypeDynamoDB"},
    {u"ContextTypeCouchDB", u"ContextTypeCouchDB"},
    {u"ContextTypeCosmosDB", u"ContextTypeCosmosDB"},
    {u"ConnectionStringSQLiteNative", u"conexión native SQLite a la BD {database}"},
    {u"ConnectionStringMySQLNative", u"ConnectionStringMySQLNative"},
    {u"ConnectionStringPostgreSQLNative", u"ConnectionStringPostgreSQLNative"},
    {u"ConnectionStringCouchDBNative", u"ConnectionStringCouchDBNative"},
    {u"ConnectionStringMongoDBNative", u"ConnectionStringMongoDBNative"},
    {u"ConnectionStringCosmosDBNative", u"ConnectionStringCosmosDBNative"},
    {u"CosmosDBCertificateVerificationDisabled", u"CosmosDBCertificateVerificationDisabled"},
    {u"CouchDBInsertError", u"CouchDBInsertError"},
    {u"CouchDBDeleteError", u"CouchDBDeleteError"},
    {u"ValidationValueExceedsMaximumSize", u"ValidationValueExceedsMaximumSize"},
    {u"ValidationValueOutOfRange", u"ValidationValueOutOfRange"},
    {u"CantLoadJVMLibraryDetailed", u"No se puede cargar la biblioteca JVM: {brief}"},
};

}  // namespace

// Two rows take a value. ConnectionStringSQLiteNative puts {database} at the end, so a database
// called stock.db gives "conexión native SQLite a la BD stock.db"; it starts in lower case and has
// no full stop, which lets it stand inside a longer message. CantLoadJVMLibraryDetailed takes
// {brief}. The javaexecutor module has a row with the same key and the same text, so a change of
// wording or of the placeholder belongs in both. Equal keys do not clash in C++, because each
// table sits in its own file's unnamed namespace.
IC_DEFINE_RESOURCE_MODULE(db, kEntries)

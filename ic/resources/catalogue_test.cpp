// The whole catalogue: the chain's order and counts, and the conventions every
// key and text follows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ic/resources/export.h"
#include "ic/resources/registry.h"

namespace {

// What one module must show when the chain is walked. FirstKey is null for a module without
// entries, as for metadatatools, and the checks on keys depend on that.
struct TCatalogueRow {
  const char16_t* Name;
  std::int32_t Count;
  const char16_t* FirstKey;
};

// Catalogue order: module 1 registers first and ends the chain.
constexpr TCatalogueRow kCatalogue[] = {{u"res", 23, u"FailedWritingToFile"},
                                        {u"icapplication", 73, u"PasswordDialogTitle"},
                                        {u"icdb", 702, u"ImportKind"},
                                        {u"dispatch", 6, u"job_canceled"},
                                        {u"xengines", 1399, u"item_type_item"},
                                        {u"SQL", 22, u"InternalError"},
                                        {u"ICGlobalResources", 2, u"GlobalResourceNotFound"},
                                        {u"xsdt", 15, u"PrefixDoesNotMatch"},
                                        {u"openai", 20, u"AIServerAddressError"},
                                        {u"db", 46, u"ODBCLoginTimeoutExceedsMaximum"},
                                        {u"dbschema", 3, u"AttributeObjectName"},
                                        {u"icgui", 46, u"ResetPageButton"},
                                        {u"jsonschema", 152, u"SyntaxError"},
                                        {u"openapi", 4, u"MissingProperty"},
                                        {u"metadata", 7, u"xmlns_attr_without_fixed_value"},
                                        {u"msg", 10, u"FatalError"},
                                        {u"chart", 173, u"XMLDESCRIPTION_GENERAL"},
                                        {u"icaidialog", 9, u"CloseTab"},
                                        {u"gui", 16, u"GuiColorAqua"},
                                        {u"cryptography", 37, u"OpenSSLDescription"},
                                        {u"osio_curl", 2, u"UnsupportedProxyProtocol"},
                                        {u"tessary", 17, u"StatusNotComparedNoFile"},
                                        {u"regex", 22, u"unresolved_backreference"},
                                        {u"globalresources", 32, u"ALIASTEMPLATE"},
                                        {u"os", 69, u"ioerror"},
                                        {u"dotnetexecutor", 22, u"cannot_load_ms_core_dll"},
                                        {u"diff", 8, u"unknown_error"},
                                        {u"pkg", 83, u"verbose_start_loading_pkg_catalog"},
                                        {u"metadatatools", 0, nullptr},
                                        {u"xsd", 485, u"Annotation_Element"},
                                        {u"xmlapitemplates", 44, u"xmlns_attr_without_fixed_value"},
                                        {u"core", 33, u"no_encoding_specified"},
                                        {u"javaexecutor", 16, u"NoJavaInstallationFound"},
                                        {u"xml", 182, u"nsc_qname_element"},
                                        {u"Scintilla", 9, u"FilterElementNames"}};

// Makes text printable in test messages. Each unit from 0x80 up becomes one '?', so "línea" prints
// as "l?nea". Different texts can come out alike, so the result serves messages and is not
// compared.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Checks that walking Next visits the modules in reverse of kCatalogue, and that the lookup by
// name, the counts and the bounds of each record agree with its row.
TEST(Catalogue, ChainRunsFromTheLastModuleToTheFirst) {
  std::vector<const ResourceStringLibrary*> chain;
  // The records are collected first, so that the length of the chain is known before rows and
  // records are paired.
  for (auto* record = GetFirstResourceStringLibrary(); record != nullptr; record = record->Next) {
    chain.push_back(record);
  }
  constexpr std::size_t kModules = std::size(kCatalogue);
  // An assertion that stops the test, because the loop below indexes `chain` by the number of rows
  // and would read past the end of a shorter one.
  ASSERT_EQ(chain.size(), kModules);
  std::int64_t entries = 0;
  for (std::size_t i = 0; i < kModules; ++i) {
    // Rows are read from the back. With 35 modules, i = 0 pairs the head of the chain with row 34
    // (Scintilla), and i = 34 pairs its end with row 0 (res).
    const TCatalogueRow& row = kCatalogue[kModules - 1 - i];
    const ResourceStringLibrary* record = chain[i];
    SCOPED_TRACE(Narrow(row.Name));
    EXPECT_EQ(std::u16string_view(record->Name), row.Name);
    EXPECT_EQ(record->Count, row.Count);
    // Compares addresses: the lookup must give the very record in the chain, not another one with
    // an equal name.
    EXPECT_EQ(ResourceStringRegistry::Find(row.Name), record);
    const auto count = static_cast<std::uint32_t>(row.Count);
    // An empty module has no first key, and a string view cannot be built from a null pointer.
    if (row.FirstKey != nullptr) {
      EXPECT_EQ(std::u16string_view(record->GetKey(record, 0)), row.FirstKey);
    }
    // The count itself is the first index out of range. Both accessors must answer it with null
    // rather than read beyond their entries.
    EXPECT_EQ(record->GetKey(record, count), nullptr);
    EXPECT_EQ(record->GetText(record, count), nullptr);
    // `count` is unsigned, so for an empty module count - 1 would wrap to 0xFFFFFFFF instead of
    // naming a last entry.
    if (count > 0) {
      EXPECT_NE(record->GetKey(record, count - 1), nullptr);
      EXPECT_NE(record->GetText(record, count - 1), nullptr);
    }
    entries += row.Count;
  }
  // The sum is taken from the table's rows, so it guards the table as well: a module whose size
  // changes needs both its row and this total updated.
  EXPECT_EQ(entries, 3789);
}

// What is wrong with a text by the catalogue's conventions, or "" when nothing.
std::string TextFault(std::u16string_view text) {
  // Lengths are in UTF-16 units, and both limits are inclusive: 2 and 404 pass, 1 and 405 do not.
  if (text.size() < 2) return "shorter than 2 units";
  if (text.size() > 404) return "longer than 404 units";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // This test comes before the brace checks so that "\{" and "\}" never reach them. Both units
    // are skipped, one here and one by the loop. A backslash before anything else is an ordinary
    // character.
    if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'{' || text[i + 1] == u'}')) {
      ++i;  // an escaped brace belongs to the text
      continue;
    }
    // The end of the text is tested first, which keeps text[i + 1] in range. A line feed on its
    // own is accepted; only a lone carriage return is a fault.
    if (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) return "CR without LF";
    // The closing brace of a well-formed placeholder is jumped over below, so one met here has no
    // opening brace.
    if (c == u'}') return "unescaped '}'";
    if (c != u'{') continue;
    // The search takes the first closing brace, whatever stands between. In "{a{b}" the name
    // becomes "a{b", which the character check then refuses, so placeholders cannot nest.
    const std::size_t close = text.find(u'}', i + 1);
    if (close == std::u16string_view::npos) return "unclosed '{'";
    const std::u16string_view name = text.substr(i + 1, close - i - 1);
    if (name.empty()) return "empty placeholder";
    for (char16_t n : name) {
      // Dots and hyphens are allowed, as in {item.type} and {conflict-value}. Spaces are not, so
      // {a b} is refused.
      const bool ok = (n >= u'a' && n <= u'z') || (n >= u'A' && n <= u'Z') ||
                      (n >= u'0' && n <= u'9') || n == u'_' || n == u'.' || n == u'-';
      if (!ok) return "bad placeholder name";
    }
    // Moves to the closing brace, and the loop then steps past it. Without this the brace would be
    // reported as unescaped.
    i = close;
  }
  return "";
}

// Returns the fault, or an empty string when there is none, as TextFault does. Keys are held to a
// narrower set than placeholder names: no dot and no hyphen.
std::string KeyFault(std::u16string_view key) {
  if (key.size() < 2 || key.size() > 64) return "key length outside 2..64";
  for (char16_t c : key) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'0' && c <= u'9') || c == u'_';
    if (!ok) return "key character outside A-Z a-z 0-9 _";
  }
  return "";
}

// Tries the two checkers on known samples first, since a checker that accepted everything would
// let the test of the whole catalogue pass without proving anything.
TEST(Catalogue, TextCheckRejectsMalformedTexts) {
  struct TCase {
    std::u16string_view Text;
    bool Good;
  };
  // Kept in a variable: a view of a temporary string would dangle.
  const std::u16string tooLong(405, u'a');
  // The good samples mark what must stay allowed: escaped braces with spaces inside, bare line
  // feeds, and white space at either end. The bad ones each break one rule; `tooLong` has 405
  // units, one over the limit.
  const TCase cases[] = {
      {u"No se puede abrir el archivo {name}.", true},
      {u"{item.type} y {R.term}", true},
      {u"{conflict-value}", true},
      {u"El {R} \\{target namespace\\} no", true},
      {u"Dos\r\nlíneas\ny más", true},
      {u"\n\ten ", true},
      {u"x", false},
      {u"", false},
      {tooLong, false},
      {u"abre {name", false},
      {u"cierra name}", false},
      {u"vacío {}", false},
      {u"nombre {a b}", false},
      {u"retorno\rsolo", false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TextFault(c.Text).empty(), c.Good) << Narrow(c.Text) << ": " << TextFault(c.Text);
  }
  // The hyphen fails the character rule and the single letter fails the minimum length of 2.
  EXPECT_FALSE(KeyFault(u"Bad-Key").empty());
  EXPECT_FALSE(KeyFault(u"K").empty());
  EXPECT_TRUE(KeyFault(u"XTDE0030_expected_number").empty());
}

TEST(Catalogue, EveryKeyAndTextFollowsTheConventions) {
  for (auto* record = GetFirstResourceStringLibrary(); record != nullptr; record = record->Next) {
    // A fresh set for each module: a key must be unique within its module but may occur in
    // several, as Print does in jsonschema and core.
    std::set<std::u16string_view> keys;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(record->Count); ++i) {
      const char16_t* key = record->GetKey(record, i);
      const char16_t* text = record->GetText(record, i);
      // These two stop the test at a null, because the lines below build strings and views from
      // both pointers.
      ASSERT_NE(key, nullptr);
      ASSERT_NE(text, nullptr);
      SCOPED_TRACE(Narrow(record->Name) + "." + Narrow(key));
      EXPECT_EQ(KeyFault(key), "");
      // insert reports false when the key is already in the set, which is how a repeat within the
      // module shows up.
      EXPECT_TRUE(keys.insert(key).second) << "repeated key";
      EXPECT_EQ(TextFault(text), "");
    }
  }
}

// Every entry has its Spanish text. A text may equal its key only where the key
// is something users type as it is: the ODBC, OLE DB and driver keywords and
// the option and state values of icdb (all upper-case ones, and the mixed-case
// ones listed here), a few words that Spanish spells the same, and msg's
// "Error". Such a text is the key exactly as it is spelt, a misspelt key
// ("MaxCanRows", "EMERGENCEY") included, so that 252 texts equal their keys.
// Provider property names such as "Mars_Connection" are labels and translated.
TEST(Catalogue, NoEntryKeepsItsKeyUnlessTheKeyIsAKeyword) {
  // Only mixed-case keys need listing, because the all-upper-case ones are recognised by
  // `upperCase`. The comparison is by exact spelling, and the set is consulted for icdb alone.
  const std::set<std::u16string_view> keywords = {
      u"PLSQLRSet", u"Server", u"User", u"FileDsn", u"Dsn", u"Driver", u"Trusted_Connection",
      u"App", u"Database", u"Regional", u"Languages", u"Wsid", u"Uid", u"Pwd", u"Port", u"Option",
      u"Stmt", u"CollatingSequence", u"Compact_DB", u"Create_DB", u"Create_SYSDB", u"Create_V2DB",
      u"DefaultDir", u"DriverID", u"ImplicitCommitSync", u"MaxBufferSize", u"MaxCanRows",
      u"PageTimeOut", u"ReadOnly", u"Repair_DB", u"SystemDB", u"Threads", u"UserCommitSynce",
      u"DBCSNoTruncError", u"Socket", u"Desc", u"NoSSPS", u"Encrypt", u"TrustServerCertificate",
      u"Local", u"Alias", u"Global", u"XPath", u"Macro", u"Macros", u"Invisible"};
  // Digits and underscores count as upper case, so a key made of capitals, digits and underscores
  // passes, while one lower-case letter is enough to fail it.
  const auto upperCase = [](std::u16string_view key) {
    for (const char16_t c : key) {
      if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')) return false;
    }
    return true;
  };

  int keptKeys = 0;
  for (auto* record = GetFirstResourceStringLibrary(); record != nullptr; record = record->Next) {
    const std::u16string_view module = record->Name;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(record->Count); ++i) {
      const std::u16string_view key = record->GetKey(record, i);
      if (key != std::u16string_view(record->GetText(record, i))) continue;
      // Counted before the entry is judged, so the total covers permitted and forbidden matches
      // alike.
      ++keptKeys;
      // The module is part of the condition: the same key and text in another module would be
      // reported as untranslated.
      const bool allowed = (module == u"msg" && key == u"Error") ||
                           (module == u"icdb" && (upperCase(key) || keywords.count(key) != 0));
      EXPECT_TRUE(allowed) << Narrow(record->Name) << "." << Narrow(key)
                           << " still carries its key";
    }
  }
  // The exact total catches what the loop cannot. A keyword that has been translated by mistake is
  // simply skipped above, but it brings the count down to 251.
  EXPECT_EQ(keptKeys, 252);
}

// A text with its placeholder names blanked ("{}"), and the names in order.
std::pair<std::u16string, std::u16string> SplitPlaceholders(std::u16string_view text) {
  std::u16string shape;
  std::u16string names;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escaped brace is copied with its backslash, so the shape keeps it apart from the blanked
    // placeholders.
    if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'{' || text[i + 1] == u'}')) {
      shape += text.substr(i, 2);
      ++i;
      continue;
    }
    // For any character but an opening brace, and for an opening brace that is never closed, this
    // is npos and the character is copied as plain text.
    const std::size_t close = text[i] == u'{' ? text.find(u'}', i + 1) : text.npos;
    if (close == text.npos) {
      shape += text[i];
      continue;
    }
    shape += u"{}";
    names += text.substr(i + 1, close - i - 1);
    // The comma ends each name, so that {ab}{c} gives "ab,c," and {a}{bc} gives "a,bc,". Run
    // together, both would read "abc". TextFault allows no comma inside a name.
    names += u',';
    i = close;
  }
  return {shape, names};
}

// The host fills a placeholder by its name, so two keys of one module whose
// texts say the same thing pass the datum under the same name.
TEST(Catalogue, TextsAlikeButForPlaceholdersUseTheSameNames) {
  // One datum under two names is what the check finds; escaped braces are text.
  const auto coded = SplitPlaceholders(u"La zona horaria {timezone} en \\{x\\} no es válida.");
  // The same sentence as `coded` with the datum renamed: the shapes must match and the name lists
  // must differ, which is the pair of results the loop below reports as a failure.
  const auto twin = SplitPlaceholders(u"La zona horaria {value} en \\{x\\} no es válida.");
  EXPECT_EQ(coded.first, u"La zona horaria {} en \\{x\\} no es válida.");
  EXPECT_EQ(coded.first, twin.first);
  EXPECT_EQ(coded.second, u"timezone,");
  EXPECT_NE(coded.second, twin.second);
  for (auto* record = GetFirstResourceStringLibrary(); record != nullptr; record = record->Next) {
    // Maps each shape to the names and the key of the first entry that had it. It starts empty for
    // each module, so texts of different modules are not compared.
    std::map<std::u16string, std::pair<std::u16string, const char16_t*>> seen;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(record->Count); ++i) {
      const char16_t* key = record->GetKey(record, i);
      auto [shape, names] = SplitPlaceholders(record->GetText(record, i));
      // Texts without placeholders pass no data, so any number of them may be alike.
      if (names.empty()) continue;
      // try_emplace leaves an existing entry as it is, so later texts are compared with the first
      // one of that shape. `names` is copied, not moved, because the next line still reads it.
      const auto [it, first] = seen.try_emplace(std::move(shape), names, key);
      // Order counts too: "{a} de {b}" and "{b} de {a}" share a shape, but their lists "a,b," and
      // "b,a," differ and are reported.
      EXPECT_TRUE(first || it->second.first == names)
          << Narrow(record->Name) << "." << Narrow(key) << " names its placeholders unlike "
          << Narrow(it->second.second);
    }
  }
}

// Finds a text by scanning the module's keys in order, without the key index. A miss returns a
// marker in parentheses instead of failing, so it shows up in the caller's comparison. Two misses
// of the same kind compare equal, which a caller comparing two lookups has to rule out.
std::u16string TextOf(const char16_t* module, const char16_t* key) {
  ResourceStringLibrary* record = ResourceStringRegistry::Find(module);
  if (record == nullptr) return u"(no module)";
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(record->Count); ++i) {
    // The view makes this a comparison of characters; two bare pointers would compare addresses.
    if (std::u16string_view(record->GetKey(record, i)) == key) return record->GetText(record, i);
  }
  return u"(no key)";
}

TEST(Catalogue, KeysInTwoModules) {
  // The seven keys of metadata open xmlapitemplates, with the same texts.
  ResourceStringLibrary* metadata = ResourceStringRegistry::Find(u"metadata");
  ResourceStringLibrary* templates = ResourceStringRegistry::Find(u"xmlapitemplates");
  // Stops the test if the size differs, since the loop below runs over exactly seven entries.
  ASSERT_EQ(metadata->Count, 7);
  for (std::uint32_t i = 0; i < 7; ++i) {
    // One side is a view, so equal characters are enough: the two modules need not share the same
    // string in memory.
    EXPECT_EQ(std::u16string_view(metadata->GetKey(metadata, i)), templates->GetKey(templates, i));
    EXPECT_EQ(std::u16string_view(metadata->GetText(metadata, i)),
              templates->GetText(templates, i));
  }
  EXPECT_EQ(TextOf(u"db", u"CantLoadJVMLibraryDetailed"),
            TextOf(u"javaexecutor", u"CantLoadJVMLibraryDetailed"));
  EXPECT_EQ(TextOf(u"jsonschema", u"Print"), TextOf(u"core", u"Print"));
  // The same key can carry different texts in different modules, so a key identifies a text only
  // together with its module.
  EXPECT_NE(TextOf(u"msg", u"Error"), TextOf(u"diff", u"Error"));
  EXPECT_NE(TextOf(u"xsd", u"verbose_finish_xml_instance"),
            TextOf(u"xml", u"verbose_finish_xml_instance"));
  // Backs up the equality of the two Print texts above, which would also hold if the key were
  // absent from both modules.
  EXPECT_NE(TextOf(u"jsonschema", u"Print"), u"(no key)");
}

// Compares chosen entries with their full texts. There is at least one from each module except
// ICGlobalResources and metadatatools.
TEST(Catalogue, TellingEntries) {
  struct TEntry {
    const char16_t* Module;
    const char16_t* Key;
    const char16_t* Text;
  };
  // The texts are compared unit by unit, so white space and marks are part of what is expected:
  // the space after "línea", the one before "Configuración general", the ampersand in "I&gnorar"
  // and the backslashes of escaped braces.
  const TEntry entries[] = {
      {u"res", u"FailedWritingToFile", u"No se puede escribir en el archivo {name}."},
      {u"res", u"FailedOpeningFile", u"No se puede abrir el archivo {name}."},
      {u"icapplication", u"InvalidCertificateMsgBoxHeader",
       u"La conexión con {host} no es segura."},
      {u"icapplication", u"SessionRestoreSessionDetails",
       u"Sesión de documentos del {date} a las {time}"},
      {u"icapplication", u"PkgMissingMsgBoxIgnoreShort", u"I&gnorar"},
      {u"icdb", u"ImportKind", u"Clase de importación"},
      {u"icdb", u"RefreshingRootObject",
       u"Actualizando {rootObject} para fuente de datos {dataSource}..."},
      {u"icdb", u"MaxBufferSize", u"MaxBufferSize"},
      {u"dispatch", u"job_canceled", u"El usuario canceló el trabajo."},
      {u"dispatch", u"download_failed", u"No se puede descargar {remote} a {local}."},
      {u"xengines", u"item_type_item", u"ítem"},
      {u"xengines", u"XTDE0030_expected_number",
       u"El valor efectivo del atributo {location} de la instrucción {instruction} debe ser un "
       u"número"},
      {u"SQL", u"InternalError", u"Error interno: {text}"},
      {u"SQL", u"StatementKind_Select", u"SELECT"},
      {u"xsdt", u"PrefixDoesNotMatch", u"El prefijo '{prefix}' no coincide."},
      {u"openai", u"InvalidResponseIndex", u"Error al acceder la respuesta en el índice {index}."},
      {u"db", u"ConnectionStringSQLiteNative", u"conexión native SQLite a la BD {database}"},
      {u"dbschema", u"AttributeColumnOrdinal", u"Posición ordinal"},
      {u"icgui", u"ResultWndFindPos", u"{index} de {count}"},
      {u"icgui", u"MsgBtnYesAll", u"Sí a to&do"},
      {u"jsonschema", u"SyntaxError", u"Error de sintaxis en la entrada JSON: {details}"},
      {u"openapi", u"TypeMismatch", u"La propiedad '{jpointer}' debe tener el tipo '{type}'."},
      {u"metadata", u"missing_elem",
       u"El elemento {element} hace referencia al elemento {particle} para el que no se encontró "
       u"ninguna declaración de elemento."},
      {u"msg", u"FatalError", u"ErrorGrave"},
      {u"msg", u"Line", u"línea "},
      {u"chart", u"OVERLAYFORMATSTRING", u"Capa {layernumber} ( {layername} )"},
      {u"chart", u"XMLDESCRIPTION_GENERAL", u" Configuración general"},
      {u"icaidialog", u"ChatTabNamePrefix", u"Chat "},
      {u"gui", u"GuiColorNavy", u"azul marino"},
      {u"cryptography", u"ErrorCertificateLoadPEMDetail",
       u"Error al leer el certificado PEM: {error}."},
      {u"osio_curl", u"UnsupportedProxyProtocol",
       u"El proxy está usando un protocolo no compatible {scheme}."},
      {u"tessary", u"StatusMoreDuplicateFiles", u"{count} archivos tienen duplicados"},
      {u"regex", u"expected_groupname", u"En esta posición se esperaba un nombre de grupo."},
      {u"globalresources", u"BL_COMERROR", u"Error de comunicación con Brindlet: {error}"},
      {u"globalresources", u"ALIASTEMPLATE", u"Alias"},
      {u"os", u"ioerror",
       u"No se puede realizar la operación de entrada/salida en el archivo {uri}."},
      {u"os", u"system_message", u"Error del sistema {errno}: {msg}"},
      {u"dotnetexecutor", u"assembly_load_failed",
       u"No se puede cargar el ensamblado {assembly_name}."},
      {u"diff", u"unknown_error", u"se produjo un error desconocido"},
      {u"diff", u"Equal", u"No hay diferencias."},
      {u"pkg", u"msg_pkg_remap", u"Se actualizó la memoria caché del {pkgtype}."},
      {u"pkg", u"log_OK", u"Aceptar."},
      {u"xsd", u"Annotation_Element", u"Anotaciones del elemento {component}"},
      {u"xsd", u"rcase_NSCompat_1",
       u"El {R} \\{target namespace\\} de la declaración de elemento no es válido con respecto a "
       u"la restricción {B} \\{namespace constraint\\} del comodín."},
      {u"xmlapitemplates", u"missing_elem_decl",
       u"Se generó una declaración de elemento predeterminada para el elemento ausente {name}."},
      {u"core", u"unsupported_input_encoding",
       u"La codificación {encoding} del archivo {uri} no es compatible."},
      {u"javaexecutor", u"CallStackLine", u" en {brief}"},
      {u"javaexecutor", u"CantLoadJVMLibraryDetailed",
       u"No se puede cargar la biblioteca JVM: {brief}"},
      {u"xml", u"nsc_qname_element",
       u"El nombre del elemento {element} no cumple las normas sintácticas para nombres "
       u"completos."},
      {u"Scintilla", u"FilterElementNames", u"Nombres de elemento"},
      {u"javaexecutor", u"ExceptionAt", u"\n\ten "},
  };
  for (const TEntry& e : entries) {
    // A missing module or key also fails here, since TextOf then returns its marker instead of the
    // text.
    EXPECT_EQ(TextOf(e.Module, e.Key), e.Text) << Narrow(e.Module) << "." << Narrow(e.Key);
  }
}

// Covers the module with no entries, where every index is out of range, and then the edge of the
// largest module for contrast.
TEST(Catalogue, EmptyModuleServesNothing) {
  ResourceStringLibrary* record = ResourceStringRegistry::Find(u"metadatatools");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Count, 0);
  // 0 equals the count, 1 lies beyond it, and 0xFFFFFFFF is what count - 1 wraps to when the count
  // is 0. None of them may pass a bounds check.
  for (const std::uint32_t i : {0u, 1u, 0xFFFFFFFFu}) {
    EXPECT_EQ(record->GetKey(record, i), nullptr);
    EXPECT_EQ(record->GetText(record, i), nullptr);
  }
  // Building the index must work with nothing to put in it: the flag is set and a map exists,
  // though it is empty.
  ResourceStringLibrary::EnsureKeyIndex(record);
  EXPECT_TRUE(record->KeyIndexBuilt.load());
  EXPECT_TRUE(record->KeyIndex.Map->empty());

  ResourceStringLibrary* xengines = ResourceStringRegistry::Find(u"xengines");
  // xengines has 1399 entries, so 1398 is its last index and 1399 the first one refused.
  EXPECT_NE(xengines->GetKey(xengines, 1398), nullptr);
  EXPECT_EQ(xengines->GetKey(xengines, 1399), nullptr);
}

}  // namespace

// Every topic file that defines ICString members. Only the six instantiation
// units include this; everything else compiles against string.h alone.
#pragma once

#include "ic/core/string_block.ipp"
#include "ic/core/string_case.ipp"
#include "ic/core/string_construct.ipp"
#include "ic/core/string_move.ipp"
#include "ic/core/string_position.ipp"
#include "ic/core/string_reverse.ipp"
#include "ic/core/string_stream.ipp"
#include "ic/core/string_storage.ipp"

#include "ic/compose/string_append.ipp"
#include "ic/compose/string_builder.ipp"
#include "ic/compose/string_format.ipp"
#include "ic/compose/string_numbering.ipp"
#include "ic/compose/string_parse.ipp"
#include "ic/compose/string_write.ipp"

#include "ic/search/compare.ipp"
#include "ic/search/extract.ipp"
#include "ic/search/find.ipp"
#include "ic/search/cut.ipp"
#include "ic/search/delimit.ipp"
#include "ic/search/scan.ipp"

#include "ic/edit/delete.ipp"
#include "ic/edit/edit_core.ipp"
#include "ic/edit/insert.ipp"
#include "ic/edit/overwrite.ipp"
#include "ic/edit/collapse.ipp"
#include "ic/edit/replace.ipp"
#include "ic/edit/title_case.ipp"
#include "ic/edit/trim.ipp"
#include "ic/edit/join_split.ipp"
#include "ic/edit/line_endings.ipp"
#include "ic/edit/lines.ipp"

#include "ic/textservices/char_references.ipp"
#include "ic/textservices/html_escape.ipp"
#include "ic/textservices/quoted_printable.ipp"
#include "ic/textservices/xml_escape.ipp"

#include "ic/charsets/string_regex.ipp"

#include "ic/textservices/clipboard.ipp"
#include "ic/textservices/system_text.ipp"
#include "ic/textservices/utf_convert.ipp"
#include "ic/textservices/paths.ipp"
#include "ic/textservices/path_resolve.ipp"
#include "ic/textservices/percent.ipp"
#include "ic/textservices/file_url.ipp"

#include "ic/charsets/set_rewrite.ipp"
#include "ic/charsets/tokenizer.ipp"

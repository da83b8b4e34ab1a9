// Module regex: syntax errors in regular expressions.
#include "ic/resources/module.h"

namespace {

// Explains why a regular expression can't be parsed, mostly by naming what was expected at the
// point where parsing stopped. The texts say "en esta posición" but have no placeholder for an
// offset, so the position has to be shown by other means. Unknown and missing names are separate
// cases: expected_block means that no block name was found, unknown_block that the name is not
// known.
constexpr TResourceEntry kEntries[] = {
    {u"unresolved_backreference",
     u"La referencia inversa no corresponde a ningún grupo de captura."},
    {u"unescaped_hyphen_in_charRange",
     u"En un intervalo de caracteres, el guion debe escaparse como \\-."},
    {u"unexpected_metaChar", u"En esta posición no se esperaba un metacarácter."},
    {u"unexpected_opening_square_bracket",
     u"En esta posición no se esperaba un corchete de apertura '['."},
    {u"expected_opening_curly_bracket",
     u"En esta posición se esperaba una llave de apertura '\\{'."},
    {u"expected_closing_curly_bracket", u"En esta posición se esperaba una llave de cierre '\\}'."},
    {u"expected_charClassExpr",
     u"En esta posición se esperaba una expresión de clase de caracteres."},
    {u"expected_closing_square_bracket",
     u"En esta posición se esperaba un corchete de cierre ']'."},
    {u"expected_closing_parenthesis", u"En esta posición se esperaba un paréntesis de cierre ')'."},
    {u"expected_category_or_block",
     u"En esta posición se esperaba una categoría o un bloque Unicode."},
    {u"expected_escape", u"En esta posición se esperaba una secuencia de escape."},
    {u"expected_colon", u"En esta posición se esperaban dos puntos (':')."},
    {u"expected_non_capturing_group_or_lookahead",
     u"En esta posición se esperaba un grupo sin captura o una aserción de búsqueda anticipada."},
    {u"expected_block", u"En esta posición se esperaba el nombre de un bloque Unicode."},
    {u"expected_singleChar", u"En esta posición se esperaba un carácter."},
    {u"expected_charGroupPart",
     u"En esta posición se esperaba un carácter, un intervalo de caracteres o una clase de "
     u"caracteres."},
    {u"unknown_block", u"El bloque Unicode indicado es desconocido."},
    {u"invalid_escape", u"La secuencia de escape no es válida."},
    {u"expected_quantity", u"En esta posición se esperaba un número de repeticiones."},
    {u"max_quantity_less_than_min",
     u"El número máximo de repeticiones es menor que el número mínimo."},
    {u"empty_charRange",
     u"El intervalo de caracteres está vacío: su primer carácter es posterior al último."},
    {u"expected_groupname", u"En esta posición se esperaba un nombre de grupo."},
};

}  // namespace

// A doubled backslash in the source is a single one in the text. The curly brackets are stored as
// \{ and \}, which sets them apart from the bare braces that mark placeholders in other modules;
// square brackets and parentheses need no such mark. Two rows concern order: x{5,2} has a maximum
// below its minimum, and [z-a] is an empty interval.
IC_DEFINE_RESOURCE_MODULE(regex, kEntries)

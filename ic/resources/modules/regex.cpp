// Resource module regex.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"unresolved_backreference", u"unresolved_backreference"},
    {u"unescaped_hyphen_in_charRange", u"unescaped_hyphen_in_charRange"},
    {u"unexpected_metaChar", u"unexpected_metaChar"},
    {u"unexpected_opening_square_bracket", u"unexpected_opening_square_bracket"},
    {u"expected_opening_curly_bracket", u"expected_opening_curly_bracket"},
    {u"expected_closing_curly_bracket", u"expected_closing_curly_bracket"},
    {u"expected_charClassExpr", u"expected_charClassExpr"},
    {u"expected_closing_square_bracket", u"expected_closing_square_bracket"},
    {u"expected_closing_parenthesis", u"expected_closing_parenthesis"},
    {u"expected_category_or_block", u"expected_category_or_block"},
    {u"expected_escape", u"expected_escape"},
    {u"expected_colon", u"expected_colon"},
    {u"expected_non_capturing_group_or_lookahead", u"expected_non_capturing_group_or_lookahead"},
    {u"expected_block", u"expected_block"},
    {u"expected_singleChar", u"expected_singleChar"},
    {u"expected_charGroupPart", u"expected_charGroupPart"},
    {u"unknown_block", u"unknown_block"},
    {u"invalid_escape", u"invalid_escape"},
    {u"expected_quantity", u"expected_quantity"},
    {u"max_quantity_less_than_min", u"max_quantity_less_than_min"},
    {u"empty_charRange", u"empty_charRange"},
    {u"expected_groupname", u"En esta posición se esperaba un nombre de grupo."},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(regex, kEntries)

// Resource module xsdt.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"PrefixDoesNotMatch", u"El prefijo '{prefix}' no coincide."},
    {u"SuffixDoesNotMatch", u"SuffixDoesNotMatch"},
    {u"ValueIsNotANumber", u"ValueIsNotANumber"},
    {u"IncorrectFormatPattern", u"IncorrectFormatPattern"},
    {u"UnknownFormatModifier", u"UnknownFormatModifier"},
    {u"PatternDoesNotMatch", u"PatternDoesNotMatch"},
    {u"PatternComponentDoesNotMatch", u"PatternComponentDoesNotMatch"},
    {u"PatternNotMatchingField", u"PatternNotMatchingField"},
    {u"PatternMinLengthDoesNotMatch", u"PatternMinLengthDoesNotMatch"},
    {u"UnknownComponent", u"UnknownComponent"},
    {u"DayOutOfRange", u"DayOutOfRange"},
    {u"MonthOutOfRange", u"MonthOutOfRange"},
    {u"HourOutOfRange", u"HourOutOfRange"},
    {u"MinuteOutOfRange", u"MinuteOutOfRange"},
    {u"SecondOutOfRange", u"SecondOutOfRange"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(xsdt, kEntries)

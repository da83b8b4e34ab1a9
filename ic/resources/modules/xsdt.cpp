// Module xsdt: errors when a value does not match its format pattern.
#include "ic/resources/module.h"

namespace {

// Text fields such as {value}, {pattern} and {component} stand in single quotes, so an empty or
// blank value still shows in the message; the numeric ones, {length} and {day} to {second}, stand
// bare. The range messages name the rejected number but not the limits: month 13 gives "El mes 13
// está fuera del intervalo permitido."
constexpr TResourceEntry kEntries[] = {
    {u"PrefixDoesNotMatch", u"El prefijo '{prefix}' no coincide."},
    {u"SuffixDoesNotMatch", u"El sufijo '{suffix}' no coincide."},
    {u"ValueIsNotANumber", u"El valor '{value}' no es un número."},
    {u"IncorrectFormatPattern", u"El patrón de formato '{pattern}' no es correcto."},
    {u"UnknownFormatModifier", u"El modificador de formato '{modifier}' es desconocido."},
    {u"PatternDoesNotMatch", u"El valor '{value}' no coincide con el patrón '{pattern}'."},
    {u"PatternComponentDoesNotMatch",
     u"El valor no coincide con el componente '{component}' del patrón."},
    {u"PatternNotMatchingField", u"El patrón no coincide con el campo '{field}'."},
    {u"PatternMinLengthDoesNotMatch",
     u"El valor es más corto que la longitud mínima que exige el patrón: {length}."},
    {u"UnknownComponent", u"El componente '{component}' es desconocido."},
    {u"DayOutOfRange", u"El día {day} está fuera del intervalo permitido."},
    {u"MonthOutOfRange", u"El mes {month} está fuera del intervalo permitido."},
    {u"HourOutOfRange", u"La hora {hour} está fuera del intervalo permitido."},
    {u"MinuteOutOfRange", u"El minuto {minute} está fuera del intervalo permitido."},
    {u"SecondOutOfRange", u"El segundo {second} está fuera del intervalo permitido."},
};

}  // namespace

// Must come after the table, since it takes kEntries by name.
IC_DEFINE_RESOURCE_MODULE(xsdt, kEntries)

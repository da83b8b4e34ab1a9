// Module gui: names of the standard colours.
#include "ic/resources/module.h"

namespace {

// Maps the sixteen basic HTML colour names to Spanish. No two texts are equal, so shades stay
// distinct: Green is "verde", Lime "verde lima", Olive "verde oliva" and Teal "verde azulado".
constexpr TResourceEntry kEntries[] = {
    {u"GuiColorAqua", u"cian"},        {u"GuiColorBlack", u"negro"},
    {u"GuiColorBlue", u"azul"},        {u"GuiColorFuchsia", u"fucsia"},
    {u"GuiColorGray", u"gris"},        {u"GuiColorGreen", u"verde"},
    {u"GuiColorLime", u"verde lima"},  {u"GuiColorMaroon", u"granate"},
    {u"GuiColorNavy", u"azul marino"}, {u"GuiColorOlive", u"verde oliva"},
    {u"GuiColorPurple", u"púrpura"},   {u"GuiColorRed", u"rojo"},
    {u"GuiColorSilver", u"plateado"},  {u"GuiColorTeal", u"verde azulado"},
    {u"GuiColorYellow", u"amarillo"},  {u"GuiColorWhite", u"blanco"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(gui, kEntries)

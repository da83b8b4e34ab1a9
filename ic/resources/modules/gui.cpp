// Resource module gui.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"GuiColorAqua", u"GuiColorAqua"},
    {u"GuiColorBlack", u"GuiColorBlack"},
    {u"GuiColorBlue", u"GuiColorBlue"},
    {u"GuiColorFuchsia", u"GuiColorFuchsia"},
    {u"GuiColorGray", u"GuiColorGray"},
    {u"GuiColorGreen", u"GuiColorGreen"},
    {u"GuiColorLime", u"GuiColorLime"},
    {u"GuiColorMaroon", u"GuiColorMaroon"},
    {u"GuiColorNavy", u"azul marino"},
    {u"GuiColorOlive", u"GuiColorOlive"},
    {u"GuiColorPurple", u"GuiColorPurple"},
    {u"GuiColorRed", u"GuiColorRed"},
    {u"GuiColorSilver", u"GuiColorSilver"},
    {u"GuiColorTeal", u"GuiColorTeal"},
    {u"GuiColorYellow", u"GuiColorYellow"},
    {u"GuiColorWhite", u"GuiColorWhite"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(gui, kEntries)

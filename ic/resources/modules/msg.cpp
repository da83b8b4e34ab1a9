// Resource module msg.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"FatalError", u"ErrorGrave"},
    {u"Error", u"Error"},
    {u"Inconsistency", u"Inconsistency"},
    {u"Warning", u"Warning"},
    {u"Info", u"Info"},
    {u"Details", u"Details"},
    {u"Reason", u"Reason"},
    {u"CustomMessage", u"CustomMessage"},
    {u"Hint", u"Hint"},
    {u"Line", u"línea "},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(msg, kEntries)

// Resource module icaidialog.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"CloseTab", u"CloseTab"},
    {u"ChatTabNamePrefix", u"Chat "},
    {u"Responses", u"Responses"},
    {u"InputBarSendButtonLabel", u"InputBarSendButtonLabel"},
    {u"ChooseOneOfTheSamplesPlaceholder", u"ChooseOneOfTheSamplesPlaceholder"},
    {u"SelectCommand", u"SelectCommand"},
    {u"SelectSampleRequest", u"SelectSampleRequest"},
    {u"SampleRequests", u"SampleRequests"},
    {u"YourRequest", u"YourRequest"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(icaidialog, kEntries)

// Resource module dispatch.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"job_canceled", u"El usuario canceló el trabajo."},
    {u"out_of_memory", u"out_of_memory"},
    {u"parsing_msg_result_failed", u"parsing_msg_result_failed"},
    {u"receiving_msg_result_failed", u"receiving_msg_result_failed"},
    {u"download_failed", u"No se puede descargar {remote} a {local}."},
    {u"executing_with", u"executing_with"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(dispatch, kEntries)

// Resource module osio_curl.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"UnsupportedProxyProtocol", u"El proxy está usando un protocolo no compatible {scheme}."},
    {u"UnsupportedProxyProtocolEnvironment", u"UnsupportedProxyProtocolEnvironment"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(osio_curl, kEntries)

// Module osio_curl: messages of the network transfer layer about proxies.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"UnsupportedProxyProtocol", u"El proxy está usando un protocolo no compatible {scheme}."},
    {u"UnsupportedProxyProtocolEnvironment",
     u"El proxy configurado en las variables de entorno está usando un protocolo no compatible "
     u"{scheme}."},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(osio_curl, kEntries)

// Resource module openai.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"AIServerAddressError", u"AIServerAddressError"},
    {u"APIKeyRequired", u"APIKeyRequired"},
    {u"AzureAPIDataRequired", u"AzureAPIDataRequired"},
    {u"UnexpectedResponseFormat", u"UnexpectedResponseFormat"},
    {u"UnexpectedStreamResponseFormat", u"UnexpectedStreamResponseFormat"},
    {u"EmptyResponse", u"EmptyResponse"},
    {u"UnexpectedErrorFormat", u"UnexpectedErrorFormat"},
    {u"RequestFailedNoExplanation", u"RequestFailedNoExplanation"},
    {u"RequestFailedWithExplanation", u"RequestFailedWithExplanation"},
    {u"ExecutionConflict", u"ExecutionConflict"},
    {u"AIModelRequired", u"AIModelRequired"},
    {u"AIDeploymentIdRequired", u"AIDeploymentIdRequired"},
    {u"OpenAIErrorMessage", u"OpenAIErrorMessage"},
    {u"UnexpectedResultStructure", u"UnexpectedResultStructure"},
    {u"NoTokenCounts", u"NoTokenCounts"},
    {u"InvalidResponseIndex", u"Error al acceder la respuesta en el índice {index}."},
    {u"ErrorReadingProperties", u"ErrorReadingProperties"},
    {u"ErrorSavingProperties", u"ErrorSavingProperties"},
    {u"ErrorParsingProperties", u"ErrorParsingProperties"},
    {u"InvalidAIProvider", u"InvalidAIProvider"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(openai, kEntries)

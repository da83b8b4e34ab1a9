// Resource module core.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"no_encoding_specified", u"no_encoding_specified"},
    {u"bom_encoding_mismatch", u"bom_encoding_mismatch"},
    {u"unsupported_input_encoding", u"La codificación {encoding} del archivo {uri} no es compatible."},
    {u"unsupported_encoding_from_to_input", u"unsupported_encoding_from_to_input"},
    {u"unsupported_encoding_from_to_output", u"unsupported_encoding_from_to_output"},
    {u"decoding_error", u"decoding_error"},
    {u"encoding_error", u"encoding_error"},
    {u"output_encoding_bom_mismatch", u"output_encoding_bom_mismatch"},
    {u"JSON_SyntaxError_CharUnexpected", u"JSON_SyntaxError_CharUnexpected"},
    {u"JSON_SyntaxError_NumberUnexpected", u"JSON_SyntaxError_NumberUnexpected"},
    {u"JSON_SyntaxError_StringUnexpected", u"JSON_SyntaxError_StringUnexpected"},
    {u"JSON_SyntaxError_KeywordUnexpected", u"JSON_SyntaxError_KeywordUnexpected"},
    {u"JSON_SyntaxError_NumberMalformed", u"JSON_SyntaxError_NumberMalformed"},
    {u"JSON_SyntaxError_NumberTooLong", u"JSON_SyntaxError_NumberTooLong"},
    {u"JSON_SyntaxError_CharMissing", u"JSON_SyntaxError_CharMissing"},
    {u"JSON_SyntaxError_Reason", u"JSON_SyntaxError_Reason"},
    {u"JSON_SyntaxError_ExtraContent", u"JSON_SyntaxError_ExtraContent"},
    {u"JSON_SyntaxError_MalformedNumber", u"JSON_SyntaxError_MalformedNumber"},
    {u"JSON_SyntaxError_UnexpectedKeyword", u"JSON_SyntaxError_UnexpectedKeyword"},
    {u"JSON_SyntaxError_Other", u"JSON_SyntaxError_Other"},
    {u"JSON_SyntaxError_DuplicateProperty", u"JSON_SyntaxError_DuplicateProperty"},
    {u"JSON_number", u"JSON_number"},
    {u"JSON_string", u"JSON_string"},
    {u"JSON_parsing_error", u"JSON_parsing_error"},
    {u"ErrorHandler_ErrorLimitReached", u"ErrorHandler_ErrorLimitReached"},
    {u"ErrorHandler_LimitExceeded", u"ErrorHandler_LimitExceeded"},
    {u"ErrorSeverity_fatal", u"ErrorSeverity_fatal"},
    {u"ErrorSeverity_error", u"ErrorSeverity_error"},
    {u"ErrorSeverity_inconsistency", u"ErrorSeverity_inconsistency"},
    {u"ErrorSeverity_warning", u"ErrorSeverity_warning"},
    {u"ErrorSeverity_info", u"ErrorSeverity_info"},
    {u"ErrorSeverity_unknown", u"ErrorSeverity_unknown"},
    {u"Print", u"Imprimir"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(core, kEntries)

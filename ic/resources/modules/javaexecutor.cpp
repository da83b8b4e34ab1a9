// Resource module javaexecutor.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"NoJavaInstallationFound", u"NoJavaInstallationFound"},
    {u"CantLoadJVMLibrary", u"CantLoadJVMLibrary"},
    {u"CantFindJNIInterfaces", u"CantFindJNIInterfaces"},
    {u"CantCreateJVM", u"CantCreateJVM"},
    {u"UnhandledJavaExceptionWithDetails", u"UnhandledJavaExceptionWithDetails"},
    {u"UnhandledJavaException", u"UnhandledJavaException"},
    {u"UnhandledJavaExecutionError", u"UnhandledJavaExecutionError"},
    {u"UnhandledJavaNullPointerException", u"UnhandledJavaNullPointerException"},
    {u"CantFindJavaInstallation", u"CantFindJavaInstallation"},
    {u"CantGetJNIEnvironment", u"CantGetJNIEnvironment"},
    {u"JNIVersionNotSupported", u"JNIVersionNotSupported"},
    {u"ExceptionCausedBy", u"ExceptionCausedBy"},
    {u"ExceptionAt", u"\n\ten "},
    {u"CallStackLine", u" en {brief}"},
    {u"CantLoadJVMLibraryDetailed", u"No se puede cargar la biblioteca JVM: {brief}"},
    {u"MAIN_UnhandledJavaException", u"MAIN_UnhandledJavaException"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(javaexecutor, kEntries)

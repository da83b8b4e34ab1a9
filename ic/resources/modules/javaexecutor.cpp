// Module javaexecutor: messages of the JVM host and its JNI calls.
#include "ic/resources/module.h"

namespace {

// Reports failures in finding Java, starting the JVM and calling through JNI, and supplies the
// pieces from which a stack trace is put together. Where a cause may be unknown there are two
// rows, such as CantLoadJVMLibrary and the Detailed one with {brief}.
constexpr TResourceEntry kEntries[] = {
    {u"NoJavaInstallationFound", u"No se encontró ninguna instalación de Java."},
    {u"CantLoadJVMLibrary", u"No se puede cargar la biblioteca JVM."},
    {u"CantFindJNIInterfaces", u"No se pueden encontrar las interfaces JNI."},
    {u"CantCreateJVM", u"No se puede crear la JVM."},
    {u"UnhandledJavaExceptionWithDetails", u"Excepción de Java no controlada: {details}"},
    {u"UnhandledJavaException", u"Excepción de Java no controlada."},
    {u"UnhandledJavaExecutionError", u"Error de ejecución de Java no controlado."},
    {u"UnhandledJavaNullPointerException",
     u"Excepción de Java no controlada: NullPointerException."},
    {u"CantFindJavaInstallation", u"No se puede encontrar la instalación de Java."},
    {u"CantGetJNIEnvironment", u"No se puede obtener el entorno JNI."},
    {u"JNIVersionNotSupported", u"La versión de JNI no es compatible."},
    {u"ExceptionCausedBy", u"\nCausado por: "},
    {u"ExceptionAt", u"\n\ten "},
    {u"CallStackLine", u" en {brief}"},
    {u"CantLoadJVMLibraryDetailed", u"No se puede cargar la biblioteca JVM: {brief}"},
    {u"MAIN_UnhandledJavaException", u"Excepción de Java no controlada en el método main."},
};

}  // namespace

// ExceptionCausedBy and ExceptionAt bring their own line breaks and end in a space: "\n\ten " is a
// newline, a tab and "en ", so a frame Foo.bar lands on a new indented line.
IC_DEFINE_RESOURCE_MODULE(javaexecutor, kEntries)

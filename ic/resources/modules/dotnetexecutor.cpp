// Module dotnetexecutor: messages of the managed runtime host and its assembly loader.
#include "ic/resources/module.h"

namespace {

// Covers the hosting of .NET from native code, from loading mscoree.dll and binding to the runtime
// through application domains to loading, compiling and instantiating assemblies. Each step has
// its own row, so the text alone tells where the chain broke. Names of functions and interfaces,
// such as CorBindToRuntimeEx and _AppDomain, stay untranslated so that they can be looked up.
constexpr TResourceEntry kEntries[] = {
    {u"cannot_load_ms_core_dll", u"No se puede cargar la biblioteca mscoree.dll."},
    {u"load_assembly_failed", u"Error al cargar el ensamblado {assembly_name}: {error}"},
    {u"cannot_get_CorBind_To_RuntimeEx_in_mscoree",
     u"No se puede encontrar la función CorBindToRuntimeEx en mscoree.dll."},
    {u"CorBind_To_RuntimeEx_failed", u"Error en la llamada a CorBindToRuntimeEx."},
    {u"runtime_host_start_error", u"No se puede iniciar el host del tiempo de ejecución de .NET."},
    {u"create_domain_failed", u"No se puede crear el dominio de aplicación."},
    {u"AppDomain_not_supported_AppDomain_interface",
     u"El dominio de aplicación no admite la interfaz _AppDomain."},
    {u"can_not_unload_domain", u"No se puede descargar el dominio de aplicación."},
    {u"GetType_2_failed", u"Error en la llamada a GetType_2."},
    {u"GetType_2_return_empty_type", u"GetType_2 devolvió un tipo vacío."},
    {u"can_not_init_new_class", u"No se puede inicializar una nueva instancia de la clase."},
    {u"assembly_load_failed", u"No se puede cargar el ensamblado {assembly_name}."},
    {u"invoke_get_assembly_name_fail", u"No se puede obtener el nombre del ensamblado."},
    {u"append_private_path_failed",
     u"No se puede agregar la ruta privada al dominio de aplicación."},
    {u"create_instance_failed", u"No se puede crear la instancia."},
    {u"class_name_already_used", u"El nombre de la clase ya está en uso."},
    {u"unknown_language", u"El lenguaje de programación es desconocido."},
    {u"compile_assembly_error", u"No se puede compilar el ensamblado."},
    {u"QueryInterface_error", u"Error en la llamada a QueryInterface."},
    {u"assembly_not_found", u"No se encontró el ensamblado {assembly_name}."},
    {u"cannot_create_tmp_assembly_folder",
     u"No se puede crear la carpeta temporal de los ensamblados."},
    {u"assembly_already_exists", u"El ensamblado {assembly_name} ya existe."},
};

}  // namespace

// Similar keys mark different cases. load_assembly_failed takes {assembly_name} and {error}, while
// assembly_load_failed takes only the name and suits a failure without a cause. GetType_2_failed
// means that the call itself failed; GetType_2_return_empty_type means that it returned but gave
// no type.
IC_DEFINE_RESOURCE_MODULE(dotnetexecutor, kEntries)

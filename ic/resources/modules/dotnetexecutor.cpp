// Resource module dotnetexecutor.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"cannot_load_ms_core_dll", u"cannot_load_ms_core_dll"},
    {u"load_assembly_failed", u"load_assembly_failed"},
    {u"cannot_get_CorBind_To_RuntimeEx_in_mscoree", u"cannot_get_CorBind_To_RuntimeEx_in_mscoree"},
    {u"CorBind_To_RuntimeEx_failed", u"CorBind_To_RuntimeEx_failed"},
    {u"runtime_host_start_error", u"runtime_host_start_error"},
    {u"create_domain_failed", u"create_domain_failed"},
    {u"AppDomain_not_supported_AppDomain_interface", u"AppDomain_not_supported_AppDomain_interface"},
    {u"can_not_unload_domain", u"can_not_unload_domain"},
    {u"GetType_2_failed", u"GetType_2_failed"},
    {u"GetType_2_return_empty_type", u"GetType_2_return_empty_type"},
    {u"can_not_init_new_class", u"can_not_init_new_class"},
    {u"assembly_load_failed", u"No se puede cargar el ensamblado {assembly_name}."},
    {u"invoke_get_assembly_name_fail", u"invoke_get_assembly_name_fail"},
    {u"append_private_path_failed", u"append_private_path_failed"},
    {u"create_instance_failed", u"create_instance_failed"},
    {u"class_name_already_used", u"class_name_already_used"},
    {u"unknown_language", u"unknown_language"},
    {u"compile_assembly_error", u"compile_assembly_error"},
    {u"QueryInterface_error", u"QueryInterface_error"},
    {u"assembly_not_found", u"assembly_not_found"},
    {u"cannot_create_tmp_assembly_folder", u"cannot_create_tmp_assembly_folder"},
    {u"assembly_already_exists", u"assembly_already_exists"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(dotnetexecutor, kEntries)

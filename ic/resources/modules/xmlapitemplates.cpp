// Resource module xmlapitemplates.
#include "ic/resources/module.h"

namespace {

// In most rows the text is the key itself, so a user of such a row gets the bare identifier back
// instead of a sentence. Only missing_elem and missing_elem_decl carry Spanish sentences, and only
// they have fields to fill: {element} and {particle} in the first, {name} in the second. With name
// "item" the second ends in "para el elemento ausente item." Key and text are separate literals,
// so renaming a key does not change the text beside it. Translating a row means replacing the
// second literal only; the first is what identifies the message and keeps its exact spelling,
// underscores included.
constexpr TResourceEntry kEntries[] = {
    {u"xmlns_attr_without_fixed_value", u"xmlns_attr_without_fixed_value"},
    {u"missing_ns_attr_for_prefix", u"missing_ns_attr_for_prefix"},
    {u"missing_elem", u"El elemento {element} hace referencia al elemento {particle} para el que no se encontró ninguna declaración de elemento."},
    {u"duplicate_attrs", u"duplicate_attrs"},
    {u"duplicate_elems", u"duplicate_elems"},
    {u"duplicate_notations", u"duplicate_notations"},
    {u"multiple_bindings_for_prefix", u"multiple_bindings_for_prefix"},
    {u"missing_elem_decl", u"Se generó una declaración de elemento predeterminada para el elemento ausente {name}."},
    {u"samplegen_root_element_not_found", u"samplegen_root_element_not_found"},
    {u"samplegen_simple_type_sample_text_error", u"samplegen_simple_type_sample_text_error"},
    {u"samplegen_attdef_sample_text_error", u"samplegen_attdef_sample_text_error"},
    {u"samplegen_sample_text_main_error", u"samplegen_sample_text_main_error"},
    {u"samplegen_abstract_element_declaration_error", u"samplegen_abstract_element_declaration_error"},
    {u"samplegen_cannot_find_xsi_type_error", u"samplegen_cannot_find_xsi_type_error"},
    {u"samplegen_recursive_complex_type_error", u"samplegen_recursive_complex_type_error"},
    {u"samplegen_recursive_elementdecl_error", u"samplegen_recursive_elementdecl_error"},
    {u"samplegen_recursive_reason", u"samplegen_recursive_reason"},
    {u"samplegen_recursive_complex_type_hint", u"samplegen_recursive_complex_type_hint"},
    {u"samplegen_recursive_elementdecl_hint", u"samplegen_recursive_elementdecl_hint"},
    {u"samplegen_strict_wildcard_satisfaction_error", u"samplegen_strict_wildcard_satisfaction_error"},
    {u"samplegen_wildcard_no_namespace_error", u"samplegen_wildcard_no_namespace_error"},
    {u"samplegen_choice_unsatisfiable", u"samplegen_choice_unsatisfiable"},
    {u"samplegen__content_models_overly_nested", u"samplegen__content_models_overly_nested"},
    {u"all_model_group_not_supported", u"all_model_group_not_supported"},
    {u"enumeration_not_NMTOKEN", u"enumeration_not_NMTOKEN"},
    {u"attr_unsupported_atomic_type", u"attr_unsupported_atomic_type"},
    {u"attr_unsupported_list_type", u"attr_unsupported_list_type"},
    {u"attr_unsupported_union_type", u"attr_unsupported_union_type"},
    {u"attr_unsupported_facet", u"attr_unsupported_facet"},
    {u"attr_required_with_fixed_value", u"attr_required_with_fixed_value"},
    {u"attr_wildcard_unsupported", u"attr_wildcard_unsupported"},
    {u"disallowed_qnames_unsupported", u"disallowed_qnames_unsupported"},
    {u"elem_unsupported_simple_type", u"elem_unsupported_simple_type"},
    {u"elem_unsupported_facet", u"elem_unsupported_facet"},
    {u"elem_unsupported_idc", u"elem_unsupported_idc"},
    {u"elem_unsupported_type_alternatives", u"elem_unsupported_type_alternatives"},
    {u"elem_unsupported_open_content", u"elem_unsupported_open_content"},
    {u"elem_mixed_content", u"elem_mixed_content"},
    {u"elem_duplicates", u"elem_duplicates"},
    {u"min_occurs_to_big", u"min_occurs_to_big"},
    {u"max_occurs_to_big", u"max_occurs_to_big"},
    {u"samplegen_canceled_error", u"samplegen_canceled_error"},
    {u"samplegen_warning_optional_elements_skipped", u"samplegen_warning_optional_elements_skipped"},
    {u"samplegen_error_mandatory_elements_skipped", u"samplegen_error_mandatory_elements_skipped"},
};

}  // namespace

// The table is constexpr, so it is complete before code that runs at load can look at it, and its
// strings live as long as the library stays loaded. The reload test adds up the entries of all
// registered modules and expects 3789 in total, so adding or removing a row here means changing
// that number too, while rewording a text does not.
IC_DEFINE_RESOURCE_MODULE(xmlapitemplates, kEntries)

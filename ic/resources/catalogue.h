// Declarations of every resource module's functions, ResourceStringLibrary_<name>,
// in catalogue order.
#pragma once

#include "ic/resources/module.h"

#define IC_RESOURCE_MODULE(NAME) IC_DECLARE_RESOURCE_MODULE(NAME)
#include "ic/resources/modules/catalogue.inc"
#undef IC_RESOURCE_MODULE

// Resource module metadatatools.
#include "ic/resources/module.h"

IC_DEFINE_EMPTY_RESOURCE_MODULE(metadatatools)

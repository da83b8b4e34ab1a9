// Every topic file that defines ICString members. Only the six instantiation
// units include this; everything else compiles against string.h alone.
#pragma once

#include "ic/core/string_block.ipp"

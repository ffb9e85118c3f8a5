#pragma once

// Included once by each module's entry file: the module names the interface it was built against, which
// the program compares with its own before it calls into the module (engine/resources/Module.h).
#include "ModuleInterface.h"

#define TORVEK_MODULE_EXPORT_INTERFACE                                                       \
    extern "C" __attribute__((visibility("default"))) const char torvek_module_interface[] = \
        TORVEK_MODULE_INTERFACE;

// The library's one export: the IDE's expert entry point.

#include <exception>

#include "ideplugin/IdeServices.h"
#include "ideplugin/WickamExpert.h"

namespace {

// The IDE's tool services, kept for the life of the library.
TIToolServices* ToolServices = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) bool INITEXPERT0017(
    TIToolServices* toolServices, TExpertRegisterProc registerProc,
    TExpertTerminateProc* terminate) {
    if (!toolServices || !registerProc) return false;
    try {
        ToolServices = toolServices;
        if (terminate) *terminate = nullptr;
        registerProc(new TWickamExpert(*ToolServices, ToolServices->GetParentHandle()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

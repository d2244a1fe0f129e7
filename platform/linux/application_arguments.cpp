// The program's arguments, kept for Qt's application until the first window
// needs it (qt_application.cpp).
#include "platform/linux/qt_application.h"

namespace tv::user {
namespace {

int g_defaultArgc = 1;
char g_defaultName[] = "tolvane";
char* g_defaultArgv[] = {g_defaultName, nullptr};

ApplicationArguments g_arguments = {&g_defaultArgc, g_defaultArgv};

}  // namespace

void SetApplicationArguments(int* argc, char** argv) { g_arguments = {argc, argv}; }

ApplicationArguments GetApplicationArguments() { return g_arguments; }

}  // namespace tv::user

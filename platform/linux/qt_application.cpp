#include "platform/linux/qt_application.h"

#include <QApplication>

namespace tv::user {
namespace {

int g_defaultArgc = 1;
char g_defaultName[] = "tolvane";
char* g_defaultArgv[] = {g_defaultName, nullptr};

int* g_argc = &g_defaultArgc;
char** g_argv = g_defaultArgv;
QApplication* g_started = nullptr;

}  // namespace

void SetApplicationArguments(int* argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}

bool EnsureApplication() {
  if (QCoreApplication::instance() == nullptr) g_started = new QApplication(*g_argc, g_argv);
  return QCoreApplication::instance() != nullptr;
}

void EndApplication() {
  delete g_started;
  g_started = nullptr;
}

}  // namespace tv::user

#include "platform/linux/qt_application.h"

#include <QApplication>

namespace tv::user {
namespace {

QApplication* g_started = nullptr;

}  // namespace

bool EnsureApplication() {
  if (QCoreApplication::instance() == nullptr) {
    const ApplicationArguments arguments = GetApplicationArguments();
    g_started = new QApplication(*arguments.argc, arguments.argv);
  }
  return QCoreApplication::instance() != nullptr;
}

void EndApplication() {
  delete g_started;
  g_started = nullptr;
}

}  // namespace tv::user

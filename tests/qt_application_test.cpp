// Qt's application starts with the first thing that needs it, and not
// before: this test has no QApplication of its own, as the program has none
// before its first window.
#include "platform/linux/qt_application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "platform/linux/user_calls.h"
#include "resources/resource.h"

namespace {

TEST(QtApplication, StartsWithTheFirstIconAndEndsWhenAsked) {
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  // Texts come from the tables: no application for them.
  WCHAR text[260];
  EXPECT_GT(LoadStringW(nullptr, IDS_APP_TITLE, text, 260), 0);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);

  // A pixmap needs the application: the icon starts it.
  EXPECT_NE(LoadIconW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME)), nullptr);
  QCoreApplication* started = QCoreApplication::instance();
  ASSERT_NE(started, nullptr);
  EXPECT_NE(qobject_cast<QApplication*>(started), nullptr) << "widgets need a QApplication";
  EXPECT_TRUE(tv::user::EnsureApplication());
  EXPECT_EQ(QCoreApplication::instance(), started) << "one application for the process";

  tv::user::EndApplication();
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(QtApplication, LeavesAnApplicationItDidNotStartAlone) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  {
    QApplication own(argc, argv);
    EXPECT_TRUE(tv::user::EnsureApplication());
    EXPECT_EQ(QCoreApplication::instance(), &own);
    tv::user::EndApplication();
    EXPECT_EQ(QCoreApplication::instance(), &own);
  }
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

}  // namespace

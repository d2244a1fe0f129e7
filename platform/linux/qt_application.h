// Qt's application object, started only when the program first needs a
// window, a message box or an icon. A run without any (a scripted check over
// SSH, with no display) never starts a Qt platform at all.
#pragma once

namespace tv::user {

// Remembers the program's arguments for the application started later; argc
// must live as long as the application (main's does). Kept by the executable
// (application_arguments.cpp), which has no Qt: the window system finds them
// there whenever it is loaded.
void SetApplicationArguments(int* argc, char** argv);

struct ApplicationArguments {
  int* argc;
  char** argv;
};
// What SetApplicationArguments remembered; the program's name alone before.
ApplicationArguments GetApplicationArguments();

// Starts the application the first time it is called, unless one exists
// already (a test's own). False when there is none afterwards.
bool EnsureApplication();

// Ends the application that EnsureApplication started, if it started one.
void EndApplication();

}  // namespace tv::user

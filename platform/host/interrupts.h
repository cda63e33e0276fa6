// A program interrupted (Ctrl+C, SIGTERM, SIGHUP) while it writes the new
// version of a file: the temporary file it created is removed, and only
// that one, before the program ends as the signal would have ended it.  The
// old file is never touched, so it stays whole.
#pragma once

#include <signal.h>

#include <string>

// While one of these lives, the three signals wait: a temporary file is
// created or renamed and marked as such in one step.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous_;  // Windows holds them with a lock instead
#endif
};

// Marks `name`, just created by this program, for removal on one of the
// signals; returns its mark (-1 when no more can be marked, which leaves the
// file as a leftover for the next run).  Call it while the interrupts are
// held, right after creating the file.
int mark_temporary(const std::string& name);
// The file is renamed or removed: no longer this program's to remove.  Call
// it while the interrupts are held, right after the rename or removal.
void unmark_temporary(int mark);

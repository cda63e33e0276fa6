// An exclusive hold on a directory, so that two programs never work on the
// same adventure at once.
//
// The hold is the operating system's own: it goes with the process however
// the process ends (a kill included), and no file is ever left behind for the
// user to clean up.
#pragma once

#include <string>

class DirectoryLock {
 public:
  enum class Result {
    held,    // this process now holds the directory
    busy,    // another process holds it
    failed,  // it cannot be held at all (error() tells why)
  };

  DirectoryLock() = default;
  ~DirectoryLock();  // lets go of the directory
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the hold on `directory` without waiting for it.
  Result take(const std::string& directory);
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// The current directory as a path to show the user ("." when it cannot be
// found out).
std::string current_directory();

// Takes the hold on the current directory for a program that is about to
// change the adventure in it.  When it cannot, prints one line on standard
// output naming the directory and why, and returns false.
bool hold_current_directory(DirectoryLock& lock);

// The program's command line as UTF-8, the encoding every name has inside
// the programs.
#pragma once

// Where the system hands the arguments over in another encoding (Windows
// gives a program's narrow argv in its legacy code page), replaces argc and
// argv with the same arguments in UTF-8, so that a file in a folder with
// non-ASCII characters can be named.  Elsewhere it leaves them as they are.
// Called first thing in main().
void use_utf8_arguments(int& argc, char**& argv);

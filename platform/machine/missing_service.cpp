/*
 * Names the absent service on stderr, then aborts without running destructors.
 */
#include "platform/machine/missing_service.h"

#include <cstdio>
#include <cstdlib>

void missing_service(const char* what) {
  std::fprintf(stderr, "zanthar: no %s was installed\n", what);
  std::abort();
}

// SDL.h names the entry point as SDL wants it: on Windows, SDL's own main starts the
// process and calls this one.
#include <SDL.h>

#include "app/startup.h"

int main(int argc, char** argv) {
  return runGame(argc, argv);
}

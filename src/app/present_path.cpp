/*
 * Asks SDL for its software present path through environment variables, and on Windows does
 * nothing.
 */
#include "app/present_path.h"

#include <stdlib.h>

void preferPlainPresentation() {
#if !defined(_WIN32)
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
#endif
}

// How SDL presents the back buffer. Under sdl12-compat, SDL 2 would otherwise pick its OpenGL
// renderer on X, which loads a software rasteriser and LLVM just to copy one 640 x 480
// surface into the window every frame; its software renderer and a plain framebuffer show
// the same pixels for a fraction of the time, memory and start-up.
#pragma once

// Asks for the software path before SDL starts. A setting already in the environment (a
// player's own) is left as it is.
void preferPlainPresentation();

// What is let into SDL's event queue. The frame loop takes one event per frame, 50 a
// second, and the queue holds 128: a source that reports faster than that builds a backlog
// that delays every press behind it, and once the queue is full SDL drops whatever comes
// next, clicks, F2 and the close button included.
#pragma once

#include <SDL.h>

// Keeps the fast sources out of the queue. Called once, right after SDL starts.
void limitEventQueue();

// The queue's filter: 0 to leave the event out. An event that would only repeat the one
// waiting last in the queue adds nothing and is left out: a wheel notch behind a wheel
// notch (neither does anything but leave the button state at "not the left or right
// button"), and an expose behind an expose (the one waiting repaints the whole window when
// its frame comes, after all the damage so far). Everything else is let in, in order.
int SDLCALL keepEvent(const SDL_Event* event);

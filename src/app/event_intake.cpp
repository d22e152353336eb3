#include "app/event_intake.h"

namespace {

// SDL 1.2 holds at most this many events.
constexpr int kQueueCapacity = 128;

enum class Repeatable { No, Wheel, Expose };

Repeatable repeatable(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.button == SDL_BUTTON_WHEELUP ||
                     event.button.button == SDL_BUTTON_WHEELDOWN
                 ? Repeatable::Wheel
                 : Repeatable::No;
    case SDL_VIDEOEXPOSE:
      return Repeatable::Expose;
    default:
      return Repeatable::No;
  }
}

}  // namespace

int SDLCALL keepEvent(const SDL_Event* event) {
  const Repeatable kind = repeatable(*event);
  if (kind == Repeatable::No) return 1;
  // The filter runs before the event joins the queue, on the thread that pumps events
  // (here the game's only thread), so the queue can be looked at.
  SDL_Event waiting[kQueueCapacity];
  const int count = SDL_PeepEvents(waiting, kQueueCapacity, SDL_PEEKEVENT, SDL_ALLEVENTS);
  if (count <= 0) return 1;
  return repeatable(waiting[count - 1]) == kind ? 0 : 1;
}

void limitEventQueue() {
  // Motion changes nothing in the game (the pointer is sampled at the start of every frame),
  // yet a moving mouse reports itself 125 times a second or more. Activation events change
  // nothing either, and a pointer resting on the window's edge can cross it as often.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
  SDL_SetEventFilter(keepEvent);
}

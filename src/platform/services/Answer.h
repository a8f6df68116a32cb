#pragma once
// Who answers the stand-ins' prompts and videos. A person at a window answers them by hand. When
// nobody is there (a headless or screenshot run, or any run given --answer) the stand-in answers
// by itself, a moment after it opens, as the setting "answer" says:
//   accept  a prompt is accepted, a video watched to the end
//   watch   the same as accept
//   cancel  a prompt is cancelled, a video skipped (the default when nobody is there)
//   skip    the same as cancel
// While the scripted player (--tap) still has presses to make, it is the one who answers: the
// stand-ins wait for its taps.
namespace engine::services {

enum class Answer { Accept, Cancel };

// The program tells whether a person is at the window (a window run with "answer" = auto).
void setPlayerPresent(bool present);
// The scripted player tells whether it still has taps to make.
void setScriptedPlayerBusy(bool busy);
// True when the stand-ins must answer by themselves now.
bool answersAutomatically();
// What they answer then (accept/watch → Accept; cancel/skip/auto → Cancel).
Answer automaticAnswer();
// Seconds (real time) a stand-in waits before answering by itself.
inline constexpr float kAutomaticAnswerDelay = 0.6f;

}  // namespace engine::services

#pragma once
// The start-up trace (the program's --timings): milestones of the launch with the milliseconds
// since the program began (its first static initialiser), on standard output as they happen:
//   timings: start T ms WHAT
// Nothing is printed until enable() is called.
namespace engine::start_trace {

void enable();
bool enabled();
// Milliseconds since the program began.
double sinceStart();
// Prints the milestone when enabled; `what` names it ("window open", "first frame drawn").
void mark(const char* what);

}  // namespace engine::start_trace

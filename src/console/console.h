// The interactive console: one round prompts with ":", reads one command
// line and carries out one command.
#ifndef ZUV_CONSOLE_CONSOLE_H_
#define ZUV_CONSOLE_CONSOLE_H_

namespace zuv {

class Simulation;

// One console round on `simulation`'s console and command input. Returns
// go-on (false after Q, or when standard input has ended) and sets
// `advance` (true after A and V, which start an advance). A read that a
// stop signal interrupts ends the round with go-on and no advance, the
// prompt's line ended.
bool ConsoleRound(Simulation& simulation, bool& advance);

}  // namespace zuv

#endif  // ZUV_CONSOLE_CONSOLE_H_

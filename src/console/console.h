// The interactive console: one round prompts with ":", reads one command
// line and carries out one command.
#ifndef ZUV_CONSOLE_CONSOLE_H_
#define ZUV_CONSOLE_CONSOLE_H_

#include "model/code_set.h"

namespace zuv {

class LineReader;
class RunControl;
class TextOutput;
class World;

// The console's own state: its streams, which it does not own and which
// must outlive it, and the resources that count for U and K.
struct Console {
  Console(TextOutput& output, LineReader& commands)
      : output(output), commands(commands) {}

  TextOutput& output;
  LineReader& commands;
  CodeSet countedResources;
};

enum class ConsoleOutcome {
  kGoOn,     // a command was carried out; the next decision follows
  kAdvance,  // A or V: take a step, then decide again
  kQuit,     // Q, or the end of the command input
};

// One console round on `world` and `control`: the prompt and the replies go
// to the console's output, the item lines to the world's event log. A read
// that a stop signal interrupts ends the round with kGoOn, the prompt's line
// ended.
ConsoleOutcome ConsoleRound(Console& console, World& world,
                            RunControl& control);

}  // namespace zuv

#endif  // ZUV_CONSOLE_CONSOLE_H_

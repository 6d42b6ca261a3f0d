/*
 * Runs one round of the interactive console: prompt, read a line, pick the command by its first
 * character in either case. Most commands act at once on the world or on the settings; A and V
 * only leave a goal in the run control and return kAdvance, so the caller does the stepping.
 * Headings and replies go to the console's output, while printed items go to the world's event
 * log. Two counted sets narrow the commands: the run control's services for C and F, the console's
 * resources for U and K.
 */
#include "console/console.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "scenario/parse_number.h"

namespace zuv {
namespace {

// H prints these lines as they stand. Nothing ties them to the switch in ConsoleRound, so a new
// command has to be added in both places.
constexpr std::string_view kHelp[] = {
    "h - help",
    "u - uvolenie zdrojov",
    "c - vymazanie fronty",
    "p [zoznam kodov sluzieb oddelenych ciarkami]",
    "        - nastavenie sluzieb, ktore \"sa pocitaju\" (implicitne vsetky,",
    "          pri prazdnom alebo neplatnom zozname vsetky,",
    "          tento zoznam sa pouziva pri poveloch a, f, c)",
    "r [zoznam kodov zdrojov oddelenych ciarkami]",
    "        - nastaveni zdrojov, ktore \"sa pocitaju\" (implicitne vsetky,",
    "          pri prazdnom alebo neplatnom zozname vsetky,",
    "          tento zoznam  sa pouziva pri povele u, k)",
    "a [cislo] - postup o najblizsi vyssi mozny pocet akcii (kt. \"sa pocitaju",
    "v [cislo] - postup o najblizsi vyssi mozny pocet sekund",
    "t - vypis casu v sekundach od zaciatku simulacie",
    "q - koniec",
    "z - vypis zdrojov",
    "s - vypis sluzieb",
    "f - vypis fronty",
    "k - vypis prevadzanych akci",
    "d [cislo] - zmena dlzky kroku (v sekundach)",
};

// The line from its third character on.
std::string_view Argument(std::string_view line) {
  // The size test keeps substr from throwing on a line shorter than two characters. The second
  // character is skipped whatever it is, so "p 3,4" gives "3,4".
  return line.size() > 2 ? line.substr(2) : std::string_view();
}

std::uint16_t NumberArgument(std::string_view line) {
  // The cast keeps the low 16 bits: a parsed 65546 becomes 10.
  return static_cast<std::uint16_t>(ParseInteger(Argument(line)));
}

// Only "," separates; every other character goes through the digit formula.
// An empty result means every code of `all`.
CodeSet CodeList(std::string_view line, const CodeSet& all) {
  CodeSet codes;
  std::string_view text = Argument(line);
  std::size_t at = 0;
  while (at < text.size()) {
    std::uint8_t code = 0;
    while (at < text.size() && text[at] != ',') {
      // The code wraps to 8 bits at each character: "12" goes 1, 12, and "300" goes 3, 30, 44.
      code = static_cast<std::uint8_t>(
          code * 10 + static_cast<unsigned char>(text[at]) - 48);
      ++at;
    }
    // An empty place between commas includes code 0, as in "1,,2". A comma at the end adds
    // nothing, because the outer loop has then run out of text.
    codes.Include(code);
    ++at;
  }
  return codes.IsEmpty() ? all : codes;
}

void Release(Console& console, World& world) {
  console.output.Text("UVOLNENIE cas: ").Integer(world.clock, 5);
  console.output.EndLine();
  ActionList& actions = *world.actions;
  // The list keeps the walk's position itself, which is what lets RemoveCurrent drop the item just
  // visited and Next go on from there.
  for (ListItem* item = actions.First(); item != nullptr; item = actions.Next()) {
    auto* action = As<Action>(item);
    if (!console.countedResources.Contains(action->resource()->GetCode())) {
      continue;
    }
    // Logging, the observer and the trip all read the action while it still holds its resource, so
    // they come before Release and RemoveCurrent.
    action->Print(*world.eventLog);
    if (world.observer != nullptr) {
      world.observer->OnRelease(*action, world.now);
    }
    // Its customer leaves unserved, and so ends its trip.
    if (action->trip() != 0) world.routes.Close(action->trip());
    action->Release();
    actions.RemoveCurrent();
  }
}

void Clear(Console& console, World& world, const RunControl& control) {
  console.output.Text("VYMAZANIE cas: ").Integer(world.clock, 5);
  console.output.EndLine();
  // Works on waiting requests as Release does on running actions, but chooses by service. The
  // heading above is printed even when no request matches.
  world.queue->RemoveForServices(
      control.countedServices, [&](const Request& request) {
        request.Print(*world.eventLog);
        if (world.observer != nullptr) {
          world.observer->OnClear(request, world.now);
        }
        if (request.trip() != 0) world.routes.Close(request.trip());
      });
}

}  // namespace

ConsoleOutcome ConsoleRound(Console& console, World& world,
                            RunControl& control) {
  TextOutput& out = console.output;
  TextOutput& log = *world.eventLog;
  out.Text(":");
  // The prompt has no line end, so it is flushed before the read starts to wait.
  out.Flush();
  std::string line;
  if (!console.commands.ReadLine(line)) {
    if (console.commands.interrupted()) {
      // Ctrl-C drops the line being typed; a new prompt follows.
      out.EndLine();
      return ConsoleOutcome::kGoOn;
    }
    // The end of input. On a terminal the next prompt, the shell's, is to
    // start on a line of its own.
    if (out.toTerminal()) out.EndLine();
    return ConsoleOutcome::kQuit;
  }

  // An empty line becomes '\0', which matches no case and so gets the hint to type h.
  char letter = line.empty() ? '\0' : line[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  switch (letter) {
    case 'H':
      for (std::string_view text : kHelp) out.Text(text).EndLine();
      break;
    case 'U':
      Release(console, world);
      break;
    case 'C':
      Clear(console, world, control);
      break;
    case 'P':
      control.countedServices = CodeList(line, world.allServices);
      break;
    case 'R':
      console.countedResources = CodeList(line, world.allResources);
      break;
    case 'A':
      // A and V each zero the other's goal, so a goal left by an earlier command cannot stop the
      // new advance.
      control.actionBudget = NumberArgument(line);
      control.timeTarget = 0;
      return ConsoleOutcome::kAdvance;
    case 'V':
      control.actionBudget = 0;
      // By the step rule one step length is added on top of the argument: at clock 100 with a step
      // of 10, "v 30" aims at 140.
      control.timeTarget =
          control.time == TimeRule::kEvents
              ? control.AdvanceTarget(world.clock, NumberArgument(line))
              : ClockPlus(ClockPlus(world.clock, NumberArgument(line)),
                          control.stepLength);
      return ConsoleOutcome::kAdvance;
    case 'T':
      out.Integer(world.clock).EndLine();
      break;
    case 'Q':
      return ConsoleOutcome::kQuit;
    case 'Z':
      out.Text("ZDROJE").EndLine();
      world.resources->PrintAll(log);
      break;
    case 'S':
      out.Text("SLUZBY").EndLine();
      world.services->PrintAll(log);
      break;
    case 'F':
      out.Text("FRONTA").EndLine();
      world.queue->PrintForServices(log, control.countedServices);
      break;
    case 'K':
      out.Text("VYKONAVANE AKCIE").EndLine();
      world.actions->PrintForResources(log, console.countedResources);
      break;
    case 'D':
      control.stepLength = NumberArgument(line);
      break;
    default:
      out.Text("zadaj: h").EndLine();
      break;
  }
  return ConsoleOutcome::kGoOn;
}

}  // namespace zuv

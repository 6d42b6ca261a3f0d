#include "console/console.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "scenario/parse_number.h"
#include "shell/simulation.h"

namespace zuv {
namespace {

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
  return line.size() > 2 ? line.substr(2) : std::string_view();
}

std::uint16_t NumberArgument(std::string_view line) {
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
      code = static_cast<std::uint8_t>(
          code * 10 + static_cast<unsigned char>(text[at]) - 48);
      ++at;
    }
    codes.Include(code);
    ++at;
  }
  return codes.IsEmpty() ? all : codes;
}

void Release(Simulation& simulation) {
  simulation.console.Text("UVOLNENIE cas: ").Integer(simulation.clock, 5);
  simulation.console.EndLine();
  ActionList& actions = *simulation.actions;
  for (ListItem* item = actions.First(); item != nullptr; item = actions.Next()) {
    auto* action = As<Action>(item);
    if (!simulation.countedResources.Contains(action->resource()->GetCode())) {
      continue;
    }
    action->Print(*simulation.eventLog);
    action->Release();
    actions.RemoveCurrent();
  }
}

void Clear(Simulation& simulation) {
  simulation.console.Text("VYMAZANIE cas: ").Integer(simulation.clock, 5);
  simulation.console.EndLine();
  RequestQueue& queue = *simulation.queue;
  for (ListItem* item = queue.First(); item != nullptr; item = queue.Next()) {
    auto* request = As<Request>(item);
    if (!simulation.countedServices.Contains(request->service()->code())) {
      continue;
    }
    request->Print(*simulation.eventLog);
    queue.RemoveCurrent();
  }
}

}  // namespace

bool ConsoleRound(Simulation& simulation, bool& advance) {
  advance = false;
  TextOutput& console = simulation.console;
  console.Text(":");
  console.Flush();
  std::string line;
  if (!simulation.commands.ReadLine(line)) {
    if (simulation.commands.interrupted()) {
      // Ctrl-C drops the line being typed; a new prompt follows below.
      console.EndLine();
      return true;
    }
    // The end of input. On a terminal the next prompt, the shell's, is to
    // start on a line of its own.
    if (console.toTerminal()) console.EndLine();
    return false;
  }

  char letter = line.empty() ? '\0' : line[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  switch (letter) {
    case 'H':
      for (std::string_view text : kHelp) console.Text(text).EndLine();
      break;
    case 'U':
      Release(simulation);
      break;
    case 'C':
      Clear(simulation);
      break;
    case 'P':
      simulation.countedServices = CodeList(line, simulation.allServices);
      break;
    case 'R':
      simulation.countedResources = CodeList(line, simulation.allResources);
      break;
    case 'A':
      simulation.actionBudget = NumberArgument(line);
      simulation.timeTarget = 0;
      advance = true;
      break;
    case 'V':
      simulation.actionBudget = 0;
      simulation.timeTarget = ClockPlus(
          ClockPlus(simulation.clock, NumberArgument(line)),
          simulation.stepLength);
      advance = true;
      break;
    case 'T':
      console.Integer(simulation.clock).EndLine();
      break;
    case 'Q':
      return false;
    case 'Z':
      console.Text("ZDROJE").EndLine();
      simulation.resources->PrintAll(*simulation.eventLog);
      break;
    case 'S':
      console.Text("SLUZBY").EndLine();
      simulation.services->PrintAll(*simulation.eventLog);
      break;
    case 'F':
      console.Text("FRONTA").EndLine();
      simulation.queue->PrintForServices(*simulation.eventLog,
                                         simulation.countedServices);
      break;
    case 'K':
      console.Text("VYKONAVANE AKCIE").EndLine();
      simulation.actions->PrintForResources(*simulation.eventLog,
                                            simulation.countedResources);
      break;
    case 'D':
      simulation.stepLength = NumberArgument(line);
      break;
    default:
      console.Text("zadaj: h").EndLine();
      break;
  }
  return true;
}

}  // namespace zuv

/*
 * Simulates services whose requests queue for resources, in clock steps, as a scenario text
 * directs. RunReference builds a Simulation and calls Init, Run and Done in that order. Run
 * alternates between Control, which decides whether to step, prompt or stop, and Step, which hands
 * queued requests to resources and takes finished actions off their list. The lists own their
 * items, while the links between items are plain pointers. Time is kept twice: a 16-bit clock that
 * wraps and is printed, and a 64-bit elapsed count that orders the work.
 */
#include "reference/reference_model.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <string_view>

#include "engine/random_source.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "scenario/parse_number.h"

namespace zuv::reference {
namespace {

using Clock = std::uint16_t;
// Seconds since the start of the run: the sum of the step lengths taken.
using Elapsed = std::uint64_t;

// Compares on the wrapping clock: x is not before y when it lies 0 to 32766 ahead modulo 65536. So
// 5 is not before 65530 (difference 11), while 10 is before 20 (difference 65526). At a distance
// of 32767 or 32768 the answer is false both ways, so a false result does not make the swapped
// call true.
bool NotBefore(Clock x, Clock y) { return static_cast<Clock>(x - y) < 32767; }

Clock Plus(Clock x, Clock y) { return static_cast<Clock>(x + y); }

// Round half away from zero; false when the result leaves the signed 32-bit
// range.
bool Round(double x, std::int32_t& result) {
  double r = std::round(x);
  // The negated form also refuses NaN, for which both comparisons are false. The test must precede
  // the cast, which is undefined outside the range. On refusal `result` stays untouched, and
  // RoundLow16 relies on that.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
  result = static_cast<std::int32_t>(r);
  return true;
}

// Keeps the low 16 bits of the rounded value: 65539 becomes 3 and -1 becomes 65535. When Round
// refuses, r keeps its initial 0.
std::uint16_t RoundLow16(double x) {
  std::int32_t r = 0;
  Round(x, r);
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(r));
}

// The limit counts bytes. The result is a copy, so it outlives the scenario line it was cut from.
std::string Cut(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, limit));
}

class CodeSet {
 public:
  void MakeEmpty() {
    for (bool& b : bits_) b = false;
  }
  void Include(std::uint8_t code) { bits_[code] = true; }
  bool Contains(std::uint8_t code) const { return bits_[code]; }
  bool IsEmpty() const {
    for (bool b : bits_) {
      if (b) return false;
    }
    return true;
  }

 private:
  bool bits_[256] = {};
};

// ---- Lists ----------------------------------------------------------------

struct Item {
  virtual ~Item() = default;
  virtual void Print(TextOutput& out) const = 0;
};

struct Node {
  Item* item = nullptr;
  Node* next = nullptr;
};

// The cursor `current` belongs to the list, so a list supports one traversal at a time. Calls that
// walk the list, such as PrintAll or FindById, move the cursor and must not be made inside a loop
// over the same list.
class ItemList {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  virtual ~ItemList() {
    Node* node = first;
    while (node != nullptr) {
      Node* next = node->next;
      delete node->item;
      delete node;
      node = next;
    }
  }

  virtual Item* First() {
    current = first;
    return current != nullptr ? current->item : nullptr;
  }

  virtual Item* Next() {
    if (current != nullptr) current = current->next;
    return current != nullptr ? current->item : nullptr;
  }

  // Takes ownership of the item; the list deletes it later. The cursor is not moved.
  void Append(Item* item) {
    Node* node = new Node{item, nullptr};
    if (last == nullptr) {
      first = node;
    } else {
      last->next = node;
    }
    last = node;
  }

  void PrintAll(TextOutput& out) {
    for (Item* item = First(); item != nullptr; item = Next()) item->Print(out);
  }

 protected:
  Node* first = nullptr;
  Node* current = nullptr;
  Node* last = nullptr;
};

// Adds removal during a traversal. The nodes link forward only, so beforeCurrent trails the cursor
// by one node. The anchor carries no item and plays the node before the head; as a member it is
// not freed with the other nodes.
class RemovableList : public ItemList {
 public:
  RemovableList() : beforeCurrent(&anchor) {}

  Item* First() override {
    ItemList::First();
    beforeCurrent = &anchor;
    return current != nullptr ? current->item : nullptr;
  }

  Item* Next() override {
    if (current != nullptr) {
      beforeCurrent = current;
      current = current->next;
    }
    return current != nullptr ? current->item : nullptr;
  }

  // Deletes the current item and steps the cursor back, so that the loop's following Next() lands
  // on the successor. With A, B, C and the cursor on B, current becomes A and Next() gives C. Call
  // First() or Next() before removing again.
  void RemoveCurrent() {
    if (current == nullptr) return;
    Node* node = current;
    if (node == first) {
      first = node->next;
      beforeCurrent = nullptr;
      delete node->item;
      delete node;
      if (first == nullptr) {
        current = nullptr;
        last = nullptr;
      } else {
        // No real node precedes a removed head, so the cursor waits on the anchor. Next() then
        // yields the new head and points beforeCurrent at the anchor again.
        anchor.next = first;
        current = &anchor;
      }
      return;
    }
    beforeCurrent->next = node->next;
    // Append writes through `last`, so it must not keep pointing at the node freed below. Head
    // removal has already returned, so beforeCurrent is a real list node here.
    if (node == last) last = beforeCurrent;
    delete node->item;
    delete node;
    current = beforeCurrent;
  }

 protected:
  Node* beforeCurrent;
  Node anchor;
};

// ---- Model objects ----------------------------------------------------------

struct Service final : Item {
  Service(std::uint8_t c, std::uint16_t low, std::uint16_t high,
          std::uint16_t gap, std::uint16_t p, std::string_view n,
          std::string_view u)
      : code(c),
        name(Cut(n, 20)),
        unit(Cut(u, 5)),
        lowQuantity(low),
        highQuantity(high),
        meanGap(gap),
        price(p) {}

  // Every quantity that a request of this service can have: the arrivals
  // compute it from one draw of k / 32767, k from 0 to 32766. Ascending,
  // each once; worked out on first use.
  const std::vector<std::uint16_t>& PossibleQuantities() const {
    // Empty can only mean not yet computed, since k = 0 adds lowQuantity. The cached result holds
    // as long as the two bounds stay unchanged.
    if (possible.empty()) {
      std::vector<bool> seen(65536, false);
      auto span = static_cast<std::uint16_t>(highQuantity - lowQuantity);
      for (int k = 0; k < 32767; ++k) {
        double u = static_cast<double>(k) / 32767.0;
        // Must match the formula in GenerateArrivals, or CountedCompletionCanCome would judge
        // quantities that do not arrive. Bounds 100 and 103 give 100, 101, 102 and 103. With a
        // span above 32767 neighbouring draws lie more than 1 apart and skip values, so the draws
        // are tried one by one instead of filling the range.
        seen[RoundLow16(static_cast<double>(span) * u +
                        static_cast<double>(lowQuantity))] = true;
      }
      for (int q = 0; q < 65536; ++q) {
        if (seen[static_cast<std::size_t>(q)]) {
          possible.push_back(static_cast<std::uint16_t>(q));
        }
      }
    }
    return possible;
  }

  void Print(TextOutput& out) const override {
    out.Text("ID: ").Integer(code, 3);
    out.Text("\tpopis: ").Text(name);
    out.Text("\trozsah: ").Integer(lowQuantity);
    out.Text("-").Integer(highQuantity);
    out.Text("\tpriem. medzicas: ").Integer(meanGap);
    out.EndLine();
  }

  std::uint8_t code;
  std::string name;
  std::string unit;
  std::uint16_t lowQuantity;
  std::uint16_t highQuantity;
  std::uint16_t meanGap;
  std::uint16_t price;
  mutable std::vector<std::uint16_t> possible;
};

class ServiceList final : public ItemList {
 public:
  // Returns the first service in scenario order with this code, or null. A later service with the
  // same code is not found here, so resources bind to the earlier one.
  Service* FindById(std::uint8_t code) {
    for (Item* item = First(); item != nullptr; item = Next()) {
      auto* service = static_cast<Service*>(item);
      if (service->code == code) return service;
    }
    return nullptr;
  }
};

struct Request final : Item {
  Request(const Service* s, std::uint16_t q) : service(s), quantity(q) {}

  // This is quantity / 100 times price / 100: quantity 250 and price 1200 give 0.025 * 1200 = 30.
  // Step uses the same formula for the revenue.
  double Price() const {
    return static_cast<double>(quantity) / 10000.0 *
           static_cast<double>(service->price);
  }

  void Print(TextOutput& out) const override {
    out.Text("sluzba: ").Text(service->name);
    out.Text("\tmn.: ").Real(static_cast<double>(quantity) / 100.0);
    out.Text(service->unit);
    out.Text("\tcena: ").Real(Price());
    out.EndLine();
  }

  // Not owned, and never null: Price and Print follow it unchecked.
  const Service* service;
  std::uint16_t quantity;
};

struct Resource;

// Work in progress on one resource. The list sorts and completes actions by `due`; endTime is for
// printing, since its wrapped value cannot order them.
struct Action final : Item {
  Action(Resource* r, Clock end, Elapsed at)
      : resource(r), endTime(end), due(at) {}
  void Release() const;
  void Print(TextOutput& out) const override;

  Resource* resource;
  Clock endTime;  // the clock value shown
  Elapsed due;    // the elapsed time at which the work ends, never wrapped
};

// Carries one action at a time: Start clears `free` and Action::Release sets it again. `service`
// is null when the scenario names an unknown service code; such a resource is still listed but
// never starts, because every request has a service.
struct Resource : Item {
  Resource(std::uint8_t c, const Service* s, std::string_view n)
      : code(c), service(s), name(Cut(n, 20)) {}

  // `elapsed` is the run's elapsed time at `now`.
  virtual bool TryStart(const Request& request, Clock now, Elapsed elapsed,
                        TextOutput& log, Action*& action) = 0;

  // Whether the resource, offered a request of its service with quantity
  // `quantity` at the clock value `now`, would take it with a work time it
  // reports; false when it would refuse.
  virtual bool WorkTime(std::uint16_t quantity, Clock now,
                        std::int64_t& seconds) const = 0;

  void PrintLine(TextOutput& out) const {
    out.Text("ID ").Integer(code, 3);
    out.Text("\tsluzba: ");
    if (service != nullptr) {
      out.Integer(service->code, 3);
    } else {
      out.Text("---");
    }
    out.Text("\tpopis: ").Text(name);
    out.Text("\t");
    PrintField(out);
    out.Text("\tvolny: ").Boolean(free);
    out.EndLine();
  }

  void Print(TextOutput& out) const override { PrintLine(out); }
  virtual void PrintField(TextOutput& out) const = 0;

  // The common part of TryStart once the end time is known.
  bool Start(const Request& request, Clock now, Clock end, Elapsed due,
             TextOutput& log, Action*& action, const char* serviceLabel,
             const char* priceLabel) {
    free = false;
    // Freed automatically if a log write throws. The caller receives ownership only after the
    // whole line is written.
    std::unique_ptr<Action> made(new Action(this, end, due));
    log.Text("ZAC ");
    log.Text("cas: ").Integer(now);
    log.Text("\t").Text(serviceLabel).Text(service->name);
    log.Text("\t").Text("obsluha: ").Text(name);
    log.Text("\t").Text("mn.: ").Real(static_cast<double>(request.quantity) /
                                      100.0);
    log.Text(service->unit);
    log.Text("\t").Text(priceLabel).Real(request.Price());
    log.EndLine();
    action = made.release();
    return true;
  }

  std::uint8_t code;
  const Service* service;
  bool free = true;
  std::string name;
};

struct SpeedResource final : Resource {
  SpeedResource(std::uint8_t c, const Service* s, std::string_view n, double v)
      : Resource(c, s, n), speed(v) {}

  // Leaves the log and `action` untouched on refusal. Services are matched by address, not by
  // code.
  bool TryStart(const Request& request, Clock now, Elapsed elapsed,
                TextOutput& log, Action*& action) override {
    if (request.service != service || !free) return false;
    std::int64_t seconds = 0;
    if (!WorkTime(request.quantity, now, seconds)) return false;
    auto end = static_cast<std::int64_t>(now) + seconds;
    // The shown end keeps the low 16 bits while the due time adds the full seconds: 10 seconds
    // from clock 65530 show as 4 but fall due at elapsed + 10.
    return Start(request, now,
                 static_cast<Clock>(static_cast<std::uint64_t>(end)),
                 elapsed + static_cast<Elapsed>(seconds), log, action,
                 "sluzba: ", "  cena: ");
  }

  // The end time is quantity / speed + now, rounded; refused when the speed
  // is not above 0 or the rounded end leaves the signed 32-bit range.
  bool WorkTime(std::uint16_t quantity, Clock now,
                std::int64_t& seconds) const override {
    // The negated test refuses a NaN speed as well, and it keeps zero out of the division below.
    if (!(speed > 0)) return false;
    std::int32_t end = 0;
    if (!Round(static_cast<double>(quantity) / speed + static_cast<double>(now),
               end)) {
      return false;
    }
    // The end is rounded first and the start taken off afterwards: quantity 250 at speed 40 from
    // clock 100 ends at 106.25, rounded to 106, so the work takes 6 seconds. With a positive speed
    // the result is never negative.
    seconds = static_cast<std::int64_t>(end) - now;
    return true;
  }

  void PrintField(TextOutput& out) const override {
    out.Text("rychlost: ").Real(speed / 100.0);
  }

  double speed;
};

struct DurationResource final : Resource {
  DurationResource(std::uint8_t c, const Service* s, std::string_view n,
                   std::uint16_t d)
      : Resource(c, s, n), duration(d) {}

  bool TryStart(const Request& request, Clock now, Elapsed elapsed,
                TextOutput& log, Action*& action) override {
    if (request.service != service || !free) return false;
    return Start(request, now, Plus(now, duration), elapsed + duration, log,
                 action, "sluzba:  ", "cena: ");
  }

  // The duration holds for every quantity and start time, so this never refuses. It has to agree
  // with TryStart, because CanComplete judges a resource by this method alone.
  bool WorkTime(std::uint16_t, Clock, std::int64_t& seconds) const override {
    seconds = duration;
    return true;
  }

  void PrintField(TextOutput& out) const override {
    out.Text("doba:     ").Integer(duration);
  }

  std::uint16_t duration;
};

void Action::Release() const { resource->free = true; }

void Action::Print(TextOutput& out) const {
  out.Text("cas: ").Integer(endTime);
  out.Text("\tsluzba: ").Text(resource->service->name);
  out.Text("\tobsluha: ").Text(resource->name);
  out.EndLine();
}

class ResourceList final : public ItemList {
 public:
  // Offers the request in scenario order and stops at the first resource that takes it. On false
  // the request simply stays in the queue.
  bool TryStartAny(const Request& request, Clock now, Elapsed elapsed,
                   TextOutput& log, Action*& action) {
    for (Item* item = First(); item != nullptr; item = Next()) {
      if (static_cast<Resource*>(item)->TryStart(request, now, elapsed, log,
                                                 action)) {
        return true;
      }
    }
    return false;
  }
};

class RequestQueue final : public RemovableList {
 public:
  void PrintForServices(TextOutput& out, CodeSet codes) {
    for (Item* item = First(); item != nullptr; item = Next()) {
      auto* request = static_cast<Request*>(item);
      if (codes.Contains(request->service->code)) request->Print(out);
    }
  }
};

class ActionList final : public RemovableList {
 public:
  // Takes ownership of the action and ignores null. The list stays ascending by due time, and >=
  // places an equal one behind those present: adding 10 to 10, 20 puts the new action second, so
  // equal ends complete in the order they were started.
  void InsertSorted(Action* action) {
    if (action == nullptr) return;
    Node* trailing = nullptr;
    Node* scan = first;
    while (scan != nullptr &&
           action->due >= static_cast<Action*>(scan->item)->due) {
      trailing = scan;
      scan = scan->next;
    }
    Node* node = new Node{action, scan};
    if (trailing == nullptr) {
      first = node;
    } else {
      trailing->next = node;
    }
    if (scan == nullptr) last = node;
  }

  // The list is sorted, so if the head is not due nothing is. The node is freed but the action
  // passes to the caller. The cursor is not adjusted, so the next traversal has to begin with
  // First().
  Action* PopDue(Elapsed now) {
    if (first == nullptr) return nullptr;
    auto* action = static_cast<Action*>(first->item);
    if (action->due > now) return nullptr;
    Node* node = first;
    first = node->next;
    if (first == nullptr) last = nullptr;
    delete node;
    return action;
  }

  void PrintForResources(TextOutput& out, CodeSet codes) {
    for (Item* item = First(); item != nullptr; item = Next()) {
      auto* action = static_cast<Action*>(item);
      if (codes.Contains(action->resource->code)) action->Print(out);
    }
  }
};

// ---- The simulation ---------------------------------------------------------

struct Rejected {};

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

// Init must come before Run: until then the lists and log_ are null. After Done the lists are gone
// again.
class Simulation {
 public:
  explicit Simulation(Platform& platform)
      : platform_(platform),
        console_(platform.StandardOutput(), {},
                 TextOutput::Flushing::kEveryLine),
        commands_(platform.StandardInput(), {},
                  LineReader::Substitute::kIsText) {}

  void Init(const std::string& scenarioName, const std::string& logName) {
    // Seeding by time of day makes runs differ; control key 3 in the scenario replaces the seed.
    // This and the defaults below are set before the scenario is read, so that its lines can
    // override them.
    random_.SeedFromTimeOfDay(platform_.CurrentTimeOfDay());
    actions_ = std::make_unique<ActionList>();
    services_ = std::make_unique<ServiceList>();
    queue_ = std::make_unique<RequestQueue>();
    resources_ = std::make_unique<ResourceList>();
    interactive_ = false;
    stepLength_ = 10;
    timeTarget_ = 1000;
    actionBudget_ = 100;
    revenue_ = 0;
    std::unique_ptr<InputStream> file;
    if (int code = platform_.OpenForReading(scenarioName, file)) {
      Fail(code, kOpenFailed, scenarioName);
    }
    clock_ = 0;
    elapsed_ = 0;
    allServices_.MakeEmpty();
    allResources_.MakeEmpty();
    logName_ = logName;
    {
      // The inner scope ends the reader before the stream it reads from is closed.
      LineReader lines(*file, scenarioName, LineReader::Substitute::kEndsText);
      ReadScenario(lines);
    }
    if (int code = file->Close()) Fail(code, kCloseFailed, scenarioName);
    // The console sets the goals of an interactive run, so those from the scenario are dropped.
    // With clock 0 and a step length below 32767, target 0 counts as reached and the first Control
    // call prompts.
    if (interactive_) {
      timeTarget_ = 0;
      actionBudget_ = 0;
    }
    // Has to follow the reading, which fills the full sets.
    countedServices_ = allServices_;
    countedResources_ = allResources_;
    if (logName_.empty()) {
      log_ = &console_;
    } else {
      if (int code = platform_.CreateForWriting(logName_, logStream_)) {
        Fail(code, kCreateFailed, logName_);
      }
      // This output is buffered until full, so the last lines depend on the Close in Done or on
      // Salvage.
      logFile_ = std::make_unique<TextOutput>(*logStream_, logName_,
                                              TextOutput::Flushing::kWhenFull);
      log_ = logFile_.get();
    }
  }

  // A true result with `advance` false means that a console round ended without a step. The
  // commands A and V lead straight to Step without another Control call, so they take at least one
  // step, even with the number 0.
  void Run(const RunProfile* profile) {
    bool advance = false;
    while (Control(advance)) {
      if (!advance) continue;
      if (profile == nullptr || !profile->stepDone) {
        Step();
        continue;
      }
      // Times the step alone, leaving out the wait for console input and the scans in Control.
      auto start = std::chrono::steady_clock::now();
      Step();
      std::chrono::duration<double> took =
          std::chrono::steady_clock::now() - start;
      profile->stepDone(took.count());
    }
    if (profile != nullptr && profile->runEnded) {
      std::size_t waiting = 0;
      for (Item* item = queue_->First(); item != nullptr;
           item = queue_->Next()) {
        ++waiting;
      }
      profile->runEnded(waiting);
    }
  }

  void Done() {
    if (logFile_) {
      logFile_->Close();
    } else {
      console_.Flush();
    }
    // The services can go first although others point at them, since no item's destructor follows
    // those pointers.
    services_.reset();
    resources_.reset();
    queue_.reset();
    actions_.reset();
  }

  // Serves the failure path. The log file may not exist yet, because Init can throw before
  // creating it.
  void Salvage() noexcept {
    if (logFile_) logFile_->Salvage();
    console_.Salvage();
  }

  bool consoleLineOpen() const { return console_.lineOpen(); }

 private:
  // -- Scenario file --

  static std::string_view Field(std::string_view line, int number) {
    // Fields are counted from 1. In "3:100:500" field 2 is "100"; for field 4 position has moved
    // to 10, past the length 9, and the result is empty. The view points into `line` and is valid
    // only as long as that text.
    std::size_t position = 0;
    for (int i = 1; i <= number; ++i) {
      if (position > line.size()) return {};
      std::size_t colon = line.find(':', position);
      std::size_t end = colon == std::string_view::npos ? line.size() : colon;
      if (i == number) return line.substr(position, end - position);
      position = end + 1;
    }
    return {};
  }

  // Keeps the low 8 bits, so a parsed 300 becomes code 44.
  static std::uint8_t Byte(std::string_view line, int number) {
    return static_cast<std::uint8_t>(ParseInteger(Field(line, number)));
  }
  // Keeps the low 16 bits, so a parsed 70000 becomes 4464.
  static std::uint16_t Word(std::string_view line, int number) {
    return static_cast<std::uint16_t>(ParseInteger(Field(line, number)));
  }

  // Heading lines choose how the following lines are read; before any heading they count as
  // services, and INTERAKT leaves the section as it is. A service must stand above the resources
  // that name it, because FindById runs as each resource line is read.
  void ReadScenario(LineReader& lines) {
    enum { kServices, kSpeed, kDuration, kControl } section = kServices;
    std::string line;
    while (lines.ReadLine(line)) {
      if (!line.empty() && line[0] == '#') continue;
      if (line == "SLUZBY") {
        section = kServices;
      } else if (line == "ZDROJE1") {
        section = kSpeed;
      } else if (line == "ZDROJE2") {
        section = kDuration;
      } else if (line == "RIADENIE") {
        section = kControl;
      } else if (line == "INTERAKT") {
        interactive_ = true;
        logName_.clear();
      } else if (section == kServices) {
        auto* service = new Service(Byte(line, 1), Word(line, 2), Word(line, 3),
                                    Word(line, 4), Word(line, 5),
                                    Field(line, 6), Field(line, 7));
        services_->Append(service);
        allServices_.Include(service->code);
      } else if (section == kSpeed) {
        std::uint8_t code = Byte(line, 1);
        Service* service = services_->FindById(Byte(line, 2));
        resources_->Append(new SpeedResource(code, service, Field(line, 4),
                                             ParseReal(Field(line, 3))));
        allResources_.Include(code);
      } else if (section == kDuration) {
        std::uint8_t code = Byte(line, 1);
        Service* service = services_->FindById(Byte(line, 2));
        resources_->Append(
            new DurationResource(code, service, Field(line, 4), Word(line, 3)));
        allResources_.Include(code);
      } else {
        std::uint8_t key = Byte(line, 1);
        // Raised before the log file is created, so a rejected scenario leaves just the console
        // message. RunReference turns it into a return value of 0.
        if (key > 3) {
          console_.Text("Problemy so vstupnym suborom").EndLine();
          throw Rejected{};
        }
        std::uint16_t value = Word(line, 2);
        // Keys 0 and 1 each clear the other goal, so the later line wins. If neither occurs, both
        // defaults stay and the run goes on until both are met.
        switch (key) {
          case 0:
            timeTarget_ = value;
            actionBudget_ = 0;
            break;
          case 1:
            actionBudget_ = value;
            timeTarget_ = 0;
            break;
          case 2:
            stepLength_ = value;
            break;
          default:
            random_.SetSeed(value);
            break;
        }
      }
    }
  }

  // -- Run control --

  bool Control(bool& advance) {
    // Decisions look at the clock value after one more step. With target 1000, step length 10 and
    // no budget, the step from 980 to 990 is taken; then next is 1000, no longer below the target,
    // and the run ends at 990.
    Clock next = Plus(clock_, stepLength_);
    if (interactive_ && actionBudget_ == 0 && NotBefore(next, timeTarget_)) {
      return ConsoleRound(advance);
    }
    bool goOn = NotBefore(timeTarget_, Plus(next, 1)) || actionBudget_ > 0;
    if (goOn && CanNeverEnd(next)) {
      if (interactive_) {
        // The advance ends as if its targets were met; the console comes
        // back at the next decision.
        console_.Text("TRZBA: ").Real(revenue_).EndLine();
        revenue_ = 0;
        console_.Text("Ciel simulacie sa neda dosiahnut").EndLine();
        actionBudget_ = 0;
        // The following call computes the same `next`, finds this target reached and opens the
        // console.
        timeTarget_ = next;
        advance = false;
        return true;
      }
      console_.Text("Ciel simulacie sa neda dosiahnut").EndLine();
      goOn = false;
    }
    if (!goOn) {
      // A run that meets its goals ends here. Q and the end of console input return through
      // ConsoleRound above and skip this report.
      log_->Text("TRZBA: ").Real(revenue_).EndLine();
      DumpState();
    }
    advance = goOn;
    return goOn;
  }

  // Whether the run can provably never end from here on. With a budget to
  // spend, once the time target is reached (or the clock stands still) only
  // counted completions can end the run.
  bool CanNeverEnd(Clock next) {
    bool targetAhead = NotBefore(timeTarget_, Plus(next, 1));
    // Without a budget only time ends the run, and a clock that moves does reach the target.
    if (actionBudget_ == 0) return stepLength_ == 0 && targetAhead;
    // While time still has to pass, the verdict is put off, which also spares the scan below.
    if (targetAhead && stepLength_ != 0) return false;
    return !CountedCompletionCanCome();
  }

  bool Counted(const Service* service) const {
    return countedServices_.Contains(service->code);
  }

  // Whether an action ending at `due` ever becomes due: the clock moves, or
  // the elapsed time has reached it already.
  bool CanBecomeDue(Elapsed due) const {
    // Step pops actions by elapsed_, which stands still at step length 0; then only work already
    // due can still finish.
    return stepLength_ > 0 || due <= elapsed_;
  }

  // Whether `resource` can start a request of its service with `quantity`
  // at some later step, and that work can become due.
  bool CanComplete(const Resource& resource, std::uint16_t quantity) const {
    // The clock values at which later steps start requests: the present
    // clock and each step length on, modulo 65536. A larger start time only
    // makes a refusal more likely, so the smallest of them decides.
    Clock earliest = clock_;
    // Steps of length s reach every clock value with the same remainder modulo gcd(s, 65536).
    // Clock 30 with step 12 gives gcd 4 and 30 % 4 = 2, so 2 is the earliest start; an odd step
    // length reaches 0.
    if (stepLength_ > 0) {
      earliest = static_cast<Clock>(
          clock_ % std::gcd(static_cast<unsigned>(stepLength_), 65536u));
    }
    std::int64_t seconds = 0;
    if (!resource.WorkTime(quantity, earliest, seconds)) return false;
    // At step length 0 this admits only work of zero seconds.
    return CanBecomeDue(elapsed_ + static_cast<Elapsed>(seconds));
  }

  // Moves the cursors of the action, resource and queue lists, so call it between steps, as
  // Control does, and not from within a loop over one of them.
  bool CountedCompletionCanCome() {
    // Counted work in progress that can become due.
    for (Item* item = actions_->First(); item != nullptr;
         item = actions_->Next()) {
      auto* action = static_cast<Action*>(item);
      if (Counted(action->resource->service) && CanBecomeDue(action->due)) {
        return true;
      }
    }
    // A resource of a counted service that is free or will be, and can take
    // and complete a request that is waiting or one that can still come.
    for (Item* item = resources_->First(); item != nullptr;
         item = resources_->Next()) {
      auto* resource = static_cast<Resource*>(item);
      const Service* service = resource->service;
      if (service == nullptr || !Counted(service)) continue;
      if (!resource->free && !WillBeFreed(*resource)) continue;
      for (Item* waiting = queue_->First(); waiting != nullptr;
           waiting = queue_->Next()) {
        auto* request = static_cast<Request*>(waiting);
        if (request->service == service &&
            CanComplete(*resource, request->quantity)) {
          return true;
        }
      }
      // A mean gap of 0 brings no arrivals, so only the waiting requests checked above count for
      // this service.
      if (service->meanGap == 0) continue;
      for (std::uint16_t quantity : service->PossibleQuantities()) {
        if (CanComplete(*resource, quantity)) return true;
      }
    }
    return false;
  }

  bool WillBeFreed(const Resource& resource) {
    for (Item* item = actions_->First(); item != nullptr;
         item = actions_->Next()) {
      auto* action = static_cast<Action*>(item);
      // A busy resource has a single action, so the first match decides.
      if (action->resource == &resource) return CanBecomeDue(action->due);
    }
    return false;
  }

  // Uses the full sets, so the final report ignores any selection made with P or R.
  void DumpState() {
    log_->Text("VYKONAVA SA").EndLine();
    actions_->PrintForResources(*log_, allResources_);
    log_->Text("CAKA NA VYKONANIE").EndLine();
    queue_->PrintForServices(*log_, allServices_);
  }

  // -- The step --

  void Step() {
    // Starting comes before the clock moves, so work is timed from the old clock value. Requests
    // that arrive and resources that are freed later in this step have to wait for the next one.
    for (Item* item = queue_->First(); item != nullptr; item = queue_->Next()) {
      auto* request = static_cast<Request*>(item);
      Action* action = nullptr;
      if (resources_->TryStartAny(*request, clock_, elapsed_, *log_, action)) {
        // Revenue is booked when work starts, not when it ends. This must precede RemoveCurrent,
        // which deletes the request.
        revenue_ = static_cast<double>(request->quantity) / 10000.0 *
                       static_cast<double>(request->service->price) +
                   revenue_;
        queue_->RemoveCurrent();
        actions_->InsertSorted(action);
      }
    }

    clock_ = Plus(clock_, stepLength_);
    elapsed_ += stepLength_;

    // Work of 25 seconds begun at elapsed 0 with step length 10 is completed when elapsed_ reaches
    // 30, yet its line shows the end time 25. Work of zero seconds ends in the step that started
    // it.
    while (Action* due = actions_->PopDue(elapsed_)) {
      std::unique_ptr<Action> action(due);
      log_->Text("KON ");
      action->Print(*log_);
      action->Release();
      // The test for zero keeps the unsigned budget from wrapping when more counted work ends in
      // one step than was asked for.
      if (actionBudget_ != 0 &&
          countedServices_.Contains(action->resource->service->code)) {
        --actionBudget_;
      }
    }

    GenerateArrivals();

    // The same condition under which Control opens the console, so the revenue appears once before
    // the prompt and then restarts from 0. Change both together.
    if (actionBudget_ == 0 && interactive_ &&
        NotBefore(Plus(clock_, stepLength_), timeTarget_)) {
      console_.Text("TRZBA: ").Real(revenue_).EndLine();
      revenue_ = 0;
    }
  }

  void GenerateArrivals() {
    for (Item* item = services_->First(); item != nullptr;
         item = services_->Next()) {
      auto* service = static_cast<Service*>(item);
      if (service->meanGap == 0) continue;
      double x = static_cast<double>(stepLength_) /
                 static_cast<double>(service->meanGap);
      // Step length 10 and mean gap 40 give x = 0.25: a draw below 0.25 yields no request, any
      // other yields one. The count is drawn first, then one number per request, so reordering the
      // draws changes what a given seed produces.
      std::uint16_t count = RoundLow16(x + random_.UniformFraction());
      auto span = static_cast<std::uint16_t>(service->highQuantity -
                                             service->lowQuantity);
      for (unsigned i = 0; i < count; ++i) {
        double u = random_.UniformFraction();
        std::uint16_t quantity =
            RoundLow16(static_cast<double>(span) * u +
                       static_cast<double>(service->lowQuantity));
        queue_->Append(new Request(service, quantity));
      }
    }
  }

  // -- The console --

  static std::string_view Argument(std::string_view line) {
    // Skips the letter and the character after it, whatever that is: "v 25" gives "25".
    return line.size() >= 3 ? line.substr(2) : std::string_view();
  }

  static void ReadCodes(std::string_view line, CodeSet& set,
                        const CodeSet& all) {
    set.MakeEmpty();
    // Codes start after the letter and one separator, as in Argument. "p 3,300" selects 3 and 44,
    // because each code is built modulo 256, and an empty piece before a comma selects code 0.
    std::size_t position = 2;
    std::uint8_t code = 0;
    while (position < line.size()) {
      while (position < line.size() && line[position] != ',') {
        code = static_cast<std::uint8_t>(
            (code * 10 + static_cast<unsigned char>(line[position]) - 48) %
            256);
        ++position;
      }
      set.Include(code);
      code = 0;
      ++position;
    }
    // With no text after the separator nothing was included, and the selection falls back to
    // everything.
    if (set.IsEmpty()) set = all;
  }

  // False ends the run; `advance` tells Run whether to take a step. Runs only in interactive mode,
  // where Init has made log_ the console, so headings and rows appear together.
  bool ConsoleRound(bool& advance) {
    bool goOn = true;
    advance = false;
    console_.Text(":");
    // The prompt has no line end, and this console flushes by line, so it has to be pushed out
    // before waiting for input.
    console_.Flush();
    std::string line;
    if (!commands_.ReadLine(line)) return false;
    char letter = line.empty() ? 0 : line[0];
    if (letter >= 'a' && letter <= 'z')
      letter = static_cast<char>(letter - 'a' + 'A');
    // Parsed for every command, including those that take a list or nothing; A, V and D use the
    // result.
    std::uint16_t number =
        static_cast<std::uint16_t>(ParseInteger(Argument(line)));
    switch (letter) {
      case 'H':
        for (std::string_view text : kHelp) console_.Text(text).EndLine();
        break;
      case 'U':
        console_.Text("UVOLNENIE cas: ").Integer(clock_, 5).EndLine();
        for (Item* item = actions_->First(); item != nullptr;
             item = actions_->Next()) {
          auto* action = static_cast<Action*>(item);
          if (countedResources_.Contains(action->resource->code)) {
            action->Print(*log_);
            // Release needs the action that RemoveCurrent deletes, so the order matters. Neither
            // the budget nor the revenue changes: this work does not count as completed, but its
            // price stays booked.
            action->Release();
            actions_->RemoveCurrent();
          }
        }
        break;
      case 'C':
        console_.Text("VYMAZANIE cas: ").Integer(clock_, 5).EndLine();
        for (Item* item = queue_->First(); item != nullptr;
             item = queue_->Next()) {
          auto* request = static_cast<Request*>(item);
          if (countedServices_.Contains(request->service->code)) {
            request->Print(*log_);
            queue_->RemoveCurrent();
          }
        }
        break;
      case 'P':
        ReadCodes(line, countedServices_, allServices_);
        break;
      case 'R':
        ReadCodes(line, countedResources_, allResources_);
        break;
      case 'A':
        actionBudget_ = number;
        timeTarget_ = 0;
        advance = true;
        break;
      case 'V':
        actionBudget_ = 0;
        // The extra step length offsets the look-ahead in Control and rounds the time up to whole
        // steps: 25 from clock 0 with step 10 sets target 35, and at clock 30 next is 40, so the
        // console returns there.
        timeTarget_ = Plus(Plus(clock_, number), stepLength_);
        advance = true;
        break;
      case 'T':
        console_.Integer(clock_).EndLine();
        break;
      case 'Q':
        goOn = false;
        break;
      case 'Z':
        console_.Text("ZDROJE").EndLine();
        resources_->PrintAll(*log_);
        break;
      case 'S':
        console_.Text("SLUZBY").EndLine();
        services_->PrintAll(*log_);
        break;
      case 'F':
        console_.Text("FRONTA").EndLine();
        queue_->PrintForServices(*log_, countedServices_);
        break;
      case 'K':
        console_.Text("VYKONAVANE AKCIE").EndLine();
        actions_->PrintForResources(*log_, countedResources_);
        break;
      case 'D':
        // The time target stays, so a shorter step can put it ahead again: at clock 30 with target
        // 35, changing 10 to 2 makes next 32, and the run moves on to 34 before it prompts.
        stepLength_ = number;
        break;
      default:
        console_.Text("zadaj: h").EndLine();
        break;
    }
    return goOn;
  }

  Platform& platform_;
  TextOutput console_;
  LineReader commands_;
  RandomSource random_;

  Clock clock_ = 0;
  Elapsed elapsed_ = 0;
  std::unique_ptr<ServiceList> services_;
  std::unique_ptr<ResourceList> resources_;
  std::unique_ptr<RequestQueue> queue_;
  std::unique_ptr<ActionList> actions_;
  // Not owned: points at console_ or at the output held by logFile_.
  TextOutput* log_ = nullptr;
  Clock timeTarget_ = 1000;
  std::uint16_t actionBudget_ = 100;
  bool interactive_ = false;
  CodeSet countedServices_;
  CodeSet countedResources_;
  CodeSet allServices_;
  CodeSet allResources_;
  std::uint16_t stepLength_ = 10;
  double revenue_ = 0;

  std::string logName_;
  std::unique_ptr<OutputStream> logStream_;
  // Writes through *logStream_. Declared after it, so it is destroyed first.
  std::unique_ptr<TextOutput> logFile_;
};

}  // namespace

int RunReference(const std::vector<std::string>& arguments, Platform& platform,
                 const RunProfile* profile) {
  std::string scenarioName = arguments.size() > 0 ? arguments[0] : "zuv.inp";
  std::string logName = arguments.size() > 1 ? arguments[1] : "zuv.out";
  // Declared outside the try block so that the handlers can still salvage its output; it is null
  // if construction itself failed.
  std::unique_ptr<Simulation> simulation;
  try {
    simulation = std::make_unique<Simulation>(platform);
    simulation->Init(scenarioName, logName);
    simulation->Run(profile);
    simulation->Done();
    return 0;
  } catch (const Rejected&) {
    return 0;
  } catch (const FatalError& error) {
    if (simulation) simulation->Salvage();
    return ReportFatal(platform, error,
                       simulation && simulation->consoleLineOpen());
  } catch (const std::bad_alloc&) {
    if (simulation) simulation->Salvage();
    return ReportFatal(platform, FatalError(kOutOfMemory, kMemoryFailed, {}),
                       simulation && simulation->consoleLineOpen());
  }
}

}  // namespace zuv::reference

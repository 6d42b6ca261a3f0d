#include "scenario/scenario_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/rules.h"
#include "model/clock.h"
#include "model/fraction.h"
#include "model/resource.h"
#include "model/rounding.h"
#include "model/service.h"
#include "model/text_limits.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "platform/utf8.h"
#include "scenario/scenario_lines.h"
#include "scenario/route_check.h"
#include "scenario/scenario_reader.h"
#include "scenario/schedule_check.h"

namespace zuv {
namespace {

// A resource's mean time of work on a request of `service` by the event
// rule (exact, unrounded).
double MeanExactWork(const Service& service, const Resource& resource);

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text).push_back('\'');
  return quoted;
}

// Why a text that is not a well-formed number is probably not meant so.
std::string Hint(std::string_view text) {
  // The empty text has to be handled first, since back() below needs at least one character. A
  // comma is named before a trailing blank, so "1,5 " gets the hint about the comma.
  if (text.empty()) return "prazdne";
  if (text.find(',') != std::string_view::npos) {
    return Quoted(text) + " (desatinna ciarka? cislo pise desatinnu bodku)";
  }
  if (text.back() == ' ' || text.back() == '\t') {
    return Quoted(text) + " (medzera na konci)";
  }
  return Quoted(text);
}

// The bytes as hexadecimal pairs: "C3 A1".
std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Without the unsigned type a byte such as C3 could be negative and index outside the digits.
    // As 195 it gives 12 and 3, that is "C3".
    auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += "0123456789ABCDEF"[b >> 4];
    out += "0123456789ABCDEF"[b & 15];
  }
  return out;
}

// The keywords of the sections whose want of the event rule one finding
// names: "A, B a C".
std::string SharedEventSections() {
  std::vector<std::string_view> keywords;
  for (const SectionRule& rule : SectionRules()) {
    if (rule.events == EventNeed::kShared) keywords.push_back(rule.keyword);
  }
  std::string words;
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (i > 0) words += i + 1 == keywords.size() ? " a " : ", ";
    words += keywords[i];
  }
  return words;
}

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Drops blanks and tabs wherever they stand and raises a to z only, so " Sluz by" becomes
// "SLUZBY". Bytes outside ASCII pass unchanged.
std::string Upper(std::string_view text) {
  std::string upper;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  return upper;
}

struct ServiceSeen {
  int line;
  std::unique_ptr<Service> service;
  bool served = false;
  bool takesLargest = false;  // some resource takes its largest quantity
  // The resources bound to it that take some of its quantities.
  std::vector<std::unique_ptr<Resource>> resources;
  // The smallest and the largest quantity its draws give, once a resource
  // needed them.
  std::optional<std::pair<std::uint16_t, std::uint16_t>> quantities;
};

class Checker {
 public:
  Checker() { firstService_.fill(-1); }
  void Line(int number, std::string_view line, bool cut);
  // `substitute`: the line of a character 26 that ended the text, 0 for
  // none; `after`: whether text followed it. `arrivals` and `work` replace
  // the file's rules where given.
  // `utf8`: whether the whole file is UTF-8, which is how zuvlab then
  // reads its names.
  std::vector<Finding> Finish(int substitute, bool after, bool utf8,
                              std::optional<ArrivalRule> arrivals,
                              std::optional<WorkRule> work,
                              std::optional<TimeRule> time);

 private:
  // A finding of what the program reads as it is written, but is probably
  // not meant so.
  void Say(std::string text) {
    if (!mute_) findings_.push_back({number_, std::move(text), false});
  }
  // A finding of a line that the program reads otherwise than written (or
  // not at all), which changes what a run means: a warning of every command
  // that runs the scenario.
  void Warn(std::string text) {
    if (!mute_) findings_.push_back({number_, std::move(text), true});
  }
  // A number field: says when it is not well formed or does not fit in
  // `bits` bits (8 or 16).
  void Integer(const Fields& fields, int field, std::string_view name,
               int bits);
  // The same for a number's `text` within a field that the line reaches or
  // not (`present`).
  void IntegerText(std::string_view text, bool present, int field,
                   std::string_view name, int bits);
  // A record line of the current section: its fields as the section's
  // rule lists them, and the checks of the record as a whole.
  void Record(const Fields& fields);
  // One field, by its rule; `forService`: a costs line of a service.
  void Field(const Fields& fields, const FieldRule& rule, bool forService);
  // A real field, whose findings are the section's own.
  void RealField(const Fields& fields, int number, const std::string& words);
  // The checks of a record that looks at more than one field, between the
  // rule's first fields and the rest.
  void RecordChecks(const Fields& fields, bool forService);
  // The first service with `code` so far, or null: the one a resource
  // line binds to, and the one a patience line applies to.
  ServiceSeen* FirstService(std::uint8_t code);
  // A resource line's work times against its service's quantities.
  void ResourceWork(const Fields& fields);
  void ControlLine(const Fields& fields);
  // A line of SMENY that begins with a word: the opening clock, or a word
  // that nothing reads.
  void ClockLine(const Fields& fields);
  // The patience section's findings that need the whole file.
  void PatienceFindings();
  // The findings of Poisson arrivals for one service: a step long against
  // its work, a load its resources cannot carry.
  void PoissonFindings(const ServiceSeen& seen);
  // A text field kept to `limit` bytes: says when it is written in UTF-8,
  // and when the cut splits one of its characters.
  void TextField(const Fields& fields, int field, std::string_view name,
                 std::size_t limit);

  int number_ = 0;
  Section section_ = Section::kServices;
  // The first line read only by the event rule (a schedule section's
  // keyword, 8:1), or 0.
  int eventsOnly_ = 0;
  std::vector<ScheduleFacts::Line> scheduleLines_;
  std::vector<ServiceSeen> services_;
  // By code: the place in services_ of the first service with it, or -1.
  std::array<std::ptrdiff_t, 256> firstService_;
  std::array<bool, 256> resourceCode_{};  // a resource has the code
  bool highNames_ = false;  // a name or unit has a byte above 127
  bool utf8Names_ = false;  // one has a UTF-8 sequence
  // The costs section's lines: a service's material or a resource's cost
  // per hour, by code.
  struct CostSeen {
    int line;
    bool service;
    std::uint8_t code;
  };
  std::vector<CostSeen> costs_;
  // By code, for resources [0] and services [1]: the line of the last
  // costs line for it, or 0.
  std::array<std::array<int, 256>, 2> costLine_{};
  // The patience section's keyword and lines.
  int patienceKeyword_ = 0;
  struct PatienceSeen {
    int line;
    std::uint8_t code;
    double patience;
    bool hasRoom;
    std::uint16_t room;
  };
  std::vector<PatienceSeen> patience_;
  // The lines that the routes' and skills' findings need.
  RouteFacts routes_;
  // The file's own time rule, before a command's choice replaces it.
  TimeRule fileTime_ = TimeRule::kSteps;
  // What the control lines set, as the reader applies them.
  ScenarioSettings settings_;
  // Set by a control line for which the file is refused. Line then ignores the rest, and Finish
  // leaves out the remark on the missing seed.
  bool rejected_ = false;
  bool mute_ = false;  // the line's findings are said once, by its first
  std::vector<Finding> findings_;
};

void Checker::Integer(const Fields& fields, int field, std::string_view name,
                      int bits) {
  IntegerText(fields.Text(field), fields.Has(field), field, name, bits);
}

void Checker::IntegerText(std::string_view text, bool present, int field,
                          std::string_view name, int bits) {
  std::optional<std::int32_t> value = ReadInteger(text);
  std::int32_t high = bits == 8 ? 255 : 65535;
  if (value && *value >= 0 && *value <= high) return;
  std::string label = "pole " + std::to_string(field) + " (" +
                      std::string(name) + ")";
  if (!value) {
    if (!present) {
      Warn(label + " chyba, cita sa ako 0");
    } else {
      Warn(label + " nie je cislo: " + Hint(text) + ", cita sa ako 0");
    }
    return;
  }
  std::int32_t kept = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(*value) & static_cast<std::uint32_t>(high));
  Warn(label + " " + std::to_string(*value) + " je mimo 0 az " + std::to_string(high) +
       ", cita sa ako " + std::to_string(kept));
}

void Checker::TextField(const Fields& fields, int field, std::string_view name,
                        std::size_t limit) {
  std::string_view text = fields.Text(field);
  bool high = false;
  for (char c : text) high = high || static_cast<unsigned char>(c) >= 0x80;
  highNames_ = highNames_ || high;
  // A UTF-8 sequence has bytes above 127; a cut, more bytes than kept.
  if (!high && text.size() <= limit) return;
  const std::string label = "pole " + std::to_string(field) + " (" + std::string(name) + ")";
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) continue;
    utf8Names_ = true;
    Say(label + " je napisane v UTF-8 (napr. bajty " + HexBytes(text.substr(at, length)) +
        " su jeden znak): zuv cita subor v Latin-1, kazdy bajt ako znak, a tak sa " +
        std::string(name) + " ukaze inak, nez je napisany");
    break;
  }
  if (text.size() <= limit) return;
  // The sequence that the cut falls into starts at most three bytes back.
  for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
    std::size_t length = Utf8SequenceAt(text, limit - back);
    if (length > back) {
      Say(label + " sa skracuje na " + std::to_string(limit) +
          " bajtov a rez rozdeli znak UTF-8 (bajty " +
          HexBytes(text.substr(limit - back, length)) + "): zostane z neho len cast");
      break;
    }
  }
}

void Checker::Line(int number, std::string_view line, bool cut) {
  number_ = number;
  mute_ = false;
  if (rejected_) return;
  if (number == 1 && line.starts_with(kByteOrderMark)) {
    // What follows reads as a record of zeros: that says it all.
    std::string rest = Upper(line.substr(kByteOrderMark.size()));
    std::string after;
    for (const Keyword& keyword : Keywords()) {
      if (rest == keyword.text) {
        after = ": riadok preto nie je klucove slovo " + std::string(keyword.text) +
                ", ale zaznam s nulami";
      }
    }
    Warn("subor zacina bajtmi EF BB BF (znacka poradia bajtov, ktoru pise UTF-8): zuv ich "
         "cita ako text prveho pola" + after);
    mute_ = true;
  }
  if (cut) {
    Warn("riadok je dlhsi ako 255 znakov: zvysok sa necita");
  }
  LineShape shape = ShapeOf(line);
  using Kind = LineShape::Kind;
  if (shape.kind == Kind::kComment || shape.kind == Kind::kInteractive) return;
  if (shape.kind == Kind::kSection) {
    section_ = shape.section;
    if (section_ == Section::kPatience && patienceKeyword_ == 0) {
      patienceKeyword_ = number_;
    }
    routes_.Keyword(number_, section_);
    // A section that names its own want of the event rule is not counted here.
    if (RuleOf(section_).events == EventNeed::kShared && eventsOnly_ == 0) {
      eventsOnly_ = number_;
    }
    return;
  }
  std::string upper = Upper(line);
  for (const Keyword& keyword : Keywords()) {
    if (upper == keyword.text) {
      Warn(Quoted(line) + " nie je klucove slovo " + std::string(keyword.text) +
           " (velke pismena, bez medzier): cita sa ako zaznam");
      // Read as the record it is, with nothing more said of its fields.
      mute_ = true;
    }
  }
  if (line.empty()) {
    Warn(section_ == Section::kControl
             ? "prazdny riadok v casti RIADENIE sa cita ako 0:0 (ciel casu 0: "
               "beh hned skonci)"
             : "prazdny riadok sa cita ako zaznam s nulami");
    if (section_ != Section::kControl) mute_ = true;
  }
  Record(Fields(line));
}

void Checker::Record(const Fields& fields) {
  // A clock line is no shift: it has fields of its own.
  if (section_ == Section::kShifts && IsClockLine(fields)) {
    ClockLine(fields);
    return;
  }
  const SectionRule& rule = RuleOf(section_);
  // A costs line names a service's material by "S" before the code.
  const bool forService = section_ == Section::kCosts && CostLineOf(fields).service;
  for (const FieldRule& field : rule.fields.first(rule.fieldsBeforeRecord)) {
    Field(fields, field, forService);
  }
  RecordChecks(fields, forService);
  for (const FieldRule& field : rule.fields.subspan(rule.fieldsBeforeRecord)) {
    Field(fields, field, forService);
  }
  switch (section_) {
    case Section::kServices:
      routes_.Service(number_, fields.Byte(1));
      services_.push_back(
          {number_, MakeService(ServiceRecordOf(fields)), false, false, {}, std::nullopt});
      break;
    case Section::kSpeedResources:
    case Section::kDurationResources:
      ResourceWork(fields);
      break;
    case Section::kControl:
      ControlLine(fields);
      break;
    case Section::kCosts: {
      zuv::CostLine cost = CostLineOf(fields);
      costs_.push_back({number_, cost.service, cost.code});
      break;
    }
    case Section::kPatience: {
      zuv::PatienceLine read = PatienceLineOf(fields);
      patience_.push_back({number_, read.code, read.patience, read.hasRoom, read.room});
      break;
    }
    case Section::kRoutes:
    case Section::kSkills:
      routes_.Record(number_, section_, fields);
      break;
    case Section::kRates:
    case Section::kShifts:
      scheduleLines_.push_back(
          {number_, section_ == Section::kShifts, ScheduleLineOf(fields)});
      break;
  }
}

void Checker::ClockLine(const Fields& fields) {
  zuv::ClockLine clock = ClockLineOf(fields);
  if (!clock.known) {
    Say("slovo " + Quoted(clock.word) +
        " v casti SMENY nie je zname (pozna sa OTVARA:h:mm): riadok sa nepouzije");
  } else if (!clock.opening) {
    Say("cas otvorenia " + Quoted(std::string(fields.Text(2)) + ":" + std::string(fields.Text(3))) +
        " nie je h:mm (0:00 az 23:59): tabulky ukazu sekundy behu");
  }
}

void Checker::Field(const Fields& fields, const FieldRule& rule, bool forService) {
  const int number = rule.number;
  if (rule.optional && !fields.Has(number)) return;
  const std::string words(forService && !rule.serviceWords.empty() ? rule.serviceWords
                                                                   : rule.words);
  switch (rule.kind) {
    case FieldKind::kByte:
      Integer(fields, number, words, 8);
      break;
    case FieldKind::kWord:
      Integer(fields, number, words, 16);
      break;
    case FieldKind::kCode: {
      std::string_view text = fields.Text(number);
      if (text.starts_with('S')) text.remove_prefix(1);
      IntegerText(text, fields.Has(number), number, words, 8);
      break;
    }
    case FieldKind::kTime:
      if (!ReadInteger(fields.Text(number))) {
        const std::string label = "pole " + std::to_string(number) + " (" + words + ")";
        Warn(label +
             (fields.Has(number) ? " nie je cislo: " + Hint(fields.Text(number)) : " chyba") +
             ", cita sa ako 0");
      }
      break;
    case FieldKind::kText:
      TextField(fields, number, words, rule.limit);
      break;
    case FieldKind::kReal:
      RealField(fields, number, words);
      break;
    case FieldKind::kWork:
      // Read by the kind of the resource that field 1 names: the findings
      // of the section's own say it.
      break;
  }
}

void Checker::RealField(const Fields& fields, int number, const std::string& words) {
  const std::string label = "pole " + std::to_string(number) + " (" + words + ")";
  std::string_view text = fields.Text(number);
  std::optional<double> value = ReadReal(text);
  switch (section_) {
    case Section::kSpeedResources:
      if (!value) Warn(label + " nie je cislo: " + Hint(text) + ", cita sa ako 0");
      if (!(value.value_or(0) > 0)) {
        Say(words + " nie je nad 0: zdroj odmietne kazdu poziadavku");
      }
      break;
    case Section::kCosts:
      if (!value) {
        Warn(label + " " +
             (fields.Has(number) ? "nie je cislo: " + Hint(text) : std::string("chyba")) +
             ", cita sa ako 0");
      } else if (*value < 0) {
        Warn(words + " " + Quoted(text) +
             " su zaporne (zisk by ich pripocital, namiesto aby ich odpocital), citaju sa ako 0");
      } else if (*value > kMostCost) {
        Warn(words + " " + Quoted(text) + " su nad " +
             std::to_string(static_cast<long>(kMostCost)) +
             " (dalej by sa nescitali presne), citaju sa ako 0");
      }
      break;
    case Section::kPatience:
      if (!value) {
        Say(label + " " +
            (fields.Has(number) ? "nie je cislo: " + Hint(text) : std::string("chyba")) +
            ", cita sa ako 0: poziadavky sa nevzdaju");
      } else if (*value < 0) {
        Say(words + " " + Quoted(text) + " je zaporna: cita sa ako 0, poziadavky sa nevzdaju");
      }
      break;
    default:
      break;
  }
}

ServiceSeen* Checker::FirstService(std::uint8_t code) {
  std::ptrdiff_t at = firstService_[code];
  return at >= 0 ? &services_[static_cast<std::size_t>(at)] : nullptr;
}

void Checker::RecordChecks(const Fields& fields, bool forService) {
  switch (section_) {
    case Section::kServices: {
      std::uint8_t kept = fields.Byte(1);
      if (firstService_[kept] >= 0) {
        Say("kod sluzby " + std::to_string(kept) + " uz ma riadok " +
            std::to_string(services_[static_cast<std::size_t>(firstService_[kept])].line) +
            ": zdroje sa viazu na prvu z nich");
      } else {
        firstService_[kept] = static_cast<std::ptrdiff_t>(services_.size());
      }
      break;
    }
    case Section::kSpeedResources:
    case Section::kDurationResources: {
      std::uint8_t code = fields.Byte(1);
      if (resourceCode_[code]) {
        Say("kod zdroja " + std::to_string(code) + " sa opakuje");
      }
      resourceCode_[code] = true;
      routes_.Resource(number_, code, fields.Byte(2), section_ == Section::kSpeedResources);
      if (FirstService(fields.Byte(2)) == nullptr) {
        Say("zdroj sa viaze na sluzbu " + std::to_string(fields.Byte(2)) +
            ", ktora nad nim nie je: nebude pracovat");
      }
      break;
    }
    case Section::kCosts: {
      zuv::CostLine cost = CostLineOf(fields);
      int& seen = costLine_[forService ? 1 : 0][cost.code];
      if (seen != 0) {
        Say((cost.service ? "naklady na material sluzby " : "naklady zdroja ") +
            std::to_string(cost.code) + " uz ma riadok " + std::to_string(seen) +
            ": plati tento neskorsi");
      } else {
        seen = number_;
      }
      break;
    }
    case Section::kPatience: {
      std::uint8_t code = PatienceLineOf(fields).code;
      for (const PatienceSeen& seen : patience_) {
        if (seen.code == code) {
          Say("trpezlivost sluzby " + std::to_string(code) + " uz ma riadok " +
              std::to_string(seen.line) + ": plati tento neskorsi");
          break;
        }
      }
      break;
    }
    case Section::kControl:
    case Section::kRates:
    case Section::kRoutes:
    case Section::kSkills:
    case Section::kShifts:
      break;
  }
}

void Checker::ResourceWork(const Fields& fields) {
  ServiceSeen* bound = FirstService(fields.Byte(2));
  if (bound == nullptr) return;
  const ResourceRecord record = ResourceRecordOf(fields, section_);
  const bool speed = record.speed;
  std::unique_ptr<Resource> resource = MakeResource(record, bound->service.get());
  const Service& service = *bound->service;

  // The quantities the service's draws can give, found once per service.
  if (!bound->quantities) {
    std::uint16_t smallest = 65535;
    std::uint16_t largest = 0;
    for (std::uint16_t k = 0; k < kFractionSteps; ++k) {
      std::uint16_t quantity = service.QuantityFor(FractionOf(k));
      smallest = std::min(smallest, quantity);
      largest = std::max(largest, quantity);
    }
    bound->quantities = {smallest, largest};
  }
  const auto [smallest, largest] = *bound->quantities;
  std::optional<Elapsed> shortest = resource->WorkTime(smallest, 0);
  std::optional<Elapsed> longest = resource->WorkTime(largest, 0);
  bool fast = speed && record.setting > 0;
  if (longest) bound->takesLargest = true;
  if (shortest) {
    bound->served = true;
    bound->resources.push_back(std::move(resource));
  }
  if (fast) {
    if (!shortest) {
      Warn("rychlost je taka mala, ze cas prace vybehne z rozsahu: zdroj "
           "odmietne kazdu poziadavku");
    } else if (!longest) {
      Warn("rychlost je taka mala, ze vacsie mnozstva (do " +
           std::to_string(largest) + ") odmietne: cas prace vybehne z rozsahu");
    }
  }
  if (longest && *longest >= kHalfRange) {
    Say("cas prace do " + std::to_string(*longest) +
        " s je 32767 s alebo viac: prebehne, ale hodiny ho neukazu spravne");
  }
}

void Checker::ControlLine(const Fields& fields) {
  std::uint8_t kept = fields.Byte(1);
  std::uint16_t word = fields.Word(2);
  if (!IsControlKey(kept)) {
    Say("neznamy kluc riadenia " + std::to_string(kept) +
        ": zuv subor odmietne (Problemy so vstupnym suborom)");
    rejected_ = true;
    return;
  }
  if (IsRuleKey(kept) && !IsRuleValue(kept, word)) {
    Say("kluc riadenia " + std::to_string(kept) + " ma hodnotu " +
        std::to_string(word) + ", nie " + RuleValuesText(kept, " ani ") +
        ": zuv subor odmietne (Problemy so vstupnym suborom)");
    rejected_ = true;
    return;
  }
  if (kept == 8 && word > 1) {
    Say("kluc riadenia 8 ma hodnotu " + std::to_string(word) +
        ", nie 0 ani 1: zuv subor odmietne (Problemy so vstupnym suborom)");
    rejected_ = true;
    return;
  }
  if (kept == 8 && word == 1 && eventsOnly_ == 0) eventsOnly_ = number_;
  ApplyControlLine(kept, word, settings_);
  if (kept == 0 && word >= kHalfRange) {
    Warn("ciel casu " + std::to_string(word) +
         " je 32767 alebo viac: hodiny ho neberu ako buduci, beh hned skonci");
  }
  if (kept == 2) {
    if (word >= kHalfRange) {
      Warn("dlzka kroku " + std::to_string(word) +
           " je 32767 alebo viac: porovnanie s cielom casu straca zmysel");
    }
  }
}

std::vector<Finding> Checker::Finish(int substitute, bool after, bool utf8,
                                     std::optional<ArrivalRule> arrivals,
                                     std::optional<WorkRule> work,
                                     std::optional<TimeRule> time) {
  mute_ = false;  // whatever the last line was
  if (substitute != 0 && after) {
    number_ = substitute;
    Warn("znak 26 ukoncuje text: co je za nim, sa necita");
  }
  fileTime_ = settings_.time;
  if (arrivals) settings_.arrivals = *arrivals;
  if (work) settings_.work = *work;
  if (time) settings_.time = *time;
  if (fileTime_ == TimeRule::kEvents) {
    for (ServiceSeen& seen : services_) {
      seen.served = seen.served || routes_.PerformedBySkill(seen.service->code());
    }
  }
  PatienceFindings();
  for (Finding& finding : routes_.Findings(fileTime_ == TimeRule::kEvents)) {
    findings_.push_back(std::move(finding));
  }
  rejected_ = rejected_ || routes_.Rejects(fileTime_ == TimeRule::kEvents);
  if (eventsOnly_ != 0 && settings_.time != TimeRule::kEvents) {
    number_ = eventsOnly_;
    Say("casti " + SharedEventSections() +
        " a kluc 8:1 sa citaju len s klucom riadenia 6:1: zuv subor odmietne "
        "(Problemy so vstupnym suborom)");
    rejected_ = true;
  }
  if (!scheduleLines_.empty() && settings_.time == TimeRule::kEvents) {
    ScheduleFacts facts;
    facts.lines = scheduleLines_;
    facts.resourceCode = resourceCode_;
    facts.cycle = 60.0 * settings_.cycleMinutes;
    if (settings_.actionBudget == 0) facts.horizon = settings_.timeTarget;
    facts.closing = settings_.closing && settings_.actionBudget == 0;
    for (std::size_t code = 0; code < firstService_.size(); ++code) {
      if (firstService_[code] < 0) continue;
      const ServiceSeen& seen = services_[static_cast<std::size_t>(firstService_[code])];
      ScheduleFacts::ServiceFacts& service = facts.services.emplace_back();
      service.number = seen.line;
      service.code = seen.service->code();
      service.meanGap = seen.service->meanGap();
      for (const auto& resource : seen.resources) {
        service.members.push_back(resource->GetCode());
        service.work.push_back(MeanExactWork(*seen.service, *resource));
      }
    }
    for (Finding& finding : CheckSchedule(facts)) findings_.push_back(std::move(finding));
  }
  for (const ServiceSeen& seen : services_) {
    number_ = seen.line;
    const Service& service = *seen.service;
    if (!seen.served) {
      Say("sluzbu " + std::to_string(service.code()) +
          " nevykonava ziadny zdroj: jej poziadavky budu len cakat");
    }
    if (service.meanGap() == 0) continue;
    if (KindOf(settings_.arrivals).KeepsMeanGap()) {
      if (settings_.stepLength == 0 && settings_.time == TimeRule::kSteps) {
        Say("pri dlzke kroku 0 nepride pri Poissonovych prichodoch ziadna "
            "poziadavka");
      } else {
        PoissonFindings(seen);
      }
      continue;
    }
    // Each step draws round(step / gap + U) arrivals, U uniform in [0, 1):
    // on average step / gap + 1/2 of them.
    double meant = static_cast<double>(settings_.stepLength) / service.meanGap();
    if (settings_.stepLength == 0 && settings_.time == TimeRule::kEvents) {
      Say("pri dlzke kroku 0 a kluci 6:1 neprichadza po krokoch ziadna "
          "poziadavka");
    } else if (settings_.stepLength == 0) {
      Say("pri dlzke kroku 0 prichadzaju poziadavky bez plynutia casu");
    } else if (0.5 > 0.1 * meant) {
      double more = 50.0 / meant;
      Say("pri dlzke kroku " + std::to_string(settings_.stepLength) +
          " s pride v priemere o " + std::to_string(static_cast<int>(more + 0.5)) +
          " % viac poziadaviek, nez dava priemerny medzicas " +
          std::to_string(service.meanGap()) +
          " s; priemer podla medzicasu da kluc 4:1 (Poissonove prichody)");
    }
  }
  for (const CostSeen& cost : costs_) {
    number_ = cost.line;
    if (cost.service) {
      if (firstService_[cost.code] < 0) {
        Warn("ziadna sluzba nema kod " + std::to_string(cost.code) +
             ": naklady na material sa nezapocitaju");
      }
    } else if (!resourceCode_[cost.code]) {
      Warn("ziadny zdroj nema kod " + std::to_string(cost.code) +
           ": jeho naklady sa nezapocitaju");
    }
  }
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  // How zuvlab reads the names, where it matters: in UTF-8 when the whole
  // file is, else as zuv does.
  if (utf8 && highNames_) {
    findings_.push_back({0,
                         "cely subor je platne UTF-8: zuvlab cita nazvy a jednotky v UTF-8 "
                         "(zuv kazdy bajt ako znak Latin-1)",
                         false});
  } else if (!utf8 && utf8Names_) {
    findings_.push_back({0,
                         "subor nie je cely platne UTF-8: zuvlab cita nazvy a jednotky ako zuv, "
                         "kazdy bajt ako znak Latin-1",
                         false});
  }
  if (!settings_.seed && !rejected_) {
    findings_.push_back({0, "ziadny riadok 3:N so semienkom: kazdy beh bude iny", false});
  }
  return std::move(findings_);
}

void Checker::PatienceFindings() {
  if (patienceKeyword_ == 0) return;
  if (fileTime_ != TimeRule::kEvents && !rejected_) {
    number_ = patienceKeyword_;
    Say("cast TRPEZLIVOST plati len s klucom riadenia 6:1: zuv subor odmietne "
        "(Problemy so vstupnym suborom)");
    rejected_ = true;
    return;
  }
  // A later line for the same code replaces an earlier one.
  for (std::size_t at = 0; at < patience_.size(); ++at) {
    const PatienceSeen& line = patience_[at];
    bool replaced = std::any_of(patience_.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                patience_.end(),
                                [&](const PatienceSeen& p) { return p.code == line.code; });
    if (replaced) continue;
    number_ = line.line;
    const std::string code = std::to_string(line.code);
    const ServiceSeen* service = FirstService(line.code);
    if (service == nullptr) {
      Say("ziadna sluzba nema kod " + code + ": riadok trpezlivosti sa neuplatni");
      continue;
    }
    if (!service->served && (line.hasRoom || line.patience > 0)) {
      Say("sluzbu " + code + " nevykonava ziadny zdroj: kazda jej poziadavka " +
          (line.patience > 0 ? std::string("sa vzda") : std::string("odide")) +
          (line.hasRoom ? ", od plnej cakarne hned" : std::string()));
    } else if (line.hasRoom && !service->takesLargest) {
      Say("vacsie mnozstva sluzby " + code +
          " neberie ziadny zdroj: take poziadavky cakaju" +
          (line.patience > 0 ? std::string(", kym sa nevzdaju,") : std::string(" navzdy")) +
          " a zaberaju miesta v cakarni (" + std::to_string(line.room) + ")");
    }
    if (line.patience > 0 && line.patience < settings_.stepLength) {
      char mean[32];
      std::snprintf(mean, sizeof mean, "%g", line.patience);
      Say(std::string("poznamka: priemerna trpezlivost ") + mean +
          " s je kratsia ako krok konzoly (" + std::to_string(settings_.stepLength) +
          " s): mnohi zakaznici pridu aj odidu v jednom kroku");
    }
  }
}

double MeanExactWork(const Service& service, const Resource& resource) {
  // For a speed resource, the mean of the times of evenly spread
  // quantities; for a duration resource its duration, which is also the
  // mean of drawn work.
  if (auto* duration = dynamic_cast<const DurationResource*>(&resource)) {
    return duration->duration();
  }
  constexpr int kPoints = 64;
  double work = 0;
  for (int k = 0; k < kPoints; ++k) {
    std::uint16_t quantity = service.QuantityFor((k + 0.5) / static_cast<double>(kPoints));
    work += resource.ExactWorkTime(quantity, 1.0f).value_or(0) / kPoints;
  }
  return work;
}

void Checker::PoissonFindings(const ServiceSeen& seen) {
  const Service& service = *seen.service;
  if (seen.resources.empty()) return;
  auto step = static_cast<double>(settings_.stepLength);
  // Each resource's mean work time over the service's quantities (for a
  // speed resource, the mean of the rounded times of evenly spread
  // quantities; for a duration resource its duration, which is also the
  // mean of drawn work), and the time it takes per request with the step
  // grain: work ends inside a step, the next start waits for the next one.
  constexpr int kPoints = 64;
  double shortestWork = 0;
  double capacity = 0;  // requests per second
  for (const auto& resource : seen.resources) {
    double work = 0;
    double cycle = 0;
    auto* duration = dynamic_cast<const DurationResource*>(resource.get());
    if (settings_.time == TimeRule::kEvents) {
      // Work lasts exactly its time: the step is no grain.
      work = MeanExactWork(service, *resource);
      cycle = work;
    } else if (duration != nullptr && settings_.work == WorkRule::kExponential &&
        duration->duration() > 0) {
      work = duration->duration();
      // E[ceil(W / step)] x step for W exponential with mean `work`.
      cycle = step / -std::expm1(-step / work);
    } else {
      for (int k = 0; k < kPoints; ++k) {
        std::uint16_t quantity =
            service.QuantityFor((k + 0.5) / static_cast<double>(kPoints));
        auto time = static_cast<double>(resource->WorkTime(quantity, 0).value_or(0));
        work += time / kPoints;
        cycle += std::max(1.0, std::ceil(time / step)) * step / kPoints;
      }
    }
    shortestWork = capacity == 0 ? work : std::min(shortestWork, work);
    capacity += 1.0 / cycle;
  }
  if (settings_.time == TimeRule::kSteps && step > 0.1 * shortestWork) {
    Say("dlzka kroku " + std::to_string(settings_.stepLength) +
        " s je dlha oproti casu prace (" +
        std::to_string(static_cast<long long>(shortestWork + 0.5)) +
        " s): cakania nesu az krok oneskorenia, zvolte krok najviac desatinu "
        "casu prace");
  }
  double rate = 1.0 / service.meanGap();
  // Customers who give up or find the room full keep the queue bounded,
  // by the service's last patience line: it replaces the earlier ones.
  auto last = std::find_if(patience_.rbegin(), patience_.rend(),
                           [&](const PatienceSeen& p) { return p.code == service.code(); });
  bool bounded = last != patience_.rend() && (last->patience > 0 || last->hasRoom);
  if (rate >= capacity && !bounded) {
    char load[64];
    std::snprintf(load, sizeof load, "%.0f", 100.0 * rate / capacity);
    Say("ponuknuta zataz sluzby " + std::to_string(service.code()) +
        " (prichody za sekundu x priemerna praca) je " + load +
        " % kapacity jej zdrojov: rad porastie bez hranice");
  }
}

}  // namespace

std::vector<Finding> CheckScenario(std::string_view bytes,
                                   std::optional<ArrivalRule> arrivals,
                                   std::optional<WorkRule> work,
                                   std::optional<TimeRule> time,
                                   const std::function<void()>& nowAndThen) {
  MemoryInput input(bytes);
  LineReader lines(input, {}, LineReader::Substitute::kEndsText);
  Checker checker;
  std::string line;
  int number = 0;
  int substitute = 0;
  while (lines.ReadLine(line)) {
    if (nowAndThen && number % 4096 == 4095) nowAndThen();
    checker.Line(++number, line, lines.lastLineCut());
    if (lines.endedAtSubstitute()) substitute = number;
  }
  if (lines.endedAtSubstitute() && substitute == 0) substitute = number + 1;
  // Only a character 26 with more than line ends after it hides text; one
  // at the very end is an old end-of-file mark.
  std::size_t at = bytes.find('\x1a');
  bool after = at != std::string_view::npos &&
               bytes.find_first_not_of("\r\n\x1a", at) != std::string_view::npos;
  return checker.Finish(substitute, after, IsUtf8(bytes), arrivals, work, time);
}

}  // namespace zuv

// replicate, compare and merge over a fake model: the same bytes for every
// thread count, merged shards equal to one run, the stopping rule, and the
// refusals of bad input with status 2.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "lab/commands/commands.h"
#include "lab/program/lab_program.h"
#include "lab/output/progress.h"
#include "lab/output/replication_file.h"
#include "lab/experiment/replication_seeds.h"
#include "lab/experiment/scenario_run.h"
#include "platform/fatal.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

class StringOutput final : public OutputStream {
 public:
  std::string text;
  int Write(const char* data, std::size_t size) override {
    text.append(data, size);
    return 0;
  }
  int Close() override { return 0; }
};

// A model whose figures depend only on the seed, its extra revenue and its
// resources; its labels carry a name that CSV must quote.
class FakeExperiment final : public Experiment {
 public:
  FakeExperiment(std::string path, std::string bytes, double extra, int arrivalsKey,
                 std::vector<int> resources, bool constant)
      : path_(std::move(path)), bytes_(std::move(bytes)), extra_(extra),
        arrivalsKey_(arrivalsKey), constant_(constant) {
    labels_.services.push_back({1, "Strih, farba \"extra\"", "ks"});
    labels_.services.push_back({2, "Farbenie", "g"});
    for (int code : resources) labels_.resources.push_back({code, "Jana", 1});
  }
  const std::string& path() const override { return path_; }
  const std::string& bytes() const override { return bytes_; }
  const stats::ScenarioLabels& labels() const override { return labels_; }
  bool interactive() const override { return false; }
  bool SameArrivals(const Experiment& other) const override {
    return arrivalsKey_ == static_cast<const FakeExperiment&>(other).arrivalsKey_;
  }
  std::vector<double> QueueCurve(std::uint16_t seed, std::int64_t until) const override {
    // Rises to its level over the first 100 steps, with noise.
    std::vector<double> curve;
    for (std::int64_t k = 0; k < until; ++k) {
      curve.push_back(std::min<double>(k, 100) / 10 + std::sin((seed + k) * 12.9898));
    }
    return curve;
  }
  std::uint16_t stepLength() const override { return 1; }
  stats::RunFigures Run(std::uint16_t seed, const RunSpan&, WorldCache*) const override {
    stats::RunFigures f;
    double noise = constant_ ? 0 : std::sin(seed * 12.9898) * 43758.5453;
    noise -= std::floor(noise);
    // Each resource costs 10: the third one's 40 more revenue are 30 more profit.
    const double revenue = 1000 + 100 * noise + extra_;
    const double costs = 10.0 * static_cast<double>(labels_.resources.size());
    f.run = {static_cast<double>(seed), 28800, 16, revenue, costs, revenue - costs};
    if (seed % 7 == 0) f.notice = "beh, \"nekonecny\"";
    for (std::size_t s = 0; s < labels_.services.size(); ++s) {
      stats::ServiceRow row{};
      for (std::size_t k = 0; k < row.size(); ++k) {
        // A share is a fraction: below 1.
        const bool share = stats::kServiceFigures[k].kind == stats::FigureKind::kShare;
        row[k] = share ? noise / static_cast<double>(k + s + 1) : noise * (k + s + 1) / 3;
      }
      row[6] = std::nan("");  // a figure without a value
      if (seed % 3 == 0) row[7] = std::nan("");  // one that some runs lack
      f.services.push_back(row);
    }
    for (std::size_t r = 0; r < labels_.resources.size(); ++r) {
      stats::ResourceRow row{};
      for (std::size_t k = 0; k < row.size(); ++k) row[k] = noise / (k + r + 1);
      f.resources.push_back(row);
    }
    return f;
  }

 private:
  std::string path_, bytes_;
  double extra_;
  int arrivalsKey_;
  bool constant_;
  stats::ScenarioLabels labels_;
};

// A replication file's text with its end lines written anew (the row count
// as its end line says, or `rows`), as a program that wrote these rows
// would: the digest then holds, and what the rows say is what merge judges.
std::string Sealed(const std::string& text, std::optional<std::size_t> rows = std::nullopt) {
  const std::size_t end = text.rfind("# end: ");
  const std::string body = text.substr(0, end);
  FileDigest digest;
  digest.Add(body);
  return body + FormatEnd(rows.value_or(std::stoul(text.substr(end + 7))), digest);
}

class LabCommandsTest : public ::testing::Test {
 protected:
  testing::FakePlatform platform;
  StringOutput err;
  // The arguments of the last run, kept as main keeps them: a fatal
  // report names one of them.
  std::vector<std::string> args_;

  // Runs `zuvlab args...` and returns its status; standard output lands in
  // platform.output (cleared first), standard error in err.text.
  bool terminal = false;  // whether standard error is a terminal

  int Run(std::vector<std::string> args, unsigned threads = 3) {
    platform.output.clear();
    err.text.clear();
    args_ = std::move(args);
    LabContext context{platform, platform.StandardOutput(), err, terminal, threads,
                       [](const std::string& path) -> std::unique_ptr<Experiment> {
                         if (path == "rejected.inp") throw ScenarioRejectedError{7, "neznamy kluc"};
                         bool three = path.find("three") != std::string::npos;
                         bool dropped = path.find("dropped") != std::string::npos;
                         return std::make_unique<FakeExperiment>(
                             path, path.find("other") != std::string::npos ? "# other\n" : "# salon\n",
                             three ? 40 : 0, path.find("moved") != std::string::npos ? 2 : 1,
                             three     ? std::vector<int>{10, 11, 12}
                             : dropped ? std::vector<int>{11}
                                       : std::vector<int>{10, 11},
                             path.find("flat") != std::string::npos);
                       },
                       "2026-12-24"};
    return RunLab(args_, context);
  }
  std::string Out(std::vector<std::string> args, unsigned threads = 3) {
    EXPECT_EQ(Run(std::move(args), threads), 0) << err.text;
    return platform.output;
  }
};

// Within a chunk of replications and over many, where the chunks' sums
// decide the bits (1000: on one and two threads the workers sum whole
// chunks, on seven and more the replications come in one by one); the
// replication file too.
TEST_F(LabCommandsTest, ReplicateGivesTheSameBytesOnEveryThreadCount) {
  for (std::string n : {"40", "1000"}) {
    for (std::string format : {"text", "csv", "json"}) {
      std::vector<std::string> args = {"replicate", "salon.inp", "-n", n, "--format", format,
                                       "--out", "r.csv"};
      std::string one = Out(args, 1);
      std::string file = platform.files["r.csv"];
      for (unsigned threads : {2u, 7u, 16u}) {
        EXPECT_EQ(Out(args, threads), one) << n << " " << format << " " << threads;
        EXPECT_EQ(platform.files["r.csv"], file) << n << " " << threads;
      }
    }
  }
}

TEST_F(LabCommandsTest, MergedShardsEqualOneRun) {
  std::string wholeFile;
  for (std::string format : {"text", "csv", "json"}) {
    std::string once = Out({"replicate", "salon.inp", "-n", "23", "--seed-from", "9", "--format",
                            format, "--out", "whole.csv"});
    std::vector<std::string> merge = {"merge", "--format", format};
    for (int k = 0; k < 4; ++k) {
      std::string name = "part" + std::to_string(k) + ".csv";
      Out({"replicate", "salon.inp", "-n", "23", "--seed-from", "9", "--shard",
           std::to_string(k) + "/4", "--out", name}, static_cast<unsigned>(k + 1));
      merge.push_back(name);
    }
    std::swap(merge[3], merge[5]);  // any order of the files
    EXPECT_EQ(Out(merge), once) << format;
    EXPECT_EQ(Out({"merge", "whole.csv", "--format", format}), once) << format;
  }
  // A horizon and a warm-up are options of the file too.
  std::string spanned = Out({"replicate", "salon.inp", "-n", "5", "--until", "7200", "--warmup",
                             "600", "--out", "span.csv"});
  EXPECT_NE(spanned.find("\nBeh do casu 7200 s, ukazovatele od casu 600 s (zahrievanie)\n"),
            std::string::npos) << spanned;
  EXPECT_NE(platform.files["span.csv"].find("# options: -n 5 --seed-from 1 --until 7200 "
                                            "--warmup 600\n"),
            std::string::npos);
  EXPECT_EQ(Out({"merge", "span.csv"}), spanned);
  // So are the rules that --arrivals and --work choose.
  std::string ruled = Out({"replicate", "salon.inp", "-n", "5", "--arrivals", "poisson",
                           "--work", "exponential", "--out", "ruled.csv"});
  EXPECT_NE(platform.files["ruled.csv"].find("# options: -n 5 --seed-from 1 --arrivals "
                                             "poisson --work exponential\n"),
            std::string::npos);
  EXPECT_EQ(Out({"merge", "ruled.csv"}), ruled);
  // The file records what it belongs to, and quotes the scenario's names.
  const std::string& file = platform.files["whole.csv"];
  EXPECT_NE(file.find("# options: -n 23 --seed-from 9\n"), std::string::npos);
  EXPECT_NE(file.find("# service: 1,\"Strih, farba \"\"extra\"\"\",ks\n"), std::string::npos);
  EXPECT_NE(file.find("\nreplication,seed,elapsed,steps,revenue,costs,profit,closing_overtime,notice,"
                      "service_1_arrivals,"),
            std::string::npos);
  EXPECT_NE(file.find(",resource_11_skill_busy\n0,9,28800,16,"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 46, 29), "\n# end: 23\n# digest: fnv1a64:") << file;
}

TEST_F(LabCommandsTest, MergeRefusesShardsThatDoNotBelongTogether) {
  auto shard = [&](std::string scenario, std::string n, std::string k, std::string name) {
    Out({"replicate", scenario, "-n", n, "--shard", k, "--out", name});
  };
  shard("salon.inp", "10", "0/2", "a.csv");
  shard("salon.inp", "10", "1/2", "b.csv");
  shard("other.inp", "10", "1/2", "other.csv");
  shard("salon.inp", "12", "1/2", "n12.csv");
  shard("salon.inp", "10", "1/3", "thirds.csv");
  Out({"replicate", "salon.inp", "-n", "10", "--shard", "1/2", "--arrivals", "poisson", "--out",
       "poisson.csv"});
  const std::string& whole = platform.files["b.csv"];
  platform.files["cut.csv"] = whole.substr(0, whole.size() - 20);
  platform.files["cut_row.csv"] = whole.substr(0, whole.rfind("# end"));
  platform.files["cut_head.csv"] = whole.substr(0, whole.find("replication,") + 5);
  platform.files["foreign.csv"] = "a,b,c\n1,2,3\n";
  platform.files["empty.csv"] = "";
  // A row's field replaced: `column` counts from 0.
  auto withField = [&](const std::string& text, std::size_t row, std::size_t column,
                       const std::string& value) {
    std::size_t at = text.find("\nreplication,");
    for (std::size_t r = 0; r <= row; ++r) at = text.find('\n', at + 1);
    for (std::size_t c = 0; c < column; ++c) at = text.find(',', at + 1);
    const std::size_t end = text.find_first_of(",\n", at + 1);
    std::string out = text;
    return out.replace(at + 1, end - at - 1, value);
  };
  platform.files["edited.csv"] = withField(whole, 0, 1, "x");
  // After the replication, the run's figures and the notice: service 1's
  // arrivals, and its wait_p50 six columns on, which may be empty.
  constexpr std::size_t arrivals = 2 + stats::kRunFigures.size();
  platform.files["nan.csv"] = withField(whole, 1, 4, "nan");
  platform.files["inf.csv"] = withField(whole, 1, arrivals, "inf");
  platform.files["blank.csv"] = withField(whole, 1, arrivals, "");
  platform.files["negative.csv"] = withField(whole, 2, arrivals, "-1");
  platform.files["no_p50.csv"] = Sealed(withField(whole, 2, arrivals + 6, ""));
  // Profit is money, which may be below 0.
  platform.files["loss.csv"] = Sealed(withField(whole, 2, 1 + stats::RunIndex("profit"), "-5"));
  const std::size_t utilisation = arrivals + 2 * stats::kServiceFigures.size() + 3;  // resource 10's
  platform.files["share.csv"] = withField(whole, 0, utilisation, "1.5");
  // Money is below 0 only as a loss, and never beyond the range in which
  // its ten-thousandths add up exactly.
  const std::size_t revenue = 1 + stats::RunIndex("revenue");
  const std::size_t cost = arrivals + 2 * stats::kServiceFigures.size() + stats::ResourceIndex("cost");
  platform.files["negative_revenue.csv"] = withField(whole, 2, revenue, "-5");
  platform.files["negative_cost.csv"] = withField(whole, 0, cost, "-0.5");
  platform.files["huge_revenue.csv"] = withField(whole, 2, revenue, "1.7e308");
  platform.files["huge_loss.csv"] = withField(whole, 1, 1 + stats::RunIndex("profit"), "-1e12");
  std::string relabelled = whole;
  relabelled.replace(relabelled.find("# service: 2,Farbenie,g"), 23, "# service: 2,Farbenie,kg");
  platform.files["relabelled.csv"] = Sealed(relabelled);
  // A shard may name the scenario by another path.
  platform.files["renamed.csv"] =
      Sealed(std::string(whole).replace(whole.find("salon.inp"), 9, "salon2.inp"));
  // A row too many, and a row cut with the end line kept.
  const std::size_t lastRow = whole.rfind('\n', whole.rfind("# end") - 2) + 1;
  const std::string row = whole.substr(lastRow, whole.rfind("# end") - lastRow);
  platform.files["row_more.csv"] = std::string(whole).insert(lastRow, row);
  platform.files["row_cut.csv"] = std::string(whole).erase(lastRow, row.size());
  // The precision rule's file: a constant figure stops it after a pilot of
  // 20 and 20 more, replication 39; a row added past the stop, and the last
  // row cut with the end line made to agree.
  Out({"replicate", "flat.inp", "--precision", "1%", "--out", "p.csv"});
  const std::string& precise = platform.files["p.csv"];
  const std::size_t endLine = precise.rfind("# end");
  const std::size_t pLast = precise.rfind('\n', endLine - 2) + 1;
  std::string past = precise.substr(pLast, endLine - pLast);
  ASSERT_EQ(past.rfind("39,", 0), 0u) << past;
  past.replace(0, past.find(',', 3), "40," + std::to_string(ReplicationSeeds(1)(40)));
  platform.files["past.csv"] = Sealed(precise.substr(0, endLine) + past + "# end: 41\n");
  platform.files["short.csv"] = Sealed(precise.substr(0, pLast) + "# end: 39\n");
  // A digit changed into another: still numbers, but not the rows written.
  std::string damaged = whole;
  std::size_t digit = damaged.find_first_of("123456789", damaged.find("\n3,") + 3);
  damaged[digit] = damaged[digit] == '9' ? '8' : static_cast<char>(damaged[digit] + 1);
  platform.files["damaged.csv"] = damaged;
  struct Case {
    std::vector<std::string> files;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"a.csv"}, "chybaju replikacie 1, 3, 5, 7, 9 (z 10)"},
           {{"a.csv", "a.csv"}, "replikacia 0 je dvakrat (a.csv a a.csv)"},
           {{"a.csv", "other.csv"}, "roznych scenarov"},
           {{"a.csv", "n12.csv"}, "rozne volby"},
           {{"a.csv", "thirds.csv"}, "rozne volby"},
           {{"a.csv", "poisson.csv"}, "rozne volby"},
           {{"a.csv", "cut.csv"}, "cut.csv: subor je neuplny"},
           {{"a.csv", "cut_row.csv"}, "cut_row.csv: subor je neuplny"},
           {{"cut_head.csv"}, "cut_head.csv: subor je neuplny"},
           {{"foreign.csv"}, "foreign.csv: nie je subor replikacii zuvlab"},
           {{"empty.csv"}, "empty.csv: subor je prazdny"},
           {{"edited.csv"}, "riadok replikacie 1, pole seed: 'x' nie je cislo"},
           {{"nan.csv"}, "riadok replikacie 2, pole revenue: 'nan' nie je cislo"},
           {{"inf.csv"}, "riadok replikacie 2, pole service_1_arrivals: 'inf' nie je cislo"},
           {{"blank.csv"}, "riadok replikacie 2, pole service_1_arrivals je prazdne"},
           {{"negative.csv"}, "riadok replikacie 3, pole service_1_arrivals: '-1' je zaporne"},
           {{"share.csv"}, "pole resource_10_utilisation: '1.5' je viac ako 1"},
           {{"negative_revenue.csv"}, "riadok replikacie 3, pole revenue: '-5' je zaporne"},
           {{"negative_cost.csv"}, "riadok replikacie 1, pole resource_10_cost: '-0.5' je zaporne"},
           {{"huge_revenue.csv"},
            "riadok replikacie 3, pole revenue: '1.7e308' je mimo rozsahu, v ktorom sa peniaze "
            "scitaju presne"},
           {{"huge_loss.csv"}, "riadok replikacie 2, pole profit: '-1e12' je mimo rozsahu"},
           {{"a.csv", "relabelled.csv"},
            "relabelled.csv a a.csv sa lisia v riadku hlavicky 8: "
            "'# service: 2,Farbenie,kg' a '# service: 2,Farbenie,g'"},
           {{"a.csv", "row_more.csv"},
            "row_more.csv: pocet riadkov replikacii je 6, ale posledny riadok hlasi 5"},
           {{"a.csv", "row_cut.csv"},
            "row_cut.csv: subor je neuplny: pocet riadkov replikacii je 4, ale posledny riadok "
            "hlasi 5"},
           {{"past.csv"}, "pravidlo --precision by skoncilo uz po replikacii 39"},
           {{"short.csv"},
            "pravidlo --precision po 39 replikaciach este neskoncilo: chybaju dalsie replikacie"},
           {{"a.csv", "damaged.csv"}, "damaged.csv: obsah suboru nesedi s jeho digestom"},
       }) {
    std::vector<std::string> args = {"merge"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(Run(args), 2) << c.message;
    EXPECT_NE(err.text.find(c.message), std::string::npos) << err.text;
    EXPECT_EQ(err.text.substr(err.text.size() - std::min<std::size_t>(err.text.size(), 29)),
              "(pomoc: zuvlab merge --help)\n") << err.text;
    EXPECT_EQ(err.text.find('\n'), err.text.size() - 1) << err.text;
    EXPECT_EQ(platform.output, "");
  }
  // A figure that may have no value, and line ends of CR LF: the same
  // summary.
  const std::string both = Out({"merge", "a.csv", "b.csv"});
  for (const char* name : {"a.csv", "b.csv"}) {
    std::string crlf;
    for (char c : platform.files[name]) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    platform.files[std::string("crlf_") + name] = crlf;
  }
  EXPECT_EQ(Out({"merge", "crlf_a.csv", "crlf_b.csv"}), both);
  EXPECT_EQ(Run({"merge", "a.csv", "no_p50.csv"}), 0) << err.text;
  EXPECT_EQ(Run({"merge", "a.csv", "loss.csv"}), 0) << err.text;
  EXPECT_EQ(Out({"merge", "a.csv", "renamed.csv"}), both);
  // Every cut of a file is told from a whole one.
  for (std::size_t size = 0; size < whole.size(); size += 7) {
    platform.files["cut.csv"] = whole.substr(0, size);
    EXPECT_EQ(Run({"merge", "a.csv", "cut.csv"}), 2) << size;
  }
}

TEST_F(LabCommandsTest, UsageErrorsExitTwoWithAHint) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{}, "chyba prikaz"},
           {{"nothing"}, "neznamy prikaz nothing"},
           {{"replicate", "salon.inp"}, "chyba pocet replikacii"},
           {{"replicate", "salon.inp", "-n", "0"}, "-n musi byt od 1"},
           {{"replicate", "salon.inp", "-n", "ten"}, "-n chce cele cislo"},
           {{"compare", "salon.inp", "salon.inp", "-n", "40000", "--independent"},
            "je ich len 65536"},
           {{"replicate", "salon.inp", "-n", "5", "--until", "100", "--warmup", "100"},
            "--warmup musi byt od 0 do 99"},
           {{"compare", "salon.inp", "three.inp", "-n", "5", "--until", "100", "--warmup", "99"},
            "salon.inp: --warmup musi byt mensie ako koniec behu: s krokom 1 s konci beh do "
            "casu 100 v case 99 s"},
           {{"warmup", "salon.inp", "-n", "5"}, "chyba dlzka behu --until"},
           {{"replicate", "salon.inp", "-n", "1", "--seed-from", "65536"}, "--seed-from musi byt"},
           {{"replicate", "salon.inp", "-n", "8", "--shard", "8/8"}, "--shard K musi byt od 0 do 7"},
           {{"replicate", "salon.inp", "-n", "8", "--shard", "3"}, "--shard chce K/N"},
           {{"replicate", "salon.inp", "-n", "8", "--shard", "0/0"}, "--shard N musi byt"},
           {{"replicate", "salon.inp", "--precision", "5%", "--shard", "0/2"}, "--precision sa neda"},
           {{"replicate", "salon.inp", "--precision", "-1%"}, "--precision chce kladne"},
           {{"replicate", "salon.inp", "--precision", "5"}, "--precision chce percento so znakom %"},
           {{"replicate", "salon.inp", "-n", "5", "-n", "6"}, "volba -n je zadana viac ako raz"},
           {{"replicate", "salon.inp", "-n", "5", "--out", ""}, "volbe --out chyba hodnota"},
           {{"report", "salon.inp", "-o", "r.html", "--svg", ""}, "volbe --svg chyba hodnota"},
           {{"replicate", "salon.inp", "--precision", "0%"}, "--precision chce kladne"},
           {{"replicate", "salon.inp", "--precision", "5%", "--metric", "speed"}, "neznamy ukazovatel"},
           {{"replicate", "salon.inp", "-n", "5", "--metric", "revenue"}, "patria k --precision"},
           {{"replicate", "salon.inp", "-n", "5", "--jobs", "0"}, "--jobs musi byt"},
           {{"replicate", "salon.inp", "-n", "5", "--format", "xml"}, "--format chce"},
           {{"replicate", "salon.inp", "-n", "5", "--bogus"}, "neznama volba --bogus"},
           {{"replicate", "salon.inp", "-n=5"}, "oddelte medzerou: -n 5"},
           {{"replicate", "-n", "5"}, "prave jeden scenar"},
           {{"compare", "salon.inp", "-n", "5"}, "aspon jeden variant"},
           {{"merge"}, "aspon jeden subor"},
           {{"replicate", "salon.inp", "-n", "5", "--table", "seeds"}, "--table patri k --format csv"},
           {{"compare", "salon.inp", "salon.inp", "-n", "5", "--format", "csv", "--table", "x"},
            "--table chce differences, best, seeds, hours, nie 'x'"},
           {{"records", "salon.inp", "--seed", "1", "-n", "2"}, "--seed plati pre jeden beh"},
           {{"records", "salon.inp", "--seed-from", "2"}, "--seed-from patri k -n"},
           {{"replicate", "salon.inp", "-n", "5", "--cost", "99=8"},
            "--cost: ziadny zdroj scenara nema kod 99"},
           {{"compare", "salon.inp", "salon.inp", "-n", "5", "--cost", "10=8", "--cost", "10=9"},
            "--cost: zdroj 10 je zadany viac ako raz"},
           {{"replicate", "salon.inp", "-n", "5", "--cost", "10:8"}, "--cost chce KOD=ZA_HODINU"},
           {{"replicate", "salon.inp", "-n", "5", "--within", "10m"}, "--within chce cele cislo"},
       }) {
    EXPECT_EQ(Run(c.args), 2) << c.message;
    EXPECT_NE(err.text.find(c.message), std::string::npos) << err.text;
    // One line, ending with the hint.
    EXPECT_EQ(err.text.find('\n'), err.text.size() - 1) << err.text;
    EXPECT_NE(err.text.find(" --help)\n"), std::string::npos) << err.text;
    EXPECT_NE(err.text.find("(pomoc: zuvlab"), std::string::npos) << err.text;
  }
  // A scenario zuv rejects is named with its line.
  EXPECT_EQ(Run({"replicate", "rejected.inp", "-n", "3"}), 2);
  EXPECT_EQ(err.text,
            "zuvlab replicate: rejected.inp: riadok 7: neznamy kluc "
            "(pomoc: zuvlab replicate --help)\n");
}

TEST_F(LabCommandsTest, EveryCommandHasHelp) {
  for (std::string command :
       {"stats", "check", "report", "replicate", "compare", "merge", "warmup"}) {
    std::string help = Out({command, "--help"});
    EXPECT_EQ(help.rfind("Pouzitie: zuvlab " + command, 0), 0u) << help;
  }
  EXPECT_NE(Out({"--help"}).find("replicate"), std::string::npos);
  EXPECT_EQ(Out({"--version"}), "zuvlab " ZUV_VERSION "\n");
}

TEST_F(LabCommandsTest, PrecisionStopsAtTheSameReplicationOnEveryThreadCount) {
  // A constant revenue is precise at once: the pilot of 20, then as many.
  std::string flat = Out({"replicate", "flat.inp", "--precision", "1%", "--format", "json"});
  EXPECT_NE(flat.find("\"replications\": 20,"), std::string::npos) << flat;
  EXPECT_NE(flat.find("\"pilot\": 20,"), std::string::npos);
  EXPECT_NE(flat.find("\"reached\": true"), std::string::npos);
  // A noisy one needs more, and as many whatever the threads; the summary
  // is of the replications after the pilot.
  std::string one = Out({"replicate", "salon.inp", "--precision", "0.5%"}, 1);
  EXPECT_NE(one.find("pilot 20 replikacii (mimo suhrnu) urcil "), std::string::npos) << one;
  EXPECT_EQ(one.find("urcil 20 dalsich"), std::string::npos) << one;
  EXPECT_NE(one.find("\n     20:"), std::string::npos) << one;
  EXPECT_EQ(one.find("\n      0:"), std::string::npos) << one;
  for (unsigned threads : {2u, 9u}) {
    EXPECT_EQ(Out({"replicate", "salon.inp", "--precision", "0.5%"}, threads), one);
  }
  // Unreachable: stops at --max, pilot included, and says so.
  std::string capped = Out({"replicate", "salon.inp", "--precision", "0.001%", "--max", "45"});
  EXPECT_NE(capped.find("urcil 25 dalsich, presnost nedosiahnuta"), std::string::npos) << capped;
  // Its file merges back to the same report.
  Out({"replicate", "salon.inp", "--precision", "0.5%", "--out", "p.csv"});
  EXPECT_EQ(Out({"merge", "p.csv"}), one);
}

// The fake's queue curve rises for 100 steps and then stays level: MSER-5
// cuts near there, and the text draws the curve with the cut marked.
TEST_F(LabCommandsTest, WarmupSuggestsWhereTheCurveFlattens) {
  std::string text = Out({"warmup", "salon.inp", "--until", "2001", "-n", "20"});
  const std::string rule = "Pravidlo MSER-5 (White 1997): zahrievanie ";
  std::size_t at = text.find(rule);
  ASSERT_NE(at, std::string::npos) << text;
  int warmup = std::stoi(text.substr(at + rule.size()));
  EXPECT_GE(warmup, 70) << text;
  EXPECT_LE(warmup, 150) << text;
  EXPECT_NE(text.find("Pouzitie: --until 2001 --warmup " + std::to_string(warmup) + "\n"),
            std::string::npos);
  // Marked in the row of steps 51 to 101.
  EXPECT_NE(text.find("\n          51     7.59  ###"), std::string::npos) << text;
  const std::size_t row = text.find("\n          51 ");
  EXPECT_EQ(text.find("<- zahrievanie\n"), text.find('\n', row + 1) - 14) << text;
  std::string csv = Out({"warmup", "salon.inp", "--until", "2001", "-n", "20", "--format", "csv"});
  EXPECT_EQ(csv.rfind("time,queue_mean\n0,", 0), 0u);
  EXPECT_EQ(csv.find("MSER-5"), std::string::npos) << csv;
  csv = Out({"warmup", "salon.inp", "--until", "2001", "-n", "20", "--format", "csv", "--table",
             "suggestion"});
  EXPECT_EQ(csv.rfind("rule,warmup,steps_dropped,queue_mean_after\nMSER-5," +
                          std::to_string(warmup) + ",",
                      0),
            0u)
      << csv;
}

TEST_F(LabCommandsTest, CompareOnCommonRandomNumbers) {
  std::string csv = Out({"compare", "salon.inp", "salon_three.inp", "salon.inp", "-n", "12",
                         "--format", "csv"});
  // Revenue: the third resource adds exactly 40 in every replication.
  EXPECT_NE(csv.find("\nsalon_three.inp,run,,revenue,12,"), std::string::npos) << csv;
  auto lineOf = [&](const std::string& start) {
    std::size_t at = csv.find(start);
    return csv.substr(at, csv.find('\n', at) - at);
  };
  std::string three = lineOf("salon_three.inp,run,,revenue,");
  EXPECT_NE(three.find(",40,0,0,true"), std::string::npos) << three;
  std::string same = lineOf("salon.inp,run,,revenue,");
  EXPECT_NE(same.find(",0,0,0,false"), std::string::npos) << same;
  // Resource 12 exists only in the variant: its own mean, without a base's
  // or a difference; the other variant, which lacks it too, has no row.
  EXPECT_NE(csv.find("\nsalon_three.inp,resource,12,busy,0,,"), std::string::npos) << csv;
  EXPECT_EQ(lineOf("salon_three.inp,resource,12,busy,").find(",0,,0."), 32u) << csv;
  EXPECT_NE(lineOf("salon_three.inp,resource,12,busy,").rfind(",,,,,"), std::string::npos);
  EXPECT_EQ(csv.find("\nsalon.inp,resource,12,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("salon_three.inp,resource,11,busy,12,"), std::string::npos);
  // The relative change: 40 of a base's mean near 1050.
  const double relative = std::stod(three.substr(three.rfind(',') + 1));
  EXPECT_GT(relative, 40.0 / 1100);
  EXPECT_LT(relative, 40.0 / 1000);
  // A variant without the base's first resource: that row has the base's
  // mean and no difference, the others pair by code.
  const std::string dropped = Out({"compare", "salon.inp", "dropped.inp", "-n", "12", "--format", "csv"});
  EXPECT_NE(dropped.find("\ndropped.inp,resource,10,busy,0,0."), std::string::npos) << dropped;
  EXPECT_NE(dropped.find("dropped.inp,resource,11,busy,12,"), std::string::npos) << dropped;
  const std::string droppedText = Out({"compare", "salon.inp", "dropped.inp", "-n", "12"});
  const std::size_t jana = droppedText.find("Zdroj 10");
  ASSERT_NE(jana, std::string::npos) << droppedText;
  const std::string firstRow = droppedText.substr(droppedText.find('\n', jana) + 1,
                                                  droppedText.find('\n', droppedText.find('\n', jana) + 1) -
                                                        droppedText.find('\n', jana) - 1);
  EXPECT_EQ(firstRow[firstRow.find_last_not_of(' ')], '-') << firstRow;

  std::string text = Out({"compare", "salon.inp", "salon_three.inp", "-n", "12"});
  EXPECT_NE(text.find(" +40.00 +- 0.00 (+3.8 %) *\n"), std::string::npos) << text;
  // The resource only the variant has: "-" for the base, the variant's mean.
  const std::size_t third = text.find("\nZdroj 12 Jana (sluzba 1)");
  ASSERT_NE(third, std::string::npos) << text;
  EXPECT_NE(text.find("\n  zacate                                    -", third), std::string::npos)
      << text;
  EXPECT_NE(text.find("Sluzby a zdroje, ktore niektory scenar nema"), std::string::npos);
  // Two variants, the first column's room for its mark kept, the last's not.
  std::string two = Out({"compare", "salon.inp", "salon_three.inp", "salon.inp", "-n", "12"});
  EXPECT_EQ(two.find(" \n"), std::string::npos) << two;
  EXPECT_NE(two.find(" %) *" + std::string(22, ' ') + "0.00 +- 0.00\n"), std::string::npos) << two;
  // The run's section leads with the money, profit first.
  EXPECT_NE(two.find("variant 2\n  zisk "), std::string::npos) << two;
  EXPECT_LT(two.find("\n  zisk "), two.find("\n  trzba "));
  EXPECT_LT(two.find("\n  trzba "), two.find("\n  naklady "));
  EXPECT_LT(two.find("\n  naklady "), two.find("\n  cas na konci"));
  EXPECT_NE(two.find(" +30.00 +- 0.00 (+"), std::string::npos) << two;
  std::string json = Out({"compare", "salon.inp", "salon_three.inp", "-n", "12", "--format", "json"});
  EXPECT_NE(json.find("\"common_random_numbers\": true"), std::string::npos);
  EXPECT_NE(json.find("\"excludes_zero\": true"), std::string::npos);
  EXPECT_EQ(Out({"compare", "salon.inp", "salon_three.inp", "-n", "12", "--format", "json"}, 1),
            json);
}

// The ranking: on common random numbers the third resource's 40 more in
// every replication make it the only possible best, and two equal
// scenarios both can be; on independent samples the same, through the
// noise of the fake's revenue (uniform over 100).
TEST_F(LabCommandsTest, BestNamesTheScenariosThatCanBeTheBest) {
  auto named = [&](std::vector<std::string> args) {
    std::string text = Out(std::move(args));
    const std::string line = "Najlepsi moze byt s istotou 95 %: ";
    std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << text;
    at += line.size();
    return text.substr(at, text.find('\n', at) - at);
  };
  EXPECT_EQ(named({"compare", "salon.inp", "salon_three.inp", "salon.inp", "-n", "12"}),
            "variant 1");
  EXPECT_EQ(named({"compare", "salon.inp", "salon.inp", "salon.inp", "-n", "12"}),
            "zaklad, variant 1, variant 2");
  EXPECT_EQ(named({"compare", "salon.inp", "salon_three.inp", "salon.inp", "-n", "300",
                   "--independent"}),
            "variant 1");
  EXPECT_EQ(named({"compare", "salon.inp", "salon.inp", "-n", "300", "--independent",
                   "--best", "revenue"}),
            "zaklad, variant 1");
  // One variant: only when asked. Another figure, better lower.
  EXPECT_EQ(Out({"compare", "salon.inp", "salon_three.inp", "-n", "12"}).find("Najlepsi"),
            std::string::npos);
  std::string waits = Out({"compare", "salon.inp", "salon_three.inp", "-n", "12", "--best",
                           "service_1_wait_mean", "--format", "csv", "--table", "best"});
  EXPECT_NE(waits.find("\nsalon_three.inp,service_1_wait_mean,lower,0.95,12,"),
            std::string::npos)
      << waits;
  for (std::vector<std::string> wrong :
       {std::vector<std::string>{"--best", "arrivals"}, {"--best", "service_1_arrivals"},
        {"--best", "resource_12_revenue"}}) {
    std::vector<std::string> args = {"compare", "salon.inp", "salon_three.inp", "-n", "5"};
    args.insert(args.end(), wrong.begin(), wrong.end());
    EXPECT_EQ(Run(args), 2) << wrong[1];
    EXPECT_NE(err.text.find("--best: "), std::string::npos) << err.text;
  }
}

// The seeds in every output: the same for base and variants on common
// random numbers, and never one twice with --independent.
TEST_F(LabCommandsTest, CompareSeedsAreSharedOrDisjoint) {
  auto seedsOf = [](const std::string& json) {
    std::vector<std::vector<int>> all;
    for (std::size_t at = json.find("\"seeds\": ["); at != std::string::npos;
         at = json.find("\"seeds\": [", at + 1)) {
      std::vector<int>& list = all.emplace_back();
      std::size_t end = json.find(']', at);
      for (std::size_t p = at + 10; p < end;) {
        list.push_back(std::stoi(json.substr(p, end - p)));
        p = json.find_first_of(",]", p);
        p = p == end ? end : p + 2;
      }
    }
    return all;
  };
  std::vector<std::string> args = {"compare", "salon.inp", "salon_three.inp", "salon.inp",
                                   "-n", "300", "--format", "json"};
  std::vector<std::vector<int>> common = seedsOf(Out(args));
  ASSERT_EQ(common.size(), 3u);
  EXPECT_EQ(common[0].size(), 300u);
  EXPECT_EQ(common[1], common[0]);
  EXPECT_EQ(common[2], common[0]);
  args.push_back("--independent");
  std::string json = Out(args);
  EXPECT_NE(json.find("\"independent\": true"), std::string::npos);
  EXPECT_NE(json.find("\"common_random_numbers\": false"), std::string::npos);
  std::vector<std::vector<int>> apart = seedsOf(json);
  ASSERT_EQ(apart.size(), 3u);
  EXPECT_EQ(apart[0], common[0]);  // the base keeps replicate's seeds
  std::vector<bool> seen(65536, false);
  for (const std::vector<int>& list : apart) {
    EXPECT_EQ(list.size(), 300u);
    for (int seed : list) {
      EXPECT_FALSE(seen[seed]) << seed;
      seen[seed] = true;
    }
  }
  std::string text = Out({"compare", "salon.inp", "salon_three.inp", "-n", "12", "--independent"});
  EXPECT_NE(text.find("kazdy scenar ine (nezavisle vzorky"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSemienka replikacii variantu 1"), std::string::npos) << text;
}

// A figure that some runs lack is summarised over those that have it, and
// one that none has is no value: null, an empty field, a count in the text.
TEST_F(LabCommandsTest, FiguresWithoutAValueAreMissingNotZero) {
  std::string json = Out({"replicate", "salon.inp", "-n", "30", "--format", "json"});
  std::size_t service = json.find("\"services\": [");
  std::size_t p50 = json.find("\"wait_p50\": ", service);
  EXPECT_EQ(json.substr(p50, 100).substr(0, json.substr(p50, 100).find('}') + 1),
            "\"wait_p50\": {\"n\": 0, \"mean\": null, \"sd\": null, \"half_width\": null, "
            "\"min\": null, \"max\": null}");
  std::size_t p90 = json.find("\"wait_p90\": {\"n\": ", service);
  ASSERT_NE(p90, std::string::npos);
  int had = std::stoi(json.substr(p90 + 18));
  EXPECT_GT(had, 10);
  EXPECT_LT(had, 30);
  std::string text = Out({"replicate", "salon.inp", "-n", "30"});
  EXPECT_NE(text.find("   n = " + std::to_string(had) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   n = 0\n"), std::string::npos);
  Out({"replicate", "salon.inp", "-n", "3", "--seed-from", "3", "--out", "r.csv"});
  // Replication 0 has seed 3, a multiple of 3: both fields empty.
  const std::string& file = platform.files["r.csv"];
  std::size_t row = file.find("\n0,3,");
  ASSERT_NE(row, std::string::npos) << file;
  std::string line = file.substr(row + 1, file.find('\n', row + 1) - row - 1);
  std::vector<std::string> fields;
  for (std::size_t at = 0;;) {
    std::size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // replication, the run's figures, notice, then service 1's arrivals...
  constexpr std::size_t arrivals = 2 + stats::kRunFigures.size();
  EXPECT_EQ(fields[arrivals + 6], "");
  EXPECT_EQ(fields[arrivals + 7], "");
  EXPECT_NE(fields[arrivals + 5], "");
}

TEST_F(LabCommandsTest, CompareRefusesOtherArrivalsUnlessIndependent) {
  EXPECT_EQ(Run({"compare", "salon.inp", "moved.inp", "-n", "5"}), 2);
  EXPECT_NE(err.text.find("moved.inp nema tie iste prichody ako salon.inp"), std::string::npos)
      << err.text;
  EXPECT_EQ(platform.output, "");
  std::string text = Out({"compare", "salon.inp", "moved.inp", "-n", "5", "--independent"});
  EXPECT_NE(err.text.find("nie je na spolocnych nahodnych cislach"), std::string::npos);
  EXPECT_NE(text.find("nie na spolocnych nahodnych cislach"), std::string::npos);
}

TEST_F(LabCommandsTest, ProgressOnlyOnATerminalAndNotWhenQuiet) {
  std::string plain = Out({"replicate", "salon.inp", "-n", "30"});
  EXPECT_EQ(err.text, "");
  terminal = true;
  EXPECT_EQ(Out({"replicate", "salon.inp", "-n", "30"}), plain);
  EXPECT_NE(err.text.find("\r30/30 replikacii"), std::string::npos) << err.text;
  EXPECT_EQ(err.text.substr(err.text.size() - 4), "\r\033[K");  // wiped at the end
  Out({"replicate", "salon.inp", "-n", "30", "--quiet"});
  EXPECT_EQ(err.text, "");
  Out({"compare", "salon.inp", "salon_three.inp", "-n", "30"});
  EXPECT_NE(err.text.find("\r30/30 replikacii"), std::string::npos) << err.text;
}

// The seed list of a --precision run names each replication by its number
// after the pilot's 20: replication k there has the seed that replication
// k of a plain run has, in CSV and in text.
TEST_F(LabCommandsTest, PrecisionSeedListsNameTheReplicationsAfterThePilot) {
  auto pairs = [](const std::string& csv) {
    std::vector<std::pair<long, long>> out;
    // The seed table alone, with its one header line.
    EXPECT_EQ(csv.rfind("replication,seed\n", 0), 0u) << csv;
    for (std::size_t at = 17; at < csv.size(); at = csv.find('\n', at) + 1) {
      const std::size_t comma = csv.find(',', at);
      out.emplace_back(std::stol(csv.substr(at, comma - at)), std::stol(csv.substr(comma + 1)));
    }
    return out;
  };
  const std::vector<std::pair<long, long>> precise =
      pairs(Out({"replicate", "salon.inp", "--precision", "0.5%", "--format", "csv", "--table", "seeds"}));
  ASSERT_GT(precise.size(), 20u);
  const long last = precise.back().first;
  const std::vector<std::pair<long, long>> plain = pairs(
      Out({"replicate", "salon.inp", "-n", std::to_string(last + 1), "--format", "csv",
           "--table", "seeds"}));
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(last + 1));
  const std::vector<std::pair<long, long>> after(plain.begin() + 20, plain.end());
  EXPECT_EQ(precise, after);
  // The text's list begins at replication 20 with its seed.
  const std::string text = Out({"replicate", "salon.inp", "--precision", "0.5%"});
  const std::size_t list = text.find("\n     20: ");
  ASSERT_NE(list, std::string::npos) << text;
  EXPECT_EQ(std::stol(text.substr(list + 10)), plain[20].second) << text;
}

// The two-stage rule from the pilot's own summary, which a plain run of the
// same 20 replications prints: with gamma = P / 100 the target of the
// relative half-width is gamma / (1 + gamma), and the production stage
// N = max(20, ceil(20 (h0 / (target |m0|))^2)), rounded up, at most
// --max - 20.
TEST_F(LabCommandsTest, PrecisionTakesSteinsNumberForTheCorrectedTarget) {
  const std::string pilot = Out({"replicate", "salon.inp", "-n", "20", "--format", "csv"});
  const std::size_t row = pilot.find("\nrun,,revenue,20,");
  ASSERT_NE(row, std::string::npos) << pilot;
  std::vector<double> fields;  // mean, sd, half_width, min, max
  for (std::size_t at = row + 17; fields.size() < 5; at = pilot.find_first_of(",\n", at) + 1) {
    fields.push_back(std::stod(pilot.substr(at)));
  }
  const double m0 = fields[0], h0 = fields[2];
  ASSERT_GT(h0, 0);
  struct Case {
    const char* percent;
    double gamma;
  };
  for (const Case& c : std::vector<Case>{{"0.5%", 0.005}, {"0.25%", 0.0025}, {"0.8%", 0.008},
                                          {"3%", 0.03}}) {
    const double target = c.gamma / (1 + c.gamma);
    const double ratio = h0 / (target * std::fabs(m0));
    const auto wanted = static_cast<long>(std::ceil(20 * ratio * ratio));
    const long n = std::min<long>(std::max<long>(20, wanted), 1000 - 20);
    const std::string json = Out({"replicate", "salon.inp", "--precision", c.percent, "--max",
                                  "1000", "--format", "json"});
    EXPECT_NE(json.find("\"replications\": " + std::to_string(n) + ","), std::string::npos)
        << c.percent << " wants " << n << "\n" << json;
    const std::size_t bound = json.find("\"half_width_bound\": ");
    ASSERT_NE(bound, std::string::npos) << json;
    EXPECT_DOUBLE_EQ(std::stod(json.substr(bound + 20)), target) << c.percent;
  }
}

// 64-bit FNV-1 or FNV-1a (the xor before the multiplication), written here
// anew, so that the files are held to the published function and not to
// the program's own.
std::uint64_t Fnv64(std::string_view bytes, bool xorFirst = true) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    if (xorFirst) hash ^= c;
    hash *= 0x100000001b3ull;
    if (!xorFirst) hash ^= c;
  }
  return hash;
}

std::string Hex16(std::uint64_t value) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
  return hex;
}

// A replication file split into its header (through the column names), its
// rows and its end lines, and put together again with new end lines whose
// digest the helper above makes.
struct FileParts {
  std::string header;
  std::vector<std::string> rows;  // each with its line end

  explicit FileParts(const std::string& text) {
    std::size_t at = text.find('\n', text.find("\nreplication,") + 1) + 1;
    header = text.substr(0, at);
    for (std::size_t end; text.compare(at, 7, "# end: ") != 0; at = end) {
      end = text.find('\n', at) + 1;
      rows.push_back(text.substr(at, end - at));
    }
  }
  std::string Sealed(bool fnv1a = true) const {
    std::string body = header;
    for (const std::string& row : rows) body += row;
    body += "# end: " + std::to_string(rows.size()) + "\n";
    return body + "# digest: fnv1a64:" + Hex16(Fnv64(body, fnv1a)) + "\n";
  }
};

// A row with its replication and seed replaced.
std::string Renumbered(const std::string& row, std::size_t replication, long seed) {
  const std::size_t second = row.find(',', row.find(',') + 1);
  return std::to_string(replication) + "," + std::to_string(seed) + row.substr(second);
}

// Files whose rows were changed and that were sealed again, as a program
// that wrote those rows would: what merge then judges is the rows, against
// the file's own options and shard. The digests are FNV-1a's, and the
// scenario's hash too.
TEST_F(LabCommandsTest, MergeJudgesResealedFilesByTheirRows) {
  // The helper against the function's published test values.
  ASSERT_EQ(Fnv64("a"), 0xaf63dc4c8601ec8cull);
  ASSERT_EQ(Fnv64("foobar"), 0x85944171f73967e8ull);
  for (int k = 0; k < 3; ++k) {
    Out({"replicate", "salon.inp", "-n", "10", "--shard", std::to_string(k) + "/3", "--out",
         "s" + std::to_string(k) + ".csv"});
  }
  const std::string whole = Out({"merge", "s0.csv", "s1.csv", "s2.csv"});
  ReplicationSeeds seeds(1);
  for (const char* name : {"s0.csv", "s1.csv", "s2.csv"}) {
    const std::string& text = platform.files[name];
    const std::size_t digest = text.rfind("# digest: fnv1a64:");
    ASSERT_NE(digest, std::string::npos) << name;
    EXPECT_EQ(text.substr(digest + 18), Hex16(Fnv64(text.substr(0, digest))) + "\n") << name;
    EXPECT_NE(text.find("\n# hash: fnv1a64:" + Hex16(Fnv64("# salon\n")) + "\n"), std::string::npos)
        << text;
    // Sealed again unchanged: the same bytes.
    EXPECT_EQ(FileParts(text).Sealed(), text) << name;
  }
  const FileParts first(platform.files["s1.csv"]);  // replications 1, 4, 7
  ASSERT_EQ(first.rows.size(), 3u);
  const FileParts third(platform.files["s2.csv"]);  // replications 2, 5, 8
  FileParts withTwo = first;
  withTwo.rows.insert(withTwo.rows.begin() + 1, third.rows[0]);
  FileParts withTen = first;  // 10 is of the shard, but past -n 10
  withTen.rows.push_back(Renumbered(first.rows[2], 10, seeds(10)));
  FileParts otherSeed = first;
  otherSeed.rows[1] = Renumbered(first.rows[1], 4, seeds(7));
  FileParts reordered = first;  // rows in another order
  std::swap(reordered.rows[0], reordered.rows[2]);
  platform.files["with_two.csv"] = withTwo.Sealed();
  platform.files["with_ten.csv"] = withTen.Sealed();
  platform.files["other_seed.csv"] = otherSeed.Sealed();
  platform.files["reordered.csv"] = reordered.Sealed();
  platform.files["fnv1.csv"] = first.Sealed(false);
  struct Case {
    const char* file;
    const char* message;  // none: merged as the files that replicate wrote
  };
  for (const Case& c : std::vector<Case>{
           {"s1.csv", nullptr},
           {"reordered.csv", nullptr},
           {"with_two.csv", "with_two.csv: replikacia 2 nepatri k volbam suboru"},
           {"with_ten.csv", "with_ten.csv: replikacia 10 nepatri k volbam suboru"},
           {"other_seed.csv", "other_seed.csv: replikacia 4 nepatri k volbam suboru"},
           {"fnv1.csv", "fnv1.csv: obsah suboru nesedi s jeho digestom"},
       }) {
    const int status = Run({"merge", "s0.csv", c.file, "s2.csv"});
    if (c.message == nullptr) {
      EXPECT_EQ(status, 0) << c.file << ": " << err.text;
      EXPECT_EQ(platform.output, whole) << c.file;
    } else {
      EXPECT_EQ(status, 2) << c.file;
      EXPECT_NE(err.text.find(c.message), std::string::npos) << c.file << ": " << err.text;
      EXPECT_EQ(platform.output, "") << c.file;
    }
  }
}

TEST_F(LabCommandsTest, FileFailuresAreFatalReports) {
  EXPECT_EQ(Run({"replicate", "salon.inp", "-n", "3", "--out", "o.csv"}), 0);
  platform.FailAt(testing::FakePlatform::Op::kCreate, 2, 13);
  try {
    Run({"replicate", "salon.inp", "-n", "3", "--out", "o.csv"});
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), 13);
    EXPECT_EQ(error.name(), "o.csv");
  }
  try {
    Run({"merge", "missing.csv"});
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_STREQ(error.what(), kOpenFailed);
  }
}

}  // namespace
}  // namespace zuv::lab

namespace zuv::lab {
namespace {

// No file name of the platform but these.
std::vector<std::string> Names(const testing::FakePlatform& platform) {
  std::vector<std::string> names;
  for (const auto& [name, text] : platform.files) names.push_back(name);
  return names;
}

constexpr char kScenario[] =
    "SLUZBY\r\n1:100:300:10:1200:Strihanie:ks\r\nZDROJE2\r\n5:1:15:Pomaly\r\n"
    "RIADENIE\r\n0:600\r\n3:1\r\n";

// An output file appears whole or not at all: an existing one is untouched
// until the new one is complete, and a run that fails or is stopped leaves
// nothing being written behind.
TEST(LabProgramTest, OutFilesAppearOnlyWhole) {
  const std::vector<std::string> args = {"replicate", "s.inp", "-n", "30", "--out", "o.csv"};
  using Op = testing::FakePlatform::Op;
  struct Case {
    const char* label;
    void (*arrange)(testing::FakePlatform&);
    int status;
    bool printed = false;  // the report went out before the failure
  };
  for (const Case& c : std::vector<Case>{
           {"a full disk at the third write",
            [](testing::FakePlatform& p) { p.FailAt(Op::kFileWrite, 3, kDiskFull); }, kDiskFull},
           {"a failed close",
            [](testing::FakePlatform& p) { p.FailAt(Op::kFileClose, 2, EIO); }, EIO},
           // Standard output cannot be taken back: the files are renamed
           // after it was written.
           {"a failed rename",
            [](testing::FakePlatform& p) { p.FailAt(Op::kRename, 1, EXDEV); }, EXDEV, true},
           {"SIGTERM at the third write",
            [](testing::FakePlatform& p) { p.RaiseAt(Op::kFileWrite, 3, kTerminateSignal); },
            143},
       }) {
    testing::FakePlatform platform;
    platform.files["s.inp"] = kScenario;
    platform.files["o.csv"] = "before";
    c.arrange(platform);
    EXPECT_EQ(RunLabProgram(args, platform), c.status) << c.label;
    EXPECT_TRUE(platform.error.starts_with("Chyba " + std::to_string(c.status) + ": "))
        << c.label << ": " << platform.error;
    EXPECT_EQ(platform.output.empty(), !c.printed) << c.label;
    EXPECT_EQ(Names(platform), (std::vector<std::string>{"o.csv", "s.inp"})) << c.label;
    EXPECT_EQ(platform.files["o.csv"], "before") << c.label;
  }
  testing::FakePlatform platform;
  platform.files["s.inp"] = kScenario;
  platform.files["o.csv"] = "before";
  EXPECT_EQ(RunLabProgram(args, platform), 0) << platform.error;
  EXPECT_EQ(Names(platform), (std::vector<std::string>{"o.csv", "s.inp"}));
  EXPECT_TRUE(platform.files["o.csv"].starts_with("# zuvlab replications\n"));
}

// The whole program over a real scenario: a thread that cannot be had and
// a stop signal each end it with their one-line report and status.
TEST(LabProgramTest, FailuresEndWithTheirReport) {
  struct Case {
    const char* label;
    void (*arrange)(testing::FakePlatform&);
    std::vector<std::string> args;
    int status;
    std::string report;
  };
  for (const Case& c : std::vector<Case>{
           {"no second thread",
            [](testing::FakePlatform& p) { p.FailAt(testing::FakePlatform::Op::kThreadStart, 2, EAGAIN); },
            {"replicate", "s.inp", "-n", "20", "--jobs", "3"},
            EAGAIN,
            "Chyba 11: vlakno sa neda spustit\n"},
           {"SIGHUP while the scenario is read",
            [](testing::FakePlatform& p) { p.RaiseAt(testing::FakePlatform::Op::kRead, 1, kHangUpSignal); },
            {"compare", "s.inp", "s.inp", "-n", "20", "--jobs", "2"},
            129,
            "Chyba 129: prerusenie signalom SIGHUP\n"},
           {"SIGINT during a single run",
            [](testing::FakePlatform& p) {
              p.RaiseAt(testing::FakePlatform::Op::kRead, 1, kKeyboardSignal);
            },
            {"stats", "s.inp", "--log", "log.txt"},
            130,
            "Chyba 130: prerusenie signalom SIGINT\n"},
           {"SIGTERM before the report is written",
            [](testing::FakePlatform& p) {
              p.RaiseAt(testing::FakePlatform::Op::kRead, 1, kTerminateSignal);
            },
            {"report", "s.inp", "-o", "r.html", "--svg", "d"},
            143,
            "Chyba 143: prerusenie signalom SIGTERM\n"},
       }) {
    testing::FakePlatform platform;
    platform.files["s.inp"] = kScenario;
    c.arrange(platform);
    EXPECT_EQ(RunLabProgram(c.args, platform), c.status) << c.label;
    EXPECT_EQ(platform.error, c.report) << c.label;
    EXPECT_EQ(platform.output, "") << c.label;
    EXPECT_EQ(Names(platform), std::vector<std::string>{"s.inp"}) << c.label;
  }
}

// A report and its charts: the directory is made, and every file is put in
// place only once all are written, so that a failure leaves none.
TEST(LabProgramTest, ReportFilesAppearTogether) {
  const std::vector<std::string> args = {"report", "s.inp", "-o", "r.html", "--svg", "d"};
  {
    testing::FakePlatform platform;
    platform.files["s.inp"] = kScenario;
    platform.files["r.html"] = "before";
    platform.FailAt(testing::FakePlatform::Op::kCreate, 3, ENOSPC);
    EXPECT_EQ(RunLabProgram(args, platform), ENOSPC);
    EXPECT_EQ(Names(platform), (std::vector<std::string>{"r.html", "s.inp"}));
    EXPECT_EQ(platform.files["r.html"], "before");
  }
  testing::FakePlatform platform;
  platform.files["s.inp"] = kScenario;
  EXPECT_EQ(RunLabProgram(args, platform), 0) << platform.error;
  EXPECT_EQ(platform.directories, std::set<std::string>{"d"});
  std::vector<std::string> names = Names(platform);
  EXPECT_GT(names.size(), 3u);
  for (const std::string& name : names) {
    EXPECT_TRUE(name == "r.html" || name == "s.inp" ||
                (name.starts_with("d/") && name.ends_with(".svg")))
        << name;
  }
}

}  // namespace
}  // namespace zuv::lab

namespace zuv::lab {
namespace {

// A scenario's control bytes, in its names and in its file's name, never
// reach a reader raw: every text output and diagnostic shows them escaped.
TEST(LabProgramTest, ControlBytesAreShownEscaped) {
  const std::string path = "s\x1b[2J.inp";
  const std::string scenario =
      "SLUZBY\r\n1:100:300:10:1200:Str\x07ih\x1b]0;x:k\x7fs\r\nZDROJE2\r\n"
      "5:1:15:Po\x1bmaly\r\nRIADENIE\r\n0:600\r\n3:1\r\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"stats", path},
           {"check", path},
           {"replicate", path, "-n", "3"},
           {"compare", path, path, "-n", "3"},
           {"replicate", path, "-n", "3\x1b"},
       }) {
    testing::FakePlatform platform;
    platform.files[path] = scenario;
    RunLabProgram(args, platform);
    const std::string shown = platform.output + platform.error;
    for (char c : shown) {
      auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7f))
          << args[0] << ": raw byte " << int{byte} << " in:\n" << shown;
    }
    if (args.back() == "3\x1b") {
      EXPECT_NE(shown.find("nie '3\\x1b'"), std::string::npos) << shown;
      continue;
    }
    if (args[0] != "check") {
      EXPECT_NE(shown.find("Str\\x07ih\\x1b]0;x"), std::string::npos) << shown;
      EXPECT_NE(shown.find("Po\\x1bmaly"), std::string::npos) << shown;
    }
    EXPECT_NE(shown.find("s\\x1b[2J.inp"), std::string::npos) << args[0] << ": " << shown;
  }
}

}  // namespace
}  // namespace zuv::lab

namespace zuv::lab {
namespace {

// The progress line reads the platform's clock: the rate and the time left
// follow from it, and it is redrawn at most five times a second.
TEST(ProgressTest, RateAndTimeLeftFromThePlatformClock) {
  testing::FakePlatform platform;
  platform.seconds = 100;
  StringOutput err;
  Progress progress(platform, err, true, 100);
  platform.seconds = 102;
  progress.Update(10);
  EXPECT_EQ(err.text, "\r10/100 replikacii, 5.0 behov/s, zostava 18 s   ");
  platform.seconds = 102.1;
  progress.Update(11);
  EXPECT_EQ(err.text.find("11/100"), std::string::npos);
  platform.seconds = 104;
  progress.Update(40);
  EXPECT_TRUE(err.text.ends_with("\r40/100 replikacii, 10.0 behov/s, zostava 6 s   "))
      << err.text;
  progress.Finish();
  EXPECT_TRUE(err.text.ends_with("\r\033[K"));
}

}  // namespace
}  // namespace zuv::lab

// Damaged installations: every file of the data folder missing, empty, short,
// over-long, garbage, cut mid-record, or with counters that are text,
// negative or too large, crossed with the menu functions that read it. The
// program must neither crash nor hang, must show an alert where it cannot go
// on, and must leave every file alone that the function does not write.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "reliability/reliability_support.h"

namespace orv::test::rel {
namespace {

struct Damage {
  std::string name;
  std::optional<std::string> bytes;  // nullopt: the file is missing
};

std::string garbage(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  // Line ends and the markers the readers look for, among the noise.
  for (std::size_t i = 7; i + 1 < n; i += 23) out[i] = '\r', out[i + 1] = '\n';
  for (std::size_t i = 11; i < n; i += 37) out[i] = '-';
  return out;
}

// Each line of a counter file replaced by `value`.
std::string eachLine(const std::string& good, const std::string& value) {
  std::string out;
  for (std::size_t at = 0; (at = good.find("\r\n", at)) != std::string::npos; at += 2) out += value + "\r\n";
  return out;
}

std::vector<Damage> counterDamages(const std::string& good) {
  return {
      {"missing", std::nullopt},
      {"empty", ""},
      {"cut", good.substr(0, good.size() - 3)},  // the last line without its end
      {"first_line_only", good.substr(0, good.find("\r\n") + 2)},
      {"overlong", good + "12\r\n" + garbage(70000, 1)},
      {"long_line", std::string(5000, '7') + "\r\n" + good},
      {"garbage", garbage(good.size() + 40, 2)},
      {"text", eachLine(good, "abc")},
      {"negative", eachLine(good, "-5")},
      {"too_large", eachLine(good, "999")},
      {"int_max", eachLine(good, "2147483647")},
      {"beyond_int", eachLine(good, "99999999999")},
      {"blank_lines", eachLine(good, "")},
  };
}

std::vector<Damage> recordDamages(const std::string& good, std::size_t len) {
  std::string records_garbage = good.substr(0, len) + garbage(good.size() - len, 3);
  return {
      {"missing", std::nullopt},
      {"empty", ""},
      {"slot0_only", good.substr(0, len)},
      {"cut_mid_record", good.substr(0, good.size() - len / 2)},
      {"first_record_cut", good.substr(0, len + len / 3)},
      {"overlong", good + garbage(20 * len + len / 2, 4)},
      {"garbage", garbage(good.size(), 5)},
      {"records_garbage", records_garbage},
      {"zeros", std::string(good.size(), '\0')},
  };
}

std::vector<Damage> damagesOf(const std::string& name, const std::string& good) {
  const int len = recordLength(name);
  auto out = len == 0 ? counterDamages(good) : recordDamages(good, static_cast<std::size_t>(len));
  // Damages that only a record layout knows.
  if (name == "INTER.RDM" || name == "R_ZZ.RDX") out.push_back({"no_end_marker", good.substr(0, good.size() - 69)});
  if (name == "BRTEX.RDM") out.push_back({"no_end_line", good.substr(0, good.size() - 60)});
  if (name == "KARTEI.RDM") {
    std::string bad = good;
    // Statistics of customer 1 that are no numbers, or too large to add to.
    bad.replace(146 + 117, 29, padTo("1e308", 10) + padTo("x", 3) + padTo("-99", 3) + padTo("999", 3) + "??.??.????");
    out.push_back({"bad_statistics", bad});
  }
  if (name == "MAHN.RDM") {
    out.push_back({"count_max", dunningFile({slotBytes("01.03.1995", 40, "119.00", 1, 65535), freeSlotBytes()})});
    out.push_back({"unknown_customer", dunningFile({slotBytes("01.03.1995", -7, "abc", 99999, 2), freeSlotBytes()})});
    out.push_back({"bad_date", dunningFile({slotBytes("99.99.9999", 40, "119.00", 1, 0), freeSlotBytes()})});
  }
  return out;
}

struct Cell {
  std::string file, damage, flow;
  std::optional<std::string> bytes;
};

void PrintTo(const Cell& c, std::ostream* os) { *os << c.file << " " << c.damage << " " << c.flow; }

std::vector<Cell> cells() {
  std::vector<Cell> out;
  const Files rich = richInstallation();
  for (const auto& [file, good] : rich) {
    for (const auto& d : damagesOf(file, good)) {
      for (const auto& flow : flows()) {
        const auto& r = flow.reads;
        if (std::find(r.begin(), r.end(), file) == r.end()) continue;
        // A broken settings file stops every function at the menu: two of them show it.
        if (file == "MWST" && std::string(flow.name) != "settings" && std::string(flow.name) != "invoice") continue;
        out.push_back({file, d.name, flow.name, d.bytes});
      }
    }
  }
  return out;
}

std::string cellName(const ::testing::TestParamInfo<Cell>& info) {
  std::string n = info.param.file + "_" + info.param.damage + "_" + info.param.flow;
  for (auto& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// What a cell did, for the table of outcomes.
std::string outcomeOf(const ProgramRun& run, bool done) {
  std::string out;
  if (sawGlobalAlert(run)) out += " error-alert";
  for (auto& t : ownAlerts())
    if (contains(run.screen, t)) out += " \"" + t + "\"";
  if (done) out += " done";
  if (out.empty()) out = " nothing";
  return out.substr(1);
}

// Cells where the damaged data leads the function down another proper path,
// so its key script neither ends it nor meets an alert.
const std::set<std::string> kOtherPath = {
    "MAHN.RDM records_garbage dunning",  // a negative customer number: the address is asked for
    "MAHN.RDM zeros dunning",            // customer 0: the address is asked for
    "MAHN.RDM count_max dunning",        // reminded three times: "ACHTUNG!" comes first
    "R_ZZ.RDX missing load",             // nothing to load: the file selector stays open
    "R_ZZ.RDX missing reprint",          // the same
};

// The table of what every cell showed the user, checked in as a fixture;
// ORV_DAMAGE_TABLE=FILE writes the lines of a new one.
const std::map<std::string, std::string>& expectedOutcomes() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t;
    std::istringstream in(slurpFile(std::string(ORV_TESTS_DIR) + "/reliability/fixtures/damaged_outcomes.txt"));
    for (std::string line; std::getline(in, line);) {
      auto colon = line.find(": ");
      if (colon != std::string::npos) t[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return t;
  }();
  return table;
}

class DamagedInstallation : public ::testing::TestWithParam<Cell> {};

TEST_P(DamagedInstallation, NoCrashNoHangAnAlertAndNoFileHarmed) {
  const Cell& c = GetParam();
  const Flow& flow = flowNamed(c.flow);
  E2E e;
  Files files = richInstallation();
  if (c.bytes)
    files[c.file] = *c.bytes;
  else
    files.erase(c.file);
  writeFiles(e, files);
  const Files before = filesIn(fkDir(e));

  const ProgramRun run = runProgram(e, withAlertSnapshots(flow.keys), {{}, "", 20});
  const Files after = filesIn(fkDir(e));
  const bool done = flow.done(after, run);

  // Neither a crash (a signal, an internal error) nor a hang.
  EXPECT_TRUE(run.status == 0 || run.status == kExitScriptUsedUp) << "status " << run.status << "\n" << run.err;
  EXPECT_FALSE(contains(run.err, "interner Fehler")) << run.err;
  // Where the function cannot go on, the user is told.
  const std::string cell = c.file + " " + c.damage + " " + c.flow;
  if (!kOtherPath.count(cell)) {
    EXPECT_TRUE(done || sawAnyAlert(run)) << "neither finished nor an alert";
  }
  EXPECT_TRUE(temporariesIn(after).empty()) << "a temporary file was left";

  const auto& w = flow.writes;
  for (const auto& [name, old] : before) {
    auto now = lookup(after, name);
    const bool may_write = std::find(w.begin(), w.end(), name) != w.end();
    if (!may_write) {
      EXPECT_EQ(describe(now), describe(old)) << name << " changed, which " << c.flow << " does not write";
      continue;
    }
    // A file the function writes: never shorter, except one it moves away.
    if (now && recordLength(name) > 0) {
      EXPECT_GE(now->size(), old.size()) << name << " got shorter";
    }
    // A damaged counter that could not be read is not rewritten.
    if (name == c.file && recordLength(name) == 0 && !done) {
      EXPECT_EQ(describe(now), describe(old)) << name;
    }
  }
  for (const auto& [name, now] : after) {
    if (before.count(name)) continue;
    const bool may_write = std::find(w.begin(), w.end(), name) != w.end();
    // Opening a missing random file leaves it behind, empty, as it always has.
    EXPECT_TRUE(may_write || (recordLength(name) > 0 && now.empty())) << name << " was created";
  }
  const std::string outcome = outcomeOf(run, done);
  if (const char* table = std::getenv("ORV_DAMAGE_TABLE")) {
    std::ofstream(table, std::ios::app) << cell << ": " << outcome << "\n";
  } else {
    auto it = expectedOutcomes().find(cell);
    ASSERT_NE(it, expectedOutcomes().end()) << cell << " is not in reliability/fixtures/damaged_outcomes.txt";
    EXPECT_EQ(outcome, it->second) << cell;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedInstallation, ::testing::ValuesIn(cells()), cellName);

}  // namespace
}  // namespace orv::test::rel

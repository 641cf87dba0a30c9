#pragma once
// Fault injection for the reliability tests: what strace saw an undisturbed
// run write, the checks that every file is whole after a failed or killed
// run, and strace command lines that fail or kill one call.
#include "reliability/reliability_support.h"

namespace orv::test::rel {

// ---- System calls seen by strace ----

struct WriteCall {
  std::string syscall;  // write, pwrite64, fsync, renameat, ...
  std::string path;     // host path of the file written (-y), empty for renames
  std::string data;
  long long offset = -1;  // pwrite64 only
};

inline std::string unhex(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\\' && i + 3 < s.size() + 1 && s[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 4;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Parses the log of `strace -f -qq -y -xx -s N -o LOG` for write, pwrite64,
// fsync and the renames, in call order.
inline std::vector<WriteCall> parseStraceLog(const std::string& text) {
  std::vector<WriteCall> calls;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // "PID name(args) = result"; the PID only when strace follows forks.
    std::size_t start = 0;
    while (start < line.size() && std::isdigit(static_cast<unsigned char>(line[start]))) ++start;
    while (start < line.size() && line[start] == ' ') ++start;
    auto paren = line.find('(', start);
    if (paren == std::string::npos || line.compare(start, 3, "---") == 0 || line.compare(start, 3, "+++") == 0)
      continue;
    WriteCall c;
    c.syscall = line.substr(start, paren - start);
    if (c.syscall.find(' ') != std::string::npos) continue;
    auto lt = line.find('<', paren), gt = line.find('>', paren);
    if (c.syscall != "renameat" && c.syscall != "renameat2" && c.syscall != "rename" && lt != std::string::npos &&
        gt != std::string::npos)
      c.path = unhex(line.substr(lt + 1, gt - lt - 1));
    auto q1 = line.find('"', gt == std::string::npos ? paren : gt);
    if (q1 != std::string::npos && (c.syscall == "write" || c.syscall == "pwrite64")) {
      auto q2 = line.find('"', q1 + 1);
      c.data = unhex(line.substr(q1 + 1, q2 - q1 - 1));
      if (c.syscall == "pwrite64") {
        auto close = line.rfind(')');
        auto comma = line.rfind(',', close);
        c.offset = std::stoll(line.substr(comma + 1, close - comma - 1));
      }
    }
    calls.push_back(c);
  }
  return calls;
}

inline std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

// The file a write is meant for: a temporary stands for the file it replaces.
inline std::string targetOf(const std::string& path) {
  std::string b = baseName(path);
  if (isTemporary(b)) return b.substr(1, b.size() - 1 - std::string(".orv-tmp").size());
  return b;
}

// Every state a file of the data folder may be in after an interrupted or
// failed run: as it was, as the undisturbed run left it, or as any one write
// of the undisturbed run made it (a whole text file, one record).
struct FileStates {
  Files before, final_files;
  std::vector<WriteCall> writes;  // of the undisturbed run
};

// Why `after` is not a state of these files ("" when every file is whole).
inline std::string tornFiles(const FileStates& st, const Files& after) {
  std::set<std::string> names;
  for (auto* f : {&st.before, &st.final_files, &after})
    for (auto& [n, _] : *f)
      if (!isTemporary(n)) names.insert(n);
  std::string problems;
  for (const auto& name : names) {
    auto was = lookup(st.before, name), fin = lookup(st.final_files, name), now = lookup(after, name);
    if (now == was || now == fin) continue;
    const int len = recordLength(name);
    if (!now) {
      problems += name + " is gone\n";
      continue;
    }
    if (len == 0) {
      bool written = false;
      for (auto& w : st.writes)
        if (w.syscall == "write" && targetOf(w.path) == name && w.data == *now) written = true;
      if (!written) problems += name + " is torn: " + describe(now) + "\n";
      continue;
    }
    // A random file: each record as it was or as one write left it; never shorter.
    const std::string old = was.value_or("");
    if (now->size() < old.size()) problems += name + " is shorter: " + std::to_string(now->size()) + "\n";
    for (std::size_t at = 0; at < now->size(); at += static_cast<std::size_t>(len)) {
      std::string rec = now->substr(at, static_cast<std::size_t>(len));
      if (old.size() > at && old.substr(at, rec.size()) == rec) continue;
      bool written = false;
      for (auto& w : st.writes)
        if (w.syscall == "pwrite64" && targetOf(w.path) == name && w.offset == static_cast<long long>(at) &&
            w.data == rec)
          written = true;
      // A record whose bytes the file never had, past the old end: a hole
      // left by a write further on would be zeros.
      if (!written) problems += name + " record at " + std::to_string(at) + " is torn: " + describe(rec) + "\n";
    }
  }
  return problems;
}

// Record files as the calls before `upto` of an undisturbed run left them
// (the state after a kill at that call); "" when `after` matches.
inline std::string replayMismatch(const FileStates& st, const Files& after, std::size_t upto) {
  std::map<std::string, std::string> expected;
  for (auto& [n, b] : st.before)
    if (recordLength(n) > 0) expected[n] = b;
  for (std::size_t i = 0; i < upto && i < st.writes.size(); ++i) {
    const WriteCall& w = st.writes[i];
    if (w.syscall != "pwrite64") continue;
    std::string& bytes = expected[targetOf(w.path)];
    const auto end = static_cast<std::size_t>(w.offset) + w.data.size();
    if (bytes.size() < end) bytes.resize(end, '\0');
    bytes.replace(static_cast<std::size_t>(w.offset), w.data.size(), w.data);
  }
  std::string problems;
  for (auto& [name, want] : expected) {
    auto now = lookup(after, name);
    if (!now && !lookup(st.final_files, name)) continue;  // moved away by the run
    if (!now || *now != want)
      problems += name + " is not as the writes before the kill left it: " + describe(now) + "\n";
  }
  return problems;
}

// ---- strace ----

// Every data file a flow may write, and its temporary, for strace -P: only
// these count and fail, never the screen or printer output of the test.
inline std::vector<std::string> dataPathArgs(const E2E& e, const std::vector<std::string>& more = {}) {
  std::set<std::string> names;
  for (auto& [n, _] : richInstallation()) names.insert(n);
  for (auto& f : flows())
    for (auto& n : f.writes) names.insert(n);
  std::vector<std::string> out;
  for (auto& n : names) {
    out.insert(out.end(), {"-P", fkDir(e) + "/" + n, "-P", fkDir(e) + "/." + n + ".orv-tmp"});
  }
  for (auto& p : more) out.insert(out.end(), {"-P", p});
  return out;
}

// The undisturbed run of a flow on the rich installation, with its calls.
struct Recorded {
  FileStates states;
  ProgramRun run;
  std::vector<std::string> job_files;  // print jobs, for a dir: printer
  Files jobs;                          // and their contents
  std::vector<WriteCall> renames;      // renames are traced apart (see recordFlow)
  int count(const std::string& syscall) const {
    int n = 0;
    for (auto& w : states.writes) n += w.syscall == syscall;
    for (auto& w : renames) n += w.syscall == syscall;
    return n;
  }
};

inline std::string printDir(const E2E& e) { return e.root() + "/print"; }

inline void resetInstallation(const E2E& e) {
  writeFiles(e, richInstallation());
  std::error_code ec;
  fs::remove_all(printDir(e), ec);
  fs::create_directories(printDir(e));
}

inline std::string printerSpec(const E2E& e, bool dir_printer) { return dir_printer ? "dir:" + printDir(e) : ""; }

inline Recorded recordFlow(const E2E& e, const Flow& flow, bool dir_printer = false) {
  Recorded rec;
  resetInstallation(e);
  rec.states.before = filesIn(fkDir(e));
  const std::string log = e.root() + "/strace.log";
  std::vector<std::string> prefix = {
      "strace", "-f", "-qq", "-y", "-xx", "-s", "1000000", "-o", log, "-e", "trace=write,pwrite64,fsync"};
  auto paths = dataPathArgs(e);
  prefix.insert(prefix.end(), paths.begin(), paths.end());
  rec.run = runProgram(e, withAlertSnapshots(flow.keys), {prefix, printerSpec(e, dir_printer)});
  rec.states.final_files = filesIn(fkDir(e));
  rec.states.writes = parseStraceLog(slurpFile(log));
  rec.jobs = filesIn(printDir(e));
  for (auto& [n, _] : rec.jobs) rec.job_files.push_back(printDir(e) + "/" + n);
  // Renames name their files relative to a folder, which -P cannot match:
  // counted in a second run that traces only them.
  resetInstallation(e);
  runProgram(
      e, withAlertSnapshots(flow.keys),
      {{"strace", "-f", "-qq", "-o", log, "-e", "trace=rename,renameat,renameat2"}, printerSpec(e, dir_printer)});
  rec.renames = parseStraceLog(slurpFile(log));
  resetInstallation(e);
  return rec;
}

// strace in front of the program, failing or killing the n-th call.
inline std::vector<std::string> injection(const E2E& e, const std::string& syscall, const std::string& action, int n,
                                          const std::vector<std::string>& more_paths = {}) {
  std::vector<std::string> prefix = {"strace",
                                     "-f",
                                     "-qq",
                                     "-o",
                                     "/dev/null",
                                     "-e",
                                     "trace=" + syscall,
                                     "-e",
                                     "inject=" + syscall + ":" + action + ":when=" + std::to_string(n)};
  const bool by_path = syscall != "renameat" && syscall != "renameat2" && syscall != "rename";
  if (by_path) {
    auto paths = dataPathArgs(e, more_paths);
    prefix.insert(prefix.end(), paths.begin(), paths.end());
  }
  return prefix;
}

// Index in the recorded calls of the n-th call of `syscall`.
inline std::size_t indexOfCall(const Recorded& rec, const std::string& syscall, int n) {
  int seen = 0;
  for (std::size_t i = 0; i < rec.states.writes.size(); ++i)
    if (rec.states.writes[i].syscall == syscall && ++seen == n) return i;
  return rec.states.writes.size();
}

// The next start after a failure or a kill: it removes stale temporaries,
// reaches the menu and changes no data file. "" when all is well.
inline std::string nextStartProblems(const E2E& e, const std::string& printer = "") {
  const Files before = filesIn(fkDir(e));
  const ProgramRun r = runProgram(e, "", {{}, printer, 20});
  const Files after = filesIn(fkDir(e));
  std::string problems;
  if (r.status != 3) problems += "next start ended with status " + std::to_string(r.status) + "\n";
  if (!contains(r.screen, "E= Einstellung")) problems += "next start did not reach the menu\n";
  if (!temporariesIn(after).empty()) problems += "next start left the temporary " + temporariesIn(after)[0] + "\n";
  for (auto& [n, b] : before)
    if (!isTemporary(n) && lookup(after, n) != b) problems += "next start changed " + n + "\n";
  return problems;
}

inline bool straceWorks() {
  return haveCommand("strace") && std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

}  // namespace orv::test::rel

// Forming documents from kept templates, against memcpy of the same output bytes and against
// Google ctemplate expanding the same documents. Prints the figures, then a table of ratios.
#include "forming/TemplateChecker.h"
#include "forming/TemplateEngine.h"
#include "table/MemoryBackend.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctemplate/template.h>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

using namespace tsf;

class SilentPrompts final : public Prompts {
 public:
  // A message in the middle of a run stops the program, so no figure is taken from forming that
  // went off its normal path.
  PromptAnswer Message(const QString&, const QString&, PromptIcon, PromptButtons) override {
    std::fprintf(stderr, "unexpected message\n");
    std::abort();
  }
  std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }
};

// Size is the length in bytes of our template, tags included. With tagsPerKb at 0 the document is
// plain text without a tag.
struct Shape {
  std::size_t size;
  int tagsPerKb;
  int fields;
  // 2048 bytes, 8 tags per KB and 10 fields give "2K/8tpk/10f". The name is the benchmark's
  // suffix, the ctemplate cache key and the key the summary looks up, so two shapes must not share
  // one. Sizes are cut to whole K or M.
  std::string Name() const {
    const std::string s =
        size >= 1 << 20 ? std::to_string(size >> 20) + "M" : std::to_string(size >> 10) + "K";
    return s + "/" + std::to_string(tagsPerKb) + "tpk/" + std::to_string(fields) + "f";
  }
};

// One document shape: our template, the same document for ctemplate, the table and the bytes
// both must give.
struct Scenario {
  Shape shape;
  std::string ours, theirs, expected;
  std::size_t tags = 0;
  std::unique_ptr<TableEngine> table;
  RegionalSettings regional = RegionalSettings::Fixed();
  SilentPrompts prompts;
  TemplateEngine engine;
  PreparedTemplate prepared;
  ctemplate::TemplateDictionary dictionary{"bench"};
  std::string ctemplateKey;
  QTemporaryDir dir;

  // Dereferences table, so Make must have created it first.
  FormingContext Context() {
    return FormingContext{*table, false, regional, SystemClock(), prompts, nullptr};
  }
};

// Two digits keep names three bytes long for indexes below 100, which makes "![F07]" exactly 6
// bytes. The spacing of tags in Make counts on that.
std::string FieldName(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "F%02d", i);
  return buf;
}

std::unique_ptr<Scenario> Make(const Shape& shape) {
  auto s = std::make_unique<Scenario>();
  s->shape = shape;
  // The seed comes from the shape alone, so a shape gets the same text, tags and values in each
  // run of the program.
  std::mt19937 rng(static_cast<unsigned>(shape.size * 131 + shape.tagsPerKb * 7 + shape.fields));
  std::vector<FieldDef> defs;
  Record row;
  std::vector<std::string> values;
  for (int i = 0; i < shape.fields; ++i) {
    defs.push_back({FieldName(i), FieldType::ftString, 40, 0, 41, false});
    // Values differ in length, from 7 bytes ("value 0") to 12 ("value 49xxxx"), so the output's
    // size differs from the template's.
    values.push_back("value " + std::to_string(i) + std::string(rng() % 5, 'x'));
    row.push_back(FieldValue::Text(values.back()));
    s->dictionary.SetValue(FieldName(i), values.back());
  }
  s->table = std::make_unique<TableEngine>();
  s->table->SetRegionalSettings(s->regional);
  // The definitions and the row are captured by copy because the table keeps the factory after
  // these locals are gone. The factory has to be set before Open().
  s->table->SetBackendFactory([defs, row](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(defs, std::vector<Record>{row});
  });
  s->table->Open();

  // None of these characters is '!', '[' or '{', so random text can't open a tag in either syntax.
  // The index below leaves out the terminating zero.
  static const char filler[] = "abcdefghijklmnopqrstuvwxyz <>=/\"\n";
  // Distance from the start of one tag to the start of the next: 64 tags per KB give 16 bytes, 10
  // of text and 6 of tag. Without tags the whole document is one stretch.
  const std::size_t gap =
      shape.tagsPerKb ? 1024 / static_cast<std::size_t>(shape.tagsPerKb) : shape.size;
  while (s->ours.size() < shape.size) {
    // The 6 is the length of our tag. Densities up to 170 keep gap at 6 or more; beyond that the
    // unsigned subtraction would wrap. Taking the smaller value ends the last stretch exactly at
    // the wanted size.
    const std::size_t literal =
        std::min(shape.size - s->ours.size(), shape.tagsPerKb ? gap - 6 : gap);
    for (std::size_t i = 0; i < literal; ++i) {
      const char c = filler[rng() % (sizeof filler - 1)];
      s->ours += c, s->theirs += c, s->expected += c;
    }
    if (shape.tagsPerKb && s->ours.size() < shape.size) {
      const int f = static_cast<int>(rng() % static_cast<unsigned>(shape.fields));
      // The three strings grow in step: the same field goes into ours as 6 bytes, into theirs as
      // the 7 bytes of "{{F07}}", and into expected as its value.
      s->ours += "![" + FieldName(f) + "]";
      s->theirs += "{{" + FieldName(f) + "}}";
      s->expected += values[static_cast<std::size_t>(f)];
      ++s->tags;
    }
  }
  s->ctemplateKey = shape.Name();
  // DO_NOT_STRIP keeps the filler's newlines, without which the outputs could not match byte for
  // byte. Later expansions must pass the same key and the same strip mode to find this entry.
  ctemplate::StringToTemplateCache(s->ctemplateKey, s->theirs, ctemplate::DO_NOT_STRIP);

  // Both must form the same document before either is timed.
  auto context = s->Context();
  s->prepared = tsf::PreparedTemplate(s->ours);
  const std::string_view formed = s->engine.Form(context, s->prepared);
  std::string expanded;
  ctemplate::ExpandTemplate(s->ctemplateKey, ctemplate::DO_NOT_STRIP, &s->dictionary, &expanded);
  if (formed != s->expected || expanded != s->expected) {
    std::fprintf(stderr, "%s: outputs differ\n", shape.Name().c_str());
    std::abort();
  }
  return s;
}

// Throughput counts output bytes, which are the same for every way of forming one scenario, so the
// rates can be compared directly.
void SetCounters(benchmark::State& state, const Scenario& s, bool perTag = true) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.expected.size()));
  // A rate with kInvert turns tags per second into seconds per tag: 1,000 iterations of 16 tags in
  // 0.8 ms come to 50 ns. Documents without tags are left out, as is memcpy, which handles none.
  if (s.tags && perTag)
    state.counters["ns_per_tag"] =
        benchmark::Counter(static_cast<double>(state.iterations() * s.tags),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Uses the template Make prepared, so taking it apart stays outside the time. The barriers in the
// loop keep the compiler from dropping output that nobody reads.
void Form(benchmark::State& state, Scenario* s) {
  auto context = s->Context();
  for (auto _ : state) {
    auto out = s->engine.Form(context, s->prepared);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, *s);
}

void FormFile(benchmark::State& state, Scenario* s) {
  auto context = s->Context();
  const std::string name = "TSF formed file 1.htm";
  for (auto _ : state) {
    // The folder string is built anew in each iteration, so its small cost is part of the
    // form+write figure.
    std::string dir = s->dir.path().toStdString();
    s->engine.new_file_from_template(context, name, dir, s->prepared, false);
  }
  SetCounters(state, *s);
}

// Hands over the raw text and its tag marks instead of the prepared template; set against Form,
// this shows what preparing beforehand saves.
void Compile(benchmark::State& state, Scenario* s) {
  auto context = s->Context();
  for (auto _ : state) {
    auto out =
        s->engine.Form(context, s->ours, static_cast<std::uint32_t>(s->ours.size()), "![", ']');
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state, *s);
}

void Memcpy(benchmark::State& state, Scenario* s) {
  std::unique_ptr<char[]> target(new char[s->expected.size() + 1]);
  // Touching the whole target first brings its pages in, so the first timed copy doesn't pay for
  // page faults.
  std::memset(target.get(), 0, s->expected.size() + 1);
  for (auto _ : state) {
    std::memcpy(target.get(), s->expected.data(), s->expected.size());
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
  }
  SetCounters(state, *s, false);
}

void CTemplate(benchmark::State& state, Scenario* s) {
  std::string out;
  out.reserve(s->expected.size());
  for (auto _ : state) {
    // Clearing keeps the reserved capacity, so the string isn't allocated again in each iteration.
    // The template comes parsed from the cache, as ours comes prepared.
    out.clear();
    ctemplate::ExpandTemplate(s->ctemplateKey, ctemplate::DO_NOT_STRIP, &s->dictionary, &out);
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state, *s);
}

// A template made only of "![": every marker opens a tag that runs to the end. Taking it apart
// and checking it must grow with its size, not with its square.
struct Markers {
  std::size_t size;
  std::string text;
  std::unique_ptr<TableEngine> table;
  RegionalSettings regional = RegionalSettings::Fixed();
  SilentPrompts prompts;
  TemplateEngine engine;
  std::string Name() const {
    return size >= 1 << 20 ? std::to_string(size >> 20) + "M" : std::to_string(size >> 10) + "K";
  }
};

std::unique_ptr<Markers> MakeMarkers(std::size_t size, bool utf8) {
  auto m = std::make_unique<Markers>();
  m->size = size;
  // The UTF-8 byte order mark makes the second variant, and main tells the two apart by its first
  // byte. Whole markers then fill up to size: 102,400 bytes are met exactly without the mark, but
  // with it the text stops at 102,399.
  if (utf8) m->text = "\xEF\xBB\xBF";
  while (m->text.size() + 2 <= size) m->text += "![";
  m->table = std::make_unique<TableEngine>();
  m->table->SetBackendFactory([](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(
        std::vector<FieldDef>{{"NAME", FieldType::ftString, 40, 0, 41, false}},
        std::vector<Record>{{FieldValue::Text("x")}});
  });
  m->table->Open();
  return m;
}

void FormMarkers(benchmark::State& state, Markers* m) {
  FormingContext context{*m->table, false, m->regional, SystemClock(), m->prompts, nullptr};
  for (auto _ : state) {
    // The length is passed as 32 bits, which the largest template here, 10 MB, fits easily.
    auto out = m->engine.Form(context, m->text, static_cast<std::uint32_t>(m->text.size()), "![",
                              ']');
    benchmark::DoNotOptimize(out.data());
  }
}

void CheckMarkers(benchmark::State& state, Markers* m) {
  const std::vector<CheckedField> fields{{"NAME", false}};
  for (auto _ : state) {
    auto findings = CheckTemplate("t.htm", m->text, fields);
    benchmark::DoNotOptimize(findings.data());
  }
}

// Keeps each benchmark's CPU time per iteration (the median when repeated), which a busy machine
// disturbs less than wall time, so the summary can set them side by side.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // CPU seconds per iteration, keyed by the name given at registration.
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The function name leaves out the "min_time" part that the library adds to the full name;
      // with it, the lookups by registered name would find nothing.
      const std::string& name = run.run_name.function_name;
      // The adjusted time is in the run's own unit, so dividing by the multiplier gives seconds:
      // 50 ns becomes 50 / 1e9.
      const double time =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // A median replaces whatever single runs left under the name, and medians_ then keeps later
      // single runs from overwriting it. Without repetitions the last single run stands.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds[name] = time;
        medians_.insert(name);
      } else if (run.run_type == Run::RT_Iteration && !medians_.count(name)) {
        seconds[name] = time;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

// Gives 0 for a benchmark that didn't run, for instance one left out by a filter flag; the tables
// below test for that.
double Get(const SummaryReporter& r, const std::string& name) {
  const auto it = r.seconds.find(name);
  return it == r.seconds.end() ? 0 : it->second;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::unique_ptr<Scenario>> scenarios;
  // Builds and checks all 24 documents before anything is timed.
  for (std::size_t size : {std::size_t{2} << 10, std::size_t{64} << 10, std::size_t{4} << 20})
    for (int density : {0, 1, 8, 64})
      for (int fields : {10, 50}) scenarios.push_back(Make({size, density, fields}));

  for (auto& s : scenarios) {
    const std::string name = s->shape.Name();
    // The benchmarks hold raw pointers, so the vectors of scenarios and markers must live until
    // the run is over. Growing a vector moves the unique_ptrs but not the objects.
    Scenario* p = s.get();
    benchmark::RegisterBenchmark(("form/" + name).c_str(), Form, p)->MinTime(0.2);
    benchmark::RegisterBenchmark(("memcpy/" + name).c_str(), Memcpy, p)->MinTime(0.2);
    benchmark::RegisterBenchmark(("ctemplate/" + name).c_str(), CTemplate, p)->MinTime(0.2);
    benchmark::RegisterBenchmark(("form+write/" + name).c_str(), FormFile, p)->MinTime(0.2);
    benchmark::RegisterBenchmark(("compile+form/" + name).c_str(), Compile, p)->MinTime(0.2);
  }
  std::vector<std::unique_ptr<Markers>> markers;
  // Sizes go upwards within a charset because the first one found serves as the base of the growth
  // ratios.
  for (bool utf8 : {false, true})
    for (std::size_t size : {std::size_t{100} << 10, std::size_t{1} << 20, std::size_t{10} << 20})
      markers.push_back(MakeMarkers(size, utf8));
  for (auto& m : markers) {
    const std::string name = m->Name() + (m->text.starts_with("\xEF") ? "/utf8" : "/1251");
    benchmark::RegisterBenchmark(("markers-form/" + name).c_str(), FormMarkers, m.get())
        ->MinTime(0.2);
    benchmark::RegisterBenchmark(("markers-check/" + name).c_str(), CheckMarkers, m.get())
        ->MinTime(0.2);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Time per MB of markers, and its ratio to the 100 KB template's: 1 for linear growth.
  std::printf("\n| markers | charset | form ms | form ms/MB | vs 100K | check ms | check ms/MB | vs 100K |\n"
              "|---|---|---|---|---|---|---|---|\n");
  for (const char* charset : {"1251", "utf8"}) {
    double formBase = 0, checkBase = 0;
    for (auto& m : markers) {
      if (m->text.starts_with("\xEF") != (std::string_view(charset) == "utf8")) continue;
      const std::string name = m->Name() + "/" + charset;
      const double form = Get(reporter, "markers-form/" + name);
      const double check = Get(reporter, "markers-check/" + name);
      if (form <= 0 || check <= 0) continue;
      const double mb = static_cast<double>(m->size) / (1 << 20);
      // The first size with results sets the base. From 100 KB to 1 MB the size grows 10.24 times,
      // so linear work keeps the ratio near 1 while quadratic work would push it to about 10.
      if (formBase == 0) formBase = form / mb, checkBase = check / mb;
      std::printf("| %s | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |\n", m->Name().c_str(),
                  charset, form * 1e3, form * 1e3 / mb, form / mb / formBase, check * 1e3,
                  check * 1e3 / mb, check / mb / checkBase);
    }
  }

  std::printf(
      "\n| template | tags/KB | fields | tags | form us | ns/tag | ns/tag over memcpy | memcpy us "
      "| "
      "form vs memcpy | ctemplate us | form vs ctemplate | form+write us | compile+form us |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (auto& s : scenarios) {
    const std::string name = s->shape.Name();
    const double form = Get(reporter, "form/" + name), copy = Get(reporter, "memcpy/" + name);
    const double theirs = Get(reporter, "ctemplate/" + name),
                 file = Get(reporter, "form+write/" + name);
    const double compile = Get(reporter, "compile+form/" + name);
    if (form <= 0) continue;
    char perTag[32] = "-", overCopy[32] = "-";
    if (s->tags) {
      std::snprintf(perTag, sizeof perTag, "%.1f", form * 1e9 / static_cast<double>(s->tags));
      // Takes off the time of copying the same output, leaving what a tag costs beyond moving
      // bytes. If memcpy was filtered out, copy is 0 and this equals ns/tag.
      std::snprintf(overCopy, sizeof overCopy, "%.1f",
                    (form - copy) * 1e9 / static_cast<double>(s->tags));
    }
    const std::string size = name.substr(0, name.find('/'));
    // The two comparisons run in opposite senses: with form at 4 us, a memcpy of 1 us prints 25%,
    // and a ctemplate time of 8 us prints 2.0x, meaning that forming is twice as fast.
    std::printf(
        "| %s | %d | %d | %zu | %.3f | %s | %s | %.3f | %.0f%% | %.3f | %.1fx | %.1f | %.1f |\n",
        size.c_str(), s->shape.tagsPerKb, s->shape.fields, s->tags, form * 1e6, perTag, overCopy,
        copy * 1e6, copy > 0 ? copy / form * 100 : 0, theirs * 1e6, theirs > 0 ? theirs / form : 0,
        file * 1e6, compile * 1e6);
  }
  benchmark::Shutdown();
  return 0;
}

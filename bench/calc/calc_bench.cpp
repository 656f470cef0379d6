// 100 calculated blanks, each over ten variables and a range of ten blanks:
// expansion, evaluation and formatting of all of them, as after one keystroke.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quorvel/calc/calc.h"

namespace {

void BM_HundredCalculations(benchmark::State& state) {
  const std::string formula = "(F1+F2+F3+F4+F5)*F6-F7/F8+F9**2+F10+R1";
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back(std::to_string(1000 + i * 37) + ".25");
  qv::FormulaValues values;
  for (int i = 0; i < 10; ++i) values.fields[i] = texts[i];
  values.ranges[0] = std::vector<std::string_view>(texts.begin() + 10, texts.end());
  if (qv::calculate_blank_value(formula, values, '2', 20).outcome != qv::CalculatedValue::Outcome::kText)
    state.SkipWithError("the formula did not evaluate");
  for (auto _ : state) {
    for (int blank = 0; blank < 100; ++blank) {
      qv::CalculatedValue v = qv::calculate_blank_value(formula, values, '2', 20);
      benchmark::DoNotOptimize(v);
    }
  }
}
BENCHMARK(BM_HundredCalculations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Times lookups in the angle and torsion parameter tables. fill puts distinct random keys into a
 * table, pairs each with an absent twin and shuffles the lot, so present and absent probes come in
 * no fixed order. Each benchmark then looks up every key once per iteration and counts each probe
 * as one item.
 */
#include "ChemTools/Angle_Hash_table.h"
#include "ChemTools/Hash_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Tables about as full as those of a protein force field, probed with a mix of present and
// absent keys as an energy evaluation does.
const int types = 80;
const int angle_rows = 360;
const int torsion_rows = 530;

// Draws every type of a key from 2 to 79 and draws again when the key is already in the table, so
// exactly rows keys go in. Each is followed by a copy whose first type is raised by 80 (5 becomes
// 85), above any drawn type, so the result holds 2 * rows keys.
template <class Table, class Key, class Fill>
std::vector<Key> fill(Table& table, int rows, Fill value) {
  // The fixed seed gives the same keys and the same shuffle on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> type(2, types - 1);
  std::vector<Key> keys;
  while (static_cast<int>(keys.size()) < rows) {
    Key k;
    for (int& t : k) t = type(random);
    if (table.find(k)) continue;
    table.set(k, value());
    keys.push_back(k);
    Key absent = k;
    absent[0] = types + absent[0];  // a type no row names
    keys.push_back(absent);
  }
  std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

void angle_lookups(benchmark::State& state) {
  QV::Angle_Hash_table table(4001);
  const auto keys = fill<QV::Angle_Hash_table, QV::Angle_Hash_table::Key>(
      table, angle_rows, [] { return QV::Angle_parameter{50, 1.9}; });
  for (auto _ : state)
    for (const auto& k : keys) benchmark::DoNotOptimize(table.find(k));
  // With 360 angle rows that is 720 probes per iteration; the torsion table gives 1060.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
}
BENCHMARK(angle_lookups);

void torsion_lookups(benchmark::State& state) {
  QV::Hash_table table(4001);
  const auto keys = fill<QV::Hash_table, QV::Hash_table::Key>(
      table, torsion_rows, [] { return QV::Torsion_terms{QV::Torsion_term{1, 3, 0.15, 0}}; });
  for (auto _ : state)
    for (const auto& k : keys) benchmark::DoNotOptimize(table.find(k));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
}
BENCHMARK(torsion_lookups);

}  // namespace

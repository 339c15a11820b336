#include "Bond_order_perception.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Order.h"
#include "IO/File_words.h"
#include "Model/Model.h"
#include "Util/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace QV {

namespace {

const double pi = 3.141592653589793;

// ---- Residue templates ------------------------------------------------------------------------

// The double bonds of the standard residues, by PDB atom names (one Kekulé form of the rings);
// every other bond within or between such residues is single.
struct Template {
  const char* residues;  // blank-separated residue names
  const char* doubles;   // blank-separated pairs "A=B"
};

const Template templates[] = {
    {"ALA CYS CYX CYM GLY ILE LEU LYS LYN MET PRO SER THR VAL", ""},
    {"ASP ASH", "CG=OD1"},
    {"GLU GLH", "CD=OE1"},
    {"ASN", "CG=OD1"},
    {"GLN", "CD=OE1"},
    {"ARG", "CZ=NH1"},
    {"PHE TYR", "CG=CD1 CE1=CZ CD2=CE2"},
    {"TRP", "CG=CD1 CD2=CE2 CE3=CZ3 CZ2=CH2"},
    {"HIS HIE HID HIP", "CG=CD2 ND1=CE1"},
    {"DA A DA5 DA3 A5 A3", "C8=N7 C4=C5 C6=N1 C2=N3"},
    {"DG G DG5 DG3 G5 G3", "C8=N7 C4=C5 C2=N3 C6=O6"},
    {"DC C DC5 DC3 C5 C3", "C2=O2 N3=C4 C5=C6"},
    {"DT T U DT5 DT3 U5 U3", "C2=O2 C4=O4 C5=C6"},
};

// Backbone double bonds that every residue of its kind has.
bool backbone_double(const std::string& a, const std::string& b, bool nucleotide) {
  auto is = [&](const char* x, const char* y) { return (a == x && b == y) || (a == y && b == x); };
  if (nucleotide) return is("P", "O1P") || is("P", "OP1");
  return is("C", "O");
}

// A name of a file's atom or residue without the blanks around it.
std::string trimmed_name(const Text& text) { return std::string(trimmed(text.c_str())); }

bool listed(const char* list, const std::string& word) {
  const std::size_t n = word.size();
  for (const char* p = list; *p;) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    if (static_cast<std::size_t>(end - p) == n && n > 0 && std::strncmp(p, word.c_str(), n) == 0) return true;
    p = end;
  }
  return false;
}

const Template* template_of(const std::string& residue) {
  for (const Template& t : templates)
    if (listed(t.residues, residue)) return &t;
  return nullptr;
}

bool is_nucleotide(const Template* t) { return t >= templates + 9; }

// Bound to three atoms other than hydrogen (a histidine ring N that binds a metal ion): no room
// for a hydrogen.
bool binds_three_heavy_atoms(const Atom& n) {
  int heavy = 0;
  for (int k = 0; k < n.bound_count(); ++k)
    if (n.bound(k).element().number() != 1) ++heavy;
  return heavy >= 3;
}

// The histidine ring N that takes CE1's double bond: ND1 (the N-H on NE2), unless NE2 binds a
// metal ion and ND1 does not; then the hydrogen can only stand on ND1.
const char* histidine_double_n(const Atom& ce1) {
  const Atom *nd1 = nullptr, *ne2 = nullptr;
  for (int k = 0; k < ce1.bound_count(); ++k) {
    const Atom& n = ce1.bound(k);
    if (!n.kit().has_pdb_attributes()) continue;
    const std::string name = trimmed_name(n.kit().pdb().name());
    if (name == "ND1") nd1 = &n;
    if (name == "NE2") ne2 = &n;
  }
  return ne2 && binds_three_heavy_atoms(*ne2) && !(nd1 && binds_three_heavy_atoms(*nd1)) ? "NE2" : "ND1";
}

// The order the templates give the bond between two named atoms of standard residues, or
// nothing (false) when either atom is not of a standard residue.
bool template_order(const Atom& a, const Atom& b, Order::Value& order) {
  if (!a.kit().has_pdb_attributes() || !b.kit().has_pdb_attributes()) return false;
  const Pdb_attributes& pa = a.kit().pdb();
  const Pdb_attributes& pb = b.kit().pdb();
  const Template* ta = template_of(trimmed_name(pa.residue_name()));
  const Template* tb = template_of(trimmed_name(pb.residue_name()));
  if (ta == nullptr || tb == nullptr) return false;
  order = Order::Single;
  const bool same_residue = ta == tb && pa.residue_number() == pb.residue_number() && pa.chain_id() == pb.chain_id() &&
                            pa.insertion_code() == pb.insertion_code();
  if (!same_residue) return true;
  const std::string na = trimmed_name(pa.name()), nb = trimmed_name(pb.name());
  if (backbone_double(na, nb, is_nucleotide(ta))) {
    order = Order::Double;
    return true;
  }
  if (listed(ta->residues, "HIS") && (na == "CE1" || nb == "CE1") &&
      (na == "ND1" || nb == "ND1" || na == "NE2" || nb == "NE2")) {
    const bool a_is_ce1 = na == "CE1";
    if ((a_is_ce1 ? nb : na) == histidine_double_n(a_is_ce1 ? a : b)) order = Order::Double;
    return true;
  }
  const std::string ab = na + "=" + nb, ba = nb + "=" + na;
  if (listed(ta->doubles, ab) || listed(ta->doubles, ba)) order = Order::Double;
  return true;
}

// ---- Geometry ---------------------------------------------------------------------------------

double distance(const Atom& a, const Atom& b) {
  const double dx = a.x() - b.x(), dy = a.y() - b.y(), dz = a.z() - b.z();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The angle a-centre-b in degrees.
double angle(const Atom& a, const Atom& centre, const Atom& b) {
  const double u[3] = {a.x() - centre.x(), a.y() - centre.y(), a.z() - centre.z()};
  const double v[3] = {b.x() - centre.x(), b.y() - centre.y(), b.z() - centre.z()};
  const double nu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  const double nv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(nu > 1e-6 && nv > 1e-6)) return 0;
  const double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (nu * nv);
  return std::acos(std::max(-1.0, std::min(1.0, c))) * 180 / pi;
}

// The dihedral a-b-c-d in degrees.
double dihedral(const Atom& a, const Atom& b, const Atom& c, const Atom& d) {
  const double b1[3] = {b.x() - a.x(), b.y() - a.y(), b.z() - a.z()};
  const double b2[3] = {c.x() - b.x(), c.y() - b.y(), c.z() - b.z()};
  const double b3[3] = {d.x() - c.x(), d.y() - c.y(), d.z() - c.z()};
  auto cross = [](const double* p, const double* q, double* r) {
    r[0] = p[1] * q[2] - p[2] * q[1];
    r[1] = p[2] * q[0] - p[0] * q[2];
    r[2] = p[0] * q[1] - p[1] * q[0];
  };
  double n1[3], n2[3], m[3];
  cross(b1, b2, n1);
  cross(b2, b3, n2);
  const double lb2 = std::sqrt(b2[0] * b2[0] + b2[1] * b2[1] + b2[2] * b2[2]);
  if (!(lb2 > 1e-6)) return 0;
  const double u[3] = {b2[0] / lb2, b2[1] / lb2, b2[2] / lb2};
  cross(n1, u, m);
  const double x = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
  const double y = m[0] * n2[0] + m[1] * n2[1] + m[2] * n2[2];
  return std::atan2(y, x) * 180 / pi;
}

// Typical single, double and triple bond lengths (angstrom) of an element pair.
struct Lengths {
  double single, twofold, threefold;
};

Lengths lengths_of(int z1, int z2) {
  if (z1 > z2) std::swap(z1, z2);
  struct Row {
    int a, b;
    Lengths l;
  };
  static const Row rows[] = {
      {6, 6, {1.54, 1.34, 1.20}},  {6, 7, {1.47, 1.28, 1.16}},  {6, 8, {1.43, 1.21, 1.13}},
      {6, 16, {1.82, 1.61, 1.50}}, {7, 7, {1.45, 1.25, 1.10}},  {7, 8, {1.40, 1.21, 1.06}},
      {8, 8, {1.48, 1.21, 1.10}},  {8, 15, {1.61, 1.48, 1.40}}, {8, 16, {1.57, 1.43, 1.35}},
      {7, 16, {1.68, 1.54, 1.45}}, {6, 15, {1.84, 1.67, 1.55}}, {16, 16, {2.05, 1.89, 1.80}},
      {15, 16, {2.10, 1.95, 1.85}}};
  for (const Row& r : rows)
    if (r.a == z1 && r.b == z2) return r.l;
  return {0, 0, 0};
}

bool takes_part(int z) { return z == 6 || z == 7 || z == 8 || z == 15 || z == 16; }

// ---- Pairing ----------------------------------------------------------------------------------

// Atoms that are to get more bond order (need 1 or 2) and the bonds along which they can get it;
// the pairing gives each bond an added order (0 to 2) so that the least is left unmet.
class Pairing {
 public:
  struct Edge {
    int u, v;
    double cost;  // how single-like the bond is: lower is likelier a multiple bond
  };

  Pairing(std::vector<int> need, std::vector<double> penalty, std::vector<Edge> edges)
      : need_(std::move(need)), penalty_(std::move(penalty)), edges_(std::move(edges)), added_(edges_.size(), 0) {
    of_node_.resize(need_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      of_node_[edges_[e].u].push_back(static_cast<int>(e));
      of_node_[edges_[e].v].push_back(static_cast<int>(e));
    }
    for (auto& list : of_node_)
      std::sort(list.begin(), list.end(), [&](int a, int b) { return edges_[a].cost < edges_[b].cost; });
    solve();
  }

  int added(int edge) const { return added_[edge]; }
  // The need the pairing left the node with.
  int unmet(int node) const { return unmet_[node]; }

 private:
  void solve() {
    const int n = static_cast<int>(need_.size());
    unmet_ = need_;
    std::vector<int> component(n, -1);
    for (int start = 0; start < n; ++start) {
      if (component[start] >= 0 || need_[start] == 0) continue;
      std::vector<int> nodes{start};
      component[start] = start;
      for (std::size_t k = 0; k < nodes.size(); ++k)
        for (int e : of_node_[nodes[k]]) {
          const int w = edges_[e].u == nodes[k] ? edges_[e].v : edges_[e].u;
          if (component[w] < 0) component[w] = start, nodes.push_back(w);
        }
      solve_component(nodes);
    }
  }

  // The greedy pairing, short bonds first, as the bound; then a search for a better one, cut off
  // after a fixed number of steps on large systems.
  void solve_component(const std::vector<int>& nodes) {
    std::vector<int> edges;
    for (int u : nodes)
      for (int e : of_node_[u])
        if (edges_[e].u == u) edges.push_back(e);
    std::sort(edges.begin(), edges.end(), [&](int a, int b) { return edges_[a].cost < edges_[b].cost; });
    for (int e : edges)
      while (unmet_[edges_[e].u] > 0 && unmet_[edges_[e].v] > 0 && added_[e] < 2) {
        ++added_[e];
        --unmet_[edges_[e].u];
        --unmet_[edges_[e].v];
      }
    best_cost_ = cost_of(nodes, edges);
    best_added_.clear();
    for (int e : edges) best_added_.push_back(added_[e]);
    // Search from scratch.
    for (int e : edges) added_[e] = 0;
    for (int u : nodes) unmet_[u] = need_[u];
    steps_ = 0;
    search_edges_ = &edges;
    search(nodes, 0, 0.0);
    for (std::size_t k = 0; k < edges.size(); ++k) added_[edges[k]] = best_added_[k];
    for (int u : nodes) unmet_[u] = need_[u];
    for (int e : edges) {
      unmet_[edges_[e].u] -= added_[e];
      unmet_[edges_[e].v] -= added_[e];
    }
  }

  double cost_of(const std::vector<int>& nodes, const std::vector<int>& edges) const {
    double c = 0;
    for (int u : nodes) c += unmet_[u] * penalty_[u];
    for (int e : edges) c += added_[e] * edges_[e].cost;
    return c;
  }

  void search(const std::vector<int>& nodes, std::size_t from, double cost) {
    if (++steps_ > step_limit || cost >= best_cost_ - 1e-12) return;
    while (from < nodes.size() && unmet_[nodes[from]] == 0) ++from;
    if (from == nodes.size()) {
      best_cost_ = cost;
      for (std::size_t k = 0; k < search_edges_->size(); ++k) best_added_[k] = added_[(*search_edges_)[k]];
      return;
    }
    const int u = nodes[from];
    for (int e : of_node_[u]) {
      const int w = edges_[e].u == u ? edges_[e].v : edges_[e].u;
      if (unmet_[w] == 0 || added_[e] == 2) continue;
      ++added_[e], --unmet_[u], --unmet_[w];
      search(nodes, from, cost + edges_[e].cost);
      --added_[e], ++unmet_[u], ++unmet_[w];
    }
    // Or one unit of u stays unmet.
    --unmet_[u];
    search(nodes, from, cost + penalty_[u]);
    ++unmet_[u];
  }

  static constexpr long step_limit = 200000;
  std::vector<int> need_;
  std::vector<double> penalty_;
  std::vector<Edge> edges_;
  std::vector<int> added_;
  std::vector<int> unmet_;
  std::vector<std::vector<int>> of_node_;
  double best_cost_ = 0;
  std::vector<int> best_added_;
  const std::vector<int>* search_edges_ = nullptr;
  long steps_ = 0;
};

// What is left over costs: a carbon most (its orders are then undecided), then an oxygen or
// sulfur (which becomes a hydroxyl), then a nitrogen (which keeps a hydrogen). A nitrogen costs
// less than half a bond of single length, so that the lengths choose between a form with an N-H
// and one with that nitrogen double bonded (an amino purine's NH2 and N9-H, which the other form
// would give as imines).
double penalty_of(int z) {
  if (z == 6) return 100;
  if (z == 7) return 0.0004;
  return 10;
}

// How single-like the bond's length is, small beside any penalty.
double cost_of(const Atom& a, const Atom& b) {
  const Lengths l = lengths_of(a.element().number(), b.element().number());
  if (l.single <= 0) return 0.005;
  const double f = (distance(a, b) - l.twofold) / (l.single - l.twofold);
  return 0.001 * std::max(-1.0, std::min(2.0, f));
}

// The bond is shorter than halfway from double to single: short enough to be taken for a
// double bond by its length alone.
bool short_for_double(const Atom& a, const Atom& b) {
  const Lengths l = lengths_of(a.element().number(), b.element().number());
  return l.single > 0 && distance(a, b) < (l.single + l.twofold) / 2;
}

// The bond's length allows a double bond: it is shorter than 30 % of the way from single to
// double (a conjugated single bond, 1.45 A between carbons, still may be; a CH2's 1.50 A may not).
// Pairs of unknown lengths allow it.
bool allows_double(const Atom& a, const Atom& b) {
  const Lengths l = lengths_of(a.element().number(), b.element().number());
  return l.single <= 0 || distance(a, b) < l.single - 0.3 * (l.single - l.twofold);
}

int order_extra(const Order& order) {
  switch (order.value()) {
    case Order::Double: return 1;
    case Order::Triple: return 2;
    default: return 0;
  }
}

// The valence an element takes with that many neighbours; 0 for elements left out.
int full_valence(int z, int degree) {
  switch (z) {
    case 6: return 4;
    case 7: return 3;
    case 8: return 2;
    case 16: return degree <= 2 ? 2 : degree == 3 ? 4 : 6;
    case 15: return degree <= 3 ? 3 : 5;
    default: return 0;
  }
}

// The flat five- and six-rings through the atom (as lists of atom indices), lowest index first.
void flat_rings(Model& model, const std::unordered_map<const Atom*, int>& index, int start,
                std::vector<std::vector<int>>& rings) {
  std::vector<int> path{start};
  // Depth-first over heavy atoms of higher index, closing back on start at five or six atoms.
  struct Walker {
    Model& model;
    const std::unordered_map<const Atom*, int>& index;
    int start;
    std::vector<int>& path;
    std::vector<std::vector<int>>& rings;
    void walk() {
      Atom& last = model.atom(path.back());
      for (int i = 0; i < last.bound_count(); ++i) {
        const auto found = index.find(&last.bound(i));
        if (found == index.end()) continue;
        const int next = found->second;
        if (last.bound(i).element().number() == 1) continue;
        if (next == start && path.size() >= 5) {
          if (path[1] < path.back()) rings.push_back(path);  // each ring once, in one direction
          continue;
        }
        if (next <= start || path.size() == 6 || std::find(path.begin(), path.end(), next) != path.end()) continue;
        path.push_back(next);
        walk();
        path.pop_back();
      }
    }
  } walker{model, index, start, path, rings};
  walker.walk();
  // Keep the flat ones.
  rings.erase(std::remove_if(rings.begin(), rings.end(),
                             [&](const std::vector<int>& ring) {
                               const std::size_t n = ring.size();
                               const double limit = n == 5 ? 7.5 : 12.0;
                               for (std::size_t k = 0; k < n; ++k) {
                                 const double t = dihedral(model.atom(ring[k]), model.atom(ring[(k + 1) % n]),
                                                           model.atom(ring[(k + 2) % n]), model.atom(ring[(k + 3) % n]));
                                 if (std::fabs(t) > limit) return true;
                               }
                               return false;
                             }),
              rings.end());
}

// The bond closes a ring of at most eight atoms: its atoms are joined by a path that avoids it.
bool in_small_ring(const Bond& bond) {
  const Atom* from = &bond.atom(0);
  const Atom* to = &bond.atom(1);
  std::vector<std::pair<const Atom*, int>> queue{{from, 0}};
  std::vector<const Atom*> seen{from};
  for (std::size_t k = 0; k < queue.size(); ++k) {
    const Atom* a = queue[k].first;
    const int depth = queue[k].second;
    if (depth == 7) continue;
    for (int i = 0; i < a->bound_count(); ++i) {
      const Atom* next = &a->bound(i);
      if (&a->bond(i) == &bond) continue;
      if (next == to) return true;
      if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
      seen.push_back(next);
      queue.push_back({next, depth + 1});
    }
  }
  return false;
}

bool is_lone_oxygen(const Atom& x) { return x.element().number() == 8 && x.bound_count() == 1; }

// An atom whose lone oxygens take its extra bond orders: a sulfoxide's or sulfone's S, a
// phosphate's P, an H-phosphonate's P (three neighbours, one a lone oxygen at P=O length; its
// fifth bond is to a hydrogen) or hypophosphorous acid's (two neighbours and two hydrogens), a
// nitro group's, N-oxide's or nitrone's N (its N-O nearer double than single).
bool oxo_centre_of(const Atom& x) {
  const int z = x.element().number(), degree = x.bound_count();
  if (z == 16 && (degree == 3 || degree == 4)) return true;
  if (z == 15 && degree == 4) return true;
  if (z == 15 && (degree == 2 || degree == 3)) {
    // A P(III)'s P-OH is 1.62 A and longer; an H-phosphonate's or phosphinate's P=O 1.46-1.55 A.
    for (int i = 0; i < degree; ++i)
      if (is_lone_oxygen(x.bound(i)) && allows_double(x, x.bound(i))) return true;
    return false;
  }
  if (z != 7 || degree != 3) return false;
  for (int i = 0; i < degree; ++i) {
    const Atom& o = x.bound(i);
    if (!is_lone_oxygen(o)) continue;
    // Nitro 1.22 A, N-oxides and nitrones 1.27-1.31 A; an N-OH (hydroxamic acid, N-hydroxy
    // imide) 1.37-1.42 A.
    const Lengths l = lengths_of(7, 8);
    if (distance(x, o) < l.twofold + 0.75 * (l.single - l.twofold)) return true;
  }
  return false;
}

// A lone atom that may take its centre's double bond: a lone oxygen of any oxo centre, and a lone
// sulfur of a P with four neighbours (a thiophosphate's P=S).
bool is_lone_partner(const Atom& centre, const Atom& x) {
  if (is_lone_oxygen(x)) return true;
  return x.element().number() == 16 && x.bound_count() == 1 && centre.element().number() == 15 &&
         centre.bound_count() == 4;
}

// The lone atom takes its double bond, if any, from an oxo centre: which of the centre's lone
// atoms get it is the pairing's choice, shortest first.
bool partner_of_oxo_centre(const Atom& x) {
  return x.bound_count() == 1 && oxo_centre_of(x.bound(0)) && is_lone_partner(x.bound(0), x);
}

// A linear nitrogen between two bonds short enough to be double, whose orders are not known: the
// cation of a cumulated system X=N+=N- (azide, diazo compound).
bool cumulated_centre(const Atom& x) {
  if (x.element().number() != 7 || x.bound_count() != 2 || angle(x.bound(0), x, x.bound(1)) <= 155) return false;
  for (int i = 0; i < 2; ++i)
    if (!x.bond(i).kit().order_unknown() || !short_for_double(x, x.bound(i))) return false;
  return true;
}

// A nitrogen with four bonds' worth is a cation; a lone oxygen single bonded to it is its anion
// (the charge-separated nitro group, an N-oxide), whose valence is full without a hydrogen, and so
// is an end nitrogen double bonded to such a nitrogen with two neighbours (X=N+=N-).
std::vector<int> with_oxide_anions(Model& model, const std::unordered_map<const Atom*, int>& index,
                                   std::vector<int> valence) {
  for (int i = 0; i < model.atom_count(); ++i) {
    const Atom& end = model.atom(i);
    if (end.bound_count() != 1) continue;
    const Atom& n = end.bound(0);
    if (n.element().number() != 7 || valence[index.at(&n)] != 4) continue;
    if (is_lone_oxygen(end) && valence[i] == 1) valence[i] = 2;
    if (end.element().number() == 7 && n.bound_count() == 2 && valence[i] == 2) valence[i] = 3;
  }
  return valence;
}

}  // namespace

std::vector<Atom*> Bond_order_perception::perceive(Model& model) {
  std::vector<Atom*> undecided;
  // The bonds of unknown order: those the templates decide get their orders at once.
  std::vector<Bond*> open;
  for (int i = 0; i < model.bond_count(); ++i) {
    Bond& bond = model.bond(i);
    if (!bond.kit().order_unknown()) continue;
    Order::Value order = Order::Single;
    const Atom &a = bond.atom(0), &b = bond.atom(1);
    if (!takes_part(a.element().number()) || !takes_part(b.element().number())) bond.set_order(Order(Order::Single));
    else if (template_order(a, b, order)) bond.set_order(Order(order));
    else open.push_back(&bond);
  }
  // The cumulated systems take both their double bonds at once.
  for (int i = 0; i < model.atom_count(); ++i) {
    Atom& x = model.atom(i);
    if (!cumulated_centre(x)) continue;
    for (int k = 0; k < 2; ++k) {
      Bond* bond = &x.bond(k);
      bond->set_order(Order(Order::Double));
      open.erase(std::remove(open.begin(), open.end(), bond), open.end());
    }
  }
  if (open.empty()) return undecided;

  // The atoms of the bonds left, and what their geometry asks of them.
  std::unordered_map<const Atom*, int> index;
  for (int i = 0; i < model.atom_count(); ++i) index.emplace(&model.atom(i), i);
  std::unordered_map<int, int> node_of;  // atom index -> node
  std::vector<int> atom_of;
  for (Bond* bond : open)
    for (int k = 0; k < 2; ++k) {
      const int a = index.at(&bond->atom(k));
      if (node_of.emplace(a, static_cast<int>(atom_of.size())).second) atom_of.push_back(a);
    }
  const int n = static_cast<int>(atom_of.size());
  std::vector<int> need(n, 0);
  std::vector<double> penalty(n, 0);
  std::vector<bool> in_flat_ring(n, false);
  std::set<std::pair<int, int>> flat_ring_bonds;  // atom indices, lower first
  for (int v = 0; v < n; ++v) {
    Atom& x = model.atom(atom_of[v]);
    const int degree = x.bound_count();
    if (degree < 2 || degree > 3) continue;
    std::vector<std::vector<int>> rings;
    flat_rings(model, index, atom_of[v], rings);
    for (const auto& ring : rings)
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const int a = ring[k], b = ring[(k + 1) % ring.size()];
        flat_ring_bonds.emplace(std::min(a, b), std::max(a, b));
        const auto found = node_of.find(a);
        if (found != node_of.end()) in_flat_ring[found->second] = true;
      }
  }
  // Oxo centres: an S with three or four neighbours takes double bonds to its lone oxygens only,
  // a P with four to its lone oxygens and sulfurs, an H-phosphonate's P to its lone oxygen; an N
  // with three whose lone oxygen is closer than a single bond (nitro, N-oxide, nitrone) is a
  // cation with one double bond, to a lone oxygen or to another neighbour that wants one (an
  // N-oxide's ring, a nitrone's carbon): a lone oxygen left single is its anion.
  std::vector<bool> oxo_centre(n, false), lone_partner(n, false);
  for (int v = 0; v < n; ++v) {
    const Atom& x = model.atom(atom_of[v]);
    lone_partner[v] = partner_of_oxo_centre(x);
    oxo_centre[v] = oxo_centre_of(x);
  }
  std::vector<int> room_of(n, 0);
  for (int v = 0; v < n; ++v) {
    Atom& x = model.atom(atom_of[v]);
    const int z = x.element().number();
    const int degree = x.bound_count();
    int known = 0;
    for (int i = 0; i < degree; ++i) {
      Order order;
      x.bond(i).order(order);
      if (!x.bond(i).kit().order_unknown()) known += order_extra(order);
    }
    // An N+ has four bonds' worth; an H-phosphonate's P has its one double bond besides its
    // hydrogens, however many.
    const bool cation = oxo_centre[v] && z == 7;
    const bool hydrogen_phosphorus = oxo_centre[v] && z == 15 && degree < 4;
    const int room = cation                ? 4 - degree - known
                     : hydrogen_phosphorus ? 1 - known
                                           : full_valence(z, degree) - degree - known;
    room_of[v] = room;
    if (room <= 0) continue;
    int wanted = 0;
    if (oxo_centre[v] && z == 7) {
      wanted = 1;
    } else if (oxo_centre[v]) {
      for (int i = 0; i < degree; ++i)
        wanted += is_lone_partner(x, x.bound(i)) && x.bond(i).kit().order_unknown();
    } else if (lone_partner[v]) {
      // Which of a centre's lone atoms are double bonded is the pairing's choice, shortest first.
      wanted = 1;
    } else if (degree == 1) {
      const Atom& q = x.bound(0);
      const Lengths l = lengths_of(z, q.element().number());
      const double d = distance(x, q);
      if (l.single > 0) wanted = d < (l.twofold + l.threefold) / 2 ? 2 : d < (l.single + l.twofold) / 2 ? 1 : 0;
    } else if (degree == 2 || degree == 3) {
      double sum = 0;
      int angles = 0;
      for (int i = 0; i < degree; ++i)
        for (int k = i + 1; k < degree; ++k) sum += angle(x.bound(i), x, x.bound(k)), ++angles;
      const double mean = sum / angles;
      // Neither wide angles nor a flat ring alone make an atom trigonal: its bonds must be short
      // enough to hold the double bond. Wide angles need one shorter than halfway to single (a
      // crystal ligand's CH2 at 116 degrees has bonds of 1.48 and 1.59 A); a flat ring needs its
      // ring bonds to lie on average nearer double than 70 % of the way to single: aromatic bonds
      // lie near halfway, a flat ring's CH2 (succinimide, hydantoin, oxindole) has bonds of
      // 1.45-1.53 A, at 90 % and more, and the mean of two stands an error in one.
      // An atom bound to an N+ (nitrone, azoxy group) by a bond short enough to be double may take
      // the cation's double bond whatever its angles (a nitrone's carbon in a five-ring, an azoxy
      // group's N at 112 degrees): the lengths then choose between it and the oxygen.
      bool known_length = false, short_bond = false, beside_cation = false;
      double ring_sum = 0;
      int ring_known = 0;
      for (int i = 0; i < degree; ++i) {
        const Atom& q = x.bound(i);
        const Lengths l = lengths_of(z, q.element().number());
        if (l.single <= 0) continue;
        known_length = true;
        short_bond = short_bond || short_for_double(x, q);
        beside_cation = beside_cation || (q.element().number() == 7 && oxo_centre_of(q) &&
                                          x.bond(i).kit().order_unknown() && short_for_double(x, q));
        const int a = atom_of[v], b = index.at(&q);
        if (flat_ring_bonds.count({std::min(a, b), std::max(a, b)}) > 0)
          ring_sum += (distance(x, q) - l.twofold) / (l.single - l.twofold), ++ring_known;
      }
      const bool by_angles = mean > 115 && (!known_length || short_bond);
      const bool by_ring = in_flat_ring[v] && (ring_known == 0 || ring_sum / ring_known < 0.7);
      if (by_angles && degree == 2 && mean > 155) wanted = 2;
      else if (by_angles || by_ring || beside_cation) wanted = 1;
      // A double bond the atom has already (a diazo compound's C=N) is the one its shape asks for.
      wanted = std::max(0, wanted - known);
    }
    need[v] = std::min(wanted, room);
    penalty[v] = penalty_of(z);
    // A lone oxygen an N+ leaves single is its anion, no hydroxyl: the cation's double bond goes
    // where the lengths put it (azoxybenzene's N=N rather than its N-O).
    if (degree == 1 && z == 8 && x.bound(0).element().number() == 7 && oxo_centre_of(x.bound(0)))
      penalty[v] = 0.0001;
  }

  // Pairs along the open bonds whose two atoms both want more.
  std::vector<Pairing::Edge> edges;
  std::vector<Bond*> edge_bond;
  for (Bond* bond : open) {
    const int u = node_of.at(index.at(&bond->atom(0)));
    const int w = node_of.at(index.at(&bond->atom(1)));
    if (need[u] == 0 || need[w] == 0) continue;
    // No bond is made double where its length denies it, whatever the ring.
    if (!allows_double(bond->atom(0), bond->atom(1))) continue;
    const bool oxo_only_u = oxo_centre[u] && model.atom(atom_of[u]).element().number() != 7;
    const bool oxo_only_w = oxo_centre[w] && model.atom(atom_of[w]).element().number() != 7;
    if ((oxo_only_u && !lone_partner[w]) || (oxo_only_w && !lone_partner[u])) continue;
    edges.push_back({u, w, cost_of(bond->atom(0), bond->atom(1))});
    edge_bond.push_back(bond);
  }
  const Pairing pairing(need, penalty, edges);
  for (Bond* bond : open) bond->set_order(Order(Order::Single));
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const int added = pairing.added(static_cast<int>(e));
    if (added > 0) edge_bond[e]->set_order(Order(added == 1 ? Order::Double : Order::Triple));
  }
  // A carbon left without its double bond is undecided, and so are both atoms of an open bond left
  // single while it is shorter than halfway to single, both atoms have room for a double bond and
  // the angles of one did not show it trigonal (an oxime's, imine's, azo or nitroso group's N at
  // 109-115 degrees): the bond between them may be the double bond, whatever the elements. None is
  // to get hydrogens on the strength of a single bond.
  std::vector<int> received(n, 0);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    received[edges[e].u] += pairing.added(static_cast<int>(e));
    received[edges[e].v] += pairing.added(static_cast<int>(e));
  }
  std::vector<bool> named(n, false);
  for (int v = 0; v < n; ++v) named[v] = pairing.unmet(v) > 0 && model.atom(atom_of[v]).element().number() == 6;
  const auto room_left = [&](int v) { return room_of[v] > received[v] && !oxo_centre[v]; };
  for (Bond* bond : open) {
    const int u = node_of.at(index.at(&bond->atom(0)));
    const int w = node_of.at(index.at(&bond->atom(1)));
    Order order;
    bond->order(order);
    if (order.value() != Order::Single || !short_for_double(bond->atom(0), bond->atom(1))) continue;
    if (room_left(u) && room_left(w) && (need[u] == 0 || need[w] == 0)) named[u] = named[w] = true;
  }
  for (int v = 0; v < n; ++v)
    if (named[v]) undecided.push_back(&model.atom(atom_of[v]));
  std::sort(undecided.begin(), undecided.end(),
            [&](const Atom* a, const Atom* b) { return index.at(a) < index.at(b); });
  return undecided;
}

std::vector<int> Bond_order_perception::valences(Model& model) {
  const int count = model.atom_count();
  std::unordered_map<const Atom*, int> index;
  for (int i = 0; i < count; ++i) index.emplace(&model.atom(i), i);
  // base: the orders of the bonds that are not aromatic; rule: with 1.5 per aromatic bond. Only
  // the aromatic bonds of rings are put into a Kekule form: a carboxylate's or a phosphate's
  // "aromatic" bonds share one charge, which the rule counts as it stands.
  std::vector<double> base(count, 0), rule(count, 0);
  std::vector<bool> open_aromatic(count, false);
  std::unordered_map<int, int> node_of;
  std::vector<int> atom_of;
  std::vector<Pairing::Edge> edges;
  for (int i = 0; i < model.bond_count(); ++i) {
    Bond& bond = model.bond(i);
    Order order;
    bond.order(order);
    const int a = index.at(&bond.atom(0)), b = index.at(&bond.atom(1));
    if (order.value() != Order::Aromatic) {
      const double w = order.value() == Order::Double ? 2.0 : order.value() == Order::Triple ? 3.0 : 1.0;
      base[a] += w, base[b] += w;
      rule[a] += w, rule[b] += w;
      continue;
    }
    rule[a] += 1.5, rule[b] += 1.5;
    if (!in_small_ring(bond)) {
      open_aromatic[a] = open_aromatic[b] = true;
      continue;
    }
    int nodes[2];
    for (int k = 0; k < 2; ++k) {
      const int atom = k == 0 ? a : b;
      const auto placed = node_of.emplace(atom, static_cast<int>(atom_of.size()));
      if (placed.second) atom_of.push_back(atom);
      nodes[k] = placed.first->second;
    }
    edges.push_back({nodes[0], nodes[1], cost_of(bond.atom(0), bond.atom(1))});
  }
  std::vector<int> valence(count);
  for (int i = 0; i < count; ++i) valence[i] = static_cast<int>(rule[i] + 0.6);
  if (edges.empty()) return with_oxide_anions(model, index, valence);

  // Each ring atom wants one double bond when its valence leaves room for it.
  const int n = static_cast<int>(atom_of.size());
  std::vector<int> need(n, 0), ring_bonds(n, 0);
  std::vector<double> penalty(n, 0);
  for (const Pairing::Edge& e : edges) ++ring_bonds[e.u], ++ring_bonds[e.v];
  for (int v = 0; v < n; ++v) {
    const Atom& x = model.atom(atom_of[v]);
    const int z = x.element().number();
    const int aromatic = static_cast<int>(std::lround((rule[atom_of[v]] - base[atom_of[v]]) / 1.5));
    const int room = full_valence(z, x.bound_count()) - static_cast<int>(base[atom_of[v]] + 0.5) - aromatic;
    need[v] = room > 0 && !open_aromatic[atom_of[v]] ? 1 : 0;
    penalty[v] = penalty_of(z);
  }
  const Pairing pairing(need, penalty, edges);
  std::vector<double> form(base);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const double w = 1.0 + pairing.added(static_cast<int>(e));
    form[atom_of[edges[e].u]] += w, form[atom_of[edges[e].v]] += w;
  }
  for (int v = 0; v < n; ++v) {
    const int i = atom_of[v];
    // A carbon left without its double bond, or an atom with other aromatic bonds, keeps the rule.
    if (open_aromatic[i] || (pairing.unmet(v) > 0 && model.atom(i).element().number() == 6)) continue;
    valence[i] = static_cast<int>(form[i] + 0.5);
  }
  return with_oxide_anions(model, index, valence);
}

std::vector<Atom*> Bond_order_perception::open_backbone_ends(Model& model) {
  std::vector<Atom*> ends;
  // The chain being read (chain id and segment), and whether an amino acid of it came before the
  // current residue and left its C open (or had none): a free amino acid after a closed chain end
  // keeps its amine.
  int chain = -1;
  std::string segment;
  const Pdb_attributes* residue = nullptr;  // the current residue's first record
  bool amino_before = false, amino_current = false, c_closed = false, c_closed_current = false;
  for (int i = 0; i < model.atom_count(); ++i) {
    Atom& x = model.atom(i);
    if (!x.kit().has_pdb_attributes()) continue;
    const Pdb_attributes& pdb = x.kit().pdb();
    if (pdb.chain_id() != chain || std::string(pdb.segment()) != segment) {
      chain = pdb.chain_id();
      segment = std::string(pdb.segment());
      residue = nullptr;
      amino_before = amino_current = c_closed = c_closed_current = false;
    }
    if (residue == nullptr || !residue->same_residue_as(pdb)) {
      if (amino_current) amino_before = true, c_closed = c_closed_current;
      residue = &pdb;
      const Template* t = template_of(trimmed_name(pdb.residue_name()));
      amino_current = t != nullptr && !is_nucleotide(t);
      c_closed_current = false;
    }
    if (amino_current) {
      const std::string name = trimmed_name(pdb.name());
      const int z = x.element().number();
      if (name == "C" && z == 6) {
        int oxygens = 0;
        bool to_nitrogen = false;
        for (int k = 0; k < x.bound_count(); ++k) {
          oxygens += x.bound(k).element().number() == 8;
          to_nitrogen = to_nitrogen || x.bound(k).element().number() == 7;
        }
        if (oxygens == 1 && !to_nitrogen) ends.push_back(&x);
        c_closed_current = oxygens > 1 && !to_nitrogen;
      } else if (name == "N" && z == 7 && amino_before && !c_closed) {
        bool outside = false;
        for (int k = 0; k < x.bound_count(); ++k) {
          const Atom& q = x.bound(k);
          outside = outside || !q.kit().has_pdb_attributes() || !q.kit().pdb().same_residue_as(pdb);
        }
        if (!outside) ends.push_back(&x);
      }
    }
    // A TER record closes the chain: what follows starts a new one.
    if (pdb.ends_chain()) chain = -1;
  }
  return ends;
}

}  // namespace QV

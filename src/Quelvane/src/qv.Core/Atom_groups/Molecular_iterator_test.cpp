/*
 * Checks the exact visiting order of the depth-first and breadth-first walks on two small carbon
 * graphs of local atoms and bonds: a chain a1–a2–a3 with a4 on a2 carrying a5 and a6, and a
 * five-membered ring a1–a2–a4–a5–a3–a1. walk drives one iterator against an expected list, and
 * clear removes the visit marks between walks, since walks only set them. The expected orders
 * assume each atom lists its partners in the order the bonds were made.
 */
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Default_bond.h"
#include "Atom_groups/Molecular_depth_iterator.h"
#include "Atom_groups/Molecular_width_iterator.h"
#include "Atom_groups/Order.h"
#include "Test/Test.h"
#include "Util/Text.h"

#include <initializer_list>
#include <string>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Atom_groups/Molecular_iterator_test";

// The mark the walks leave on every atom they reach.
const std::uint32_t visited = 2048;

// Pairs an expected atom with the name printed when its check fails.
struct Named {
  Atom* atom;
  const char* name;
};

}  // namespace

// Depth-first and breadth-first visiting orders over a branched chain and a five-membered ring.
class Molecular_iterator_test : public Test {
 public:
  Molecular_iterator_test() : Test("correctness") {}

 protected:
  void body() override {
    branched_chain();
    mark_if_untested();
    ring();
    mark_if_untested();
  }

 private:
  // Each expected atom must be current and the walk valid before it steps on; once the list is
  // used up the walk must be exhausted, so a walk with one atom too many fails as surely as one
  // that stops short.
  template <class Iterator>
  void walk(const char* it, Atom& start, std::initializer_list<Named> order) {
    Iterator iterator(start);
    const std::string name = it;
    for (const Named& expected : order) {
      check("", &iterator.current() == expected.atom,
            ("&" + name + ".current() == &" + expected.name).c_str(), source_file, __LINE__);
      const bool valid = iterator.is_valid();
      check("", valid, (name + ".is_valid()").c_str(), source_file, __LINE__);
      // Stops at the first shortfall: another turn would ask an exhausted walk for current(),
      // which fails.
      if (!valid) return;
      iterator.next();
    }
    check("", !iterator.is_valid(), ("!" + name + ".is_valid()").c_str(), source_file, __LINE__);
  }

  // Without this, a later walk would find every neighbour already marked and reach its start atom
  // only.
  static void clear(std::initializer_list<Atom*> atoms) {
    for (Atom* a : atoms) a->kit().clear_flags(visited);
  }

  void branched_chain() {
    Atom_impl a1(Element("C")), a2(Element("C")), a3(Element("C")), a4(Element("C")), a5(Element("C")),
        a6(Element("C"));
    double charge = 1;
    for (Atom* a : {&a1, &a2, &a3, &a4, &a5, &a6}) a->set_charge(charge++);
    const Order single(Order::Single);
    Default_bond b12(a1, a2, single), b23(a2, a3, single), b24(a2, a4, single), b45(a4, a5, single),
        b46(a4, a6, single);
    const auto all = {static_cast<Atom*>(&a1), static_cast<Atom*>(&a2), static_cast<Atom*>(&a3),
                      static_cast<Atom*>(&a4), static_cast<Atom*>(&a5), static_cast<Atom*>(&a6)};
    // Stack trace: a1 pushes a2; a2 pushes a3 then a4, so a4 is on top; a4 pushes a5 then a6, so
    // a6 comes next, then a5, then the a3 left at the bottom.
    walk<Molecular_depth_iterator>("it", a1, {{&a1, "a1"}, {&a2, "a2"}, {&a4, "a4"}, {&a6, "a6"}, {&a5, "a5"}, {&a3, "a3"}});
    clear(all);
    walk<Molecular_depth_iterator>("it2", a4, {{&a4, "a4"}, {&a6, "a6"}, {&a5, "a5"}, {&a2, "a2"}, {&a3, "a3"}, {&a1, "a1"}});
    clear(all);
    walk<Molecular_width_iterator>("it3", a1, {{&a1, "a1"}, {&a2, "a2"}, {&a3, "a3"}, {&a4, "a4"}, {&a5, "a5"}, {&a6, "a6"}});
    clear(all);
    // Queue trace: a4 queues a2, a5, a6 in bound order; a2 then queues its unmarked a1 and a3.
    walk<Molecular_width_iterator>("it4", a4, {{&a4, "a4"}, {&a2, "a2"}, {&a5, "a5"}, {&a6, "a6"}, {&a1, "a1"}, {&a3, "a3"}});
  }

  void ring() {
    Atom_impl a1(Element("C")), a2(Element("C")), a3(Element("C")), a4(Element("C")), a5(Element("C"));
    double charge = 1;
    for (Atom* a : {&a1, &a2, &a3, &a4, &a5}) a->set_charge(charge++);
    const Order single(Order::Single);
    Default_bond b12(a1, a2, single), b13(a1, a3, single), b24(a2, a4, single), b35(a3, a5, single),
        b45(a4, a5, single);
    const auto all = {static_cast<Atom*>(&a1), static_cast<Atom*>(&a2), static_cast<Atom*>(&a3),
                      static_cast<Atom*>(&a4), static_cast<Atom*>(&a5)};
    // a1 pushes a2 and a3; a3 pushes a5; a5 pushes a4; a4 pushes nothing, since a2 was marked when
    // pushed, so a2 comes last and only once.
    walk<Molecular_depth_iterator>("it", a1, {{&a1, "a1"}, {&a3, "a3"}, {&a5, "a5"}, {&a4, "a4"}, {&a2, "a2"}});
    clear(all);
    walk<Molecular_width_iterator>("it2", a1, {{&a1, "a1"}, {&a2, "a2"}, {&a3, "a3"}, {&a4, "a4"}, {&a5, "a5"}});
    clear(all);
  }
};

Molecular_iterator_test the_molecular_iterator_test;

}  // namespace QV

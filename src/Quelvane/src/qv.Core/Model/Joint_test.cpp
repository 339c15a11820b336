/*
 * Tests Joint::connect by moving a second joint onto a fixed one (stub (1,10,0), terminal
 * (0,10,0), directional (0,11,0)) from three poses. At bond length 1 along r = (-1,0,0), the moved
 * terminal must reach (0,10,0) + (1,0,0) = (1,10,0), its stub the fixed terminal and its
 * directional (1,9,0).
 */
#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Model/Joint.h"
#include "Test/Test.h"
#include "Util/Own.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Model/Joint_test";

struct Xyz {
  double x, y, z;
};

}  // namespace

// Connecting two joints puts the moving fragment at the same place whatever its starting
// orientation: its terminal atom on the fixed joint's stub, its stub on the fixed terminal.
class Joint_test : public Test {
 public:
  Joint_test() : Test("correctness") {}

 protected:
  void body() override {
    // The planes are already parallel, and s = (1,0,0) is opposite r = (-1,0,0), so only the
    // half-turn for opposed directions runs; the fixed atoms are checked unmoved.
    connect({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, true);
    mark_if_untested();
    // The normal (0,0,-1) opposes (0,0,1), so the planes are flipped by a half-turn about the
    // terminal-to-directional axis.
    connect({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, false);
    mark_if_untested();
    // The normal (1,0,0) against (0,0,1) gives w = (0,-1,0), so the general turn runs.
    connect({1, 1, 0}, {1, 0, 0}, {1, 0, 1}, false);
    mark_if_untested();
  }

 private:
  void check_at(const Atom& atom, const Xyz& expected) {
    QV_CHECK_EQUAL(expected.x, atom.x(), 1e-6);
    QV_CHECK_EQUAL(expected.y, atom.y(), 1e-6);
    QV_CHECK_EQUAL(expected.z, atom.z(), 1e-6);
  }

  void connect(const Xyz& h2_at, const Xyz& c2_at, const Xyz& d2_at, bool check_fixed) {
    Atom_impl h1(Element("H")), c1(Element("C")), d1(Element("C"));
    Atom_impl h2(Element("H")), c2(Element("C")), d2(Element("C"));
    auto* group1 = new Arbitrary_atom_group;
    group1->add(h1);
    group1->add(c1);
    group1->add(d1);
    auto* group2 = new Arbitrary_atom_group;
    group2->add(h2);
    group2->add(c2);
    group2->add(d2);
    h1.set_position(1, 10, 0);
    c1.set_position(0, 10, 0);
    d1.set_position(0, 11, 0);
    h2.set_position(h2_at.x, h2_at.y, h2_at.z);
    c2.set_position(c2_at.x, c2_at.y, c2_at.z);
    d2.set_position(d2_at.x, d2_at.y, d2_at.z);
    {
      Joint joint1(h1.position(), c1.position(), d1.position(), h1, c1, d1, Own<Atom_group>(group1));
      Joint joint2(h2.position(), c2.position(), d2.position(), h2, c2, d2, Own<Atom_group>(group2));
      joint1.connect(joint2, 1.0);
      if (check_fixed) {
        check_at(h1, {1, 10, 0});
        check_at(c1, {0, 10, 0});
        check_at(d1, {0, 11, 0});
      }
      check_at(h2, {0, 10, 0});
      check_at(c2, {1, 10, 0});
      check_at(d2, {1, 9, 0});
    }
  }
};

Joint_test the_joint_test;

}  // namespace QV

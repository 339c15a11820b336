#ifndef KESTRANE_PANEL_GEOMETRY_H
#define KESTRANE_PANEL_GEOMETRY_H

#include "Dynamic_singleton.h"
#include "Event/Command.h"
#include "Panel.h"
#include "Project/Model_singleton_view.h"
#include "Qt_command.h"
#include "ui_Panel_geometry.h"
#include "Util/Text.h"

class QDoubleSpinBox;
class QLineEdit;

namespace QV {

class Atom;
class Measure_geometry;
class Point_3D;
class Unit;

// The front of the project's geometry tool: the tool keeps the four points and does the
// arithmetic; the panel chooses how many points are active (2, 3 or 4 by the measure), feeds
// the atoms picked in the views in as the newest point, shows the points and the measure of the
// current model, and turns edits of the value, the steps and the slider into moves.
// While it exists it listens to every pick, numbers pick reports and sets the pick limit to its
// point count; it leaves the limit at 1 when it goes. The tool outlives it.
class Panel_geometry : public Panel,
                       public Ui_Panel_geometry,
                       public Model_singleton_view,
                       public Dynamic_singleton<Panel_geometry> {
  Q_OBJECT

 public:
  Panel_geometry();
  ~Panel_geometry() override;
  bool invariant() const override { return true; }

  // Shifts the points one down and makes the picked atom the newest point.
  void atom_picked(Atom& atom);
  // 2, 3 or 4 by the checked measure; 0 when none is checked.
  int required_points() const;

  void renew_current_model(Model& model) override;
  // Shows the points, the measure and which points are usable. Never throws: it also runs
  // inside model changes, which must not fail for a panel.
  void renew(Model_event::Hint hint) override;
  void renew() { renew(Model_event::changed); }

  // Exactly three finite numbers x y z from the edit; a number left as the panel showed it is
  // the exact number behind the rounded text. False, with out as it was, for anything else.
  static bool read_point(const QLineEdit& edit, Point_3D& out);

  // The slider position last stored, in thousandths of the display unit.
  int slider_position = 0;

 public slots:
  void set_point_type(const QString& type);
  void set_ID(const QString& id);
  void set_space_position_1();
  void set_space_position_2();
  void set_space_position_3();
  void set_space_position_4();
  void measure_distance(bool on);
  void measure_angle(bool on);
  void measure_dihedral_angle(bool on);
  void set_value(double value);
  void set_value(int position);
  void add_value(double delta);
  void set_distance();
  void increment_distance();
  void decrement_distance();
  void set_angle();
  void increment_angle();
  void decrement_angle();
  void stackedWidgetChanged(int index);
  void restrain();
  void fix();

 protected:
  // Renews; a shown geometry panel is not activated.
  void showEvent(QShowEvent* event) override;

 private:
  static Measure_geometry& tool();
  void set_space_position(int point);
  // Tells the user that the edit holds no position and shows the point's position again.
  static void refuse_position(QLineEdit& edit);
  // Switches the points on or off, rows 1 and 2 with points 0 and 1; the pick limit becomes the
  // number of active points; shows the page.
  void choose_measure(const bool active[4], int page);
  void set_row_enabled(int row, bool on);
  // The index (0 to 3) of the one of the four widgets that has the keyboard focus, else -1.
  template <class W>
  static int focused(W* const (&row)[4]);
  void add_unit_menu(QDoubleSpinBox* box, Unit& unit);
  void renew_values(Model_event::Hint hint);

  Command_1<Atom&>* atom_listener_;
};

// A unit entry of a value box's context menu: choosing it shows the box's value in that unit.
class Qt_unit : public Qt_command {
  Q_OBJECT

 public:
  Qt_unit(QDoubleSpinBox* box, Unit& unit, const Text& name);

  // The unit takes the name as its display unit; the box shows its value in it with the name as
  // suffix.
  void select_unit();

 private:
  QDoubleSpinBox* box_;
  Unit* unit_;
  Text name_;
};

}  // namespace QV

#endif

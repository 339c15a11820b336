/*
 * Builds molecules with the mouse in the 3D views and offers model-level tools: element and
 * bond-order choice, kernel loading and hydrogen removal. The constructor points Model_RM_widget's
 * four static mouse hooks at this panel's handler objects, which forward to the singleton
 * instance; the destructor clears them. A gesture runs press, moves, release: the press makes an
 * anchor and usually a moving atom and records them with their model, the moves drag the moving
 * atom, and the release drops it, joins the anchor to an atom under the cursor, or retypes the
 * anchor. Between events those pointers are only followed after gesture_alive finds them still in
 * the project.
 */
#include "Panel_free_drawing.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Visual_atom_composite.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecular_detector.h"
#include "Guarded_call.h"
#include "IO/User.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Model/Model_event.h"
#include "Model/Selection.h"
#include "Model/Visual_bond_composite.h"
#include "Model/Visual_style.h"
#include "Project/Project.h"
#include "Storable/Storable.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace QV {

namespace {

// The style set on everything this panel draws, on loaded kernels and on the atoms a gesture
// touches.
const Visual_style ball_and_stick(2);

// An equality, not a mask test: Shift+Ctrl+Alt does not count as drawing, and neither does Shift
// alone.
bool exactly_shift_ctrl(const QMouseEvent* event) {
  return event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier);
}

}  // namespace

Panel_free_drawing::Panel_free_drawing() : Panel("Draw", "right"), element("C"), bond_order(Order::Single) {
  setupUi(this);
  // These widgets stay hidden; set_element still checks toolButton_Chain for elements that have no
  // letter button.
  for (QWidget* unused : std::initializer_list<QWidget*>{toolButton_Chain, label_MM_type, comboBox_MM_type,
                                                         label_Fine_type, comboBox_Fine_type, pushButton_Try_to_assign})
    unused->hide();

  connect(toolButton_C, &QToolButton::toggled, this, &Panel_free_drawing::set_C);
  connect(toolButton_O, &QToolButton::toggled, this, &Panel_free_drawing::set_O);
  connect(toolButton_N, &QToolButton::toggled, this, &Panel_free_drawing::set_N);
  connect(toolButton_H, &QToolButton::toggled, this, &Panel_free_drawing::set_H);
  // Fires set_C through toggled, so element and the buttons agree from the start.
  toolButton_C->setChecked(true);

  // Row r lists the symbol of Element::from_number(r); set_element turns the clicked text back
  // into an Element.
  for (int row = 0; row < Element::count; ++row) listWidget->addItem(Element::from_number(row).symbol());
  connect(listWidget, &QListWidget::itemClicked, this, &Panel_free_drawing::set_element);

  const struct {
    QToolButton* button;
    const char* icon;
    void (Panel_free_drawing::*slot)();
  } kernels[] = {
      {toolButton_CH4, "CH4.png", &Panel_free_drawing::CH4_kernel},
      {toolButton_H2O, "H2O.png", &Panel_free_drawing::H2O_kernel},
      {toolButton_NH3, "NH3.png", &Panel_free_drawing::NH3_kernel},
      {toolButton_H2S, "H2S.png", &Panel_free_drawing::H2S_kernel},
      {toolButton_C2H4, "C2H4.png", &Panel_free_drawing::C2H4_kernel},
      {toolButton_HCHO, "HCHO.png", &Panel_free_drawing::HCHO_kernel},
      {toolButton_Furan, "Furan.png", &Panel_free_drawing::Furan_kernel},
      {toolButton_Benzene, "Benzene.png", &Panel_free_drawing::Benzene_kernel},
  };
  // Each kernel button shows the PNG of its name from the kernels folder and loads the matching
  // .qvl file.
  for (const auto& k : kernels) {
    k.button->setIcon(QIcon((Program_folders::kernels() + k.icon).to_QString()));
    connect(k.button, &QToolButton::clicked, this, k.slot);
  }
  connect(comboBox_Bond, &QComboBox::currentTextChanged, this,
          &Panel_free_drawing::set_bond_order);
  connect(pushButton_Add_hydrogen, &QPushButton::clicked, this, &Panel_free_drawing::add_hydrogen);
  connect(pushButton_Remove_hydrogen, &QPushButton::clicked, this, &Panel_free_drawing::remove_hydrogen);
  // The hooks are static, so the views call whichever panel installed them last; the destructor
  // clears them so no view calls into a destroyed panel.
  install_mouse_handlers();
}

Panel_free_drawing::~Panel_free_drawing() { remove_mouse_handlers(); }

void Panel_free_drawing::install_mouse_handlers() {
  Model_RM_widget::press_handler = &mouse_press_;
  Model_RM_widget::release_handler = &mouse_release_;
  Model_RM_widget::double_click_handler = &mouse_double_click_;
  Model_RM_widget::move_handler = &mouse_move_;
}

void Panel_free_drawing::remove_mouse_handlers() {
  Model_RM_widget::press_handler = nullptr;
  Model_RM_widget::release_handler = nullptr;
  Model_RM_widget::double_click_handler = nullptr;
  Model_RM_widget::move_handler = nullptr;
}

void Panel_free_drawing::pick_letter(const Element& chosen, bool on) {
  // The unchecking half of a toggle changes nothing; clearing the list stops it from showing an
  // element no longer in use.
  if (!on) return;
  element = chosen;
  listWidget->clearSelection();
}

void Panel_free_drawing::set_C(bool on) { pick_letter(Element("C"), on); }
void Panel_free_drawing::set_O(bool on) { pick_letter(Element("O"), on); }
void Panel_free_drawing::set_N(bool on) { pick_letter(Element("N"), on); }
void Panel_free_drawing::set_H(bool on) { pick_letter(Element("H"), on); }

void Panel_free_drawing::set_element(QListWidgetItem* item) {
  guarded("Choosing the element of new atoms", [&] {
    if (!item) return;
    element = Element(Text(item->text()).c_str());
    const struct {
      const char* symbol;
      QToolButton* button;
    } letters[] = {{"C", toolButton_C}, {"O", toolButton_O}, {"N", toolButton_N}, {"H", toolButton_H}};
    for (const auto& letter : letters)
      if (element == Element(letter.symbol)) {
        // The blocker keeps toggled from reaching pick_letter, which would clear the list
        // selection just made.
        const QSignalBlocker quiet(letter.button);
        letter.button->setChecked(true);
        return;
      }
    toolButton_Chain->setChecked(true);
  });
}

void Panel_free_drawing::set_bond_order(const QString& text) {
  guarded("Choosing the order of new bonds", [&] { bond_order = Order::from_name(Text(text).c_str()); });
}

void Panel_free_drawing::CH4_kernel() { load_kernel("CH4.qvl"); }
void Panel_free_drawing::H2O_kernel() { load_kernel("H2O.qvl"); }
void Panel_free_drawing::NH3_kernel() { load_kernel("NH3.qvl"); }
void Panel_free_drawing::H2S_kernel() { load_kernel("H2S.qvl"); }
void Panel_free_drawing::C2H4_kernel() { load_kernel("C2H4.qvl"); }
void Panel_free_drawing::HCHO_kernel() { load_kernel("HCHO.qvl"); }
void Panel_free_drawing::Furan_kernel() { load_kernel("Furan.qvl"); }
void Panel_free_drawing::Benzene_kernel() { load_kernel("Benzene.qvl"); }

void Panel_free_drawing::load_kernel(const char* file) {
  guarded("Loading a kernel", [&] {
    const Text path = Program_folders::kernels() + file;
    // The model is emptied only once the kernel is known to read: a scratch model reads it first.
    {
      Model_impl scratch;
      // A missing file skips the read, so the scratch model stays empty and falls into the error
      // below.
      if (QFileInfo(path.to_QString()).isFile()) scratch.load_replacing(path, "auto detect");
      if (scratch.atom_count() == 0) {
        User::instance().error(Text("Can not read the kernel '") + path + "'; the model is left as it was.");
        return;
      }
    }
    // The kernel replaces the model's atoms, not its file: a save still goes to the model's own
    // file in its format, asking when another program has written there.
    Model& model = current_model();
    model.kit().refuse_change_while_running();
    // The kernel is read a second time, now into the current model; the scratch read only proved
    // that it yields atoms.
    model.kit().storable().open_as_content(path, "auto detect");
    model.kit().notify(Model_event::changed);
    show_ball_and_stick(model);
  });
}

void Panel_free_drawing::show_ball_and_stick(Model& model) {
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().visuals().set_style(ball_and_stick);
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().set_style(ball_and_stick);
}

void Panel_free_drawing::remove_hydrogen() {
  guarded("Removing the hydrogens", [&] {
    Model& model = current_model();
    Cleaner cleaner(model);
    for (int i = 0; i < model.atom_count(); ++i)
      if (model.atom(i).element() == Element("H")) cleaner.atoms.append(&model.atom(i));
    cleaner.clean();
  });
}

// The mouse.

bool Panel_free_drawing::Mouse_press::handle(QMouseEvent* event, Model_RM_widget* view) {
  // Each hook object forwards to the singleton's matching member, so the views need only the base
  // Mouse_handler type.
  return instance().press_event(event, view);
}
bool Panel_free_drawing::Mouse_release::handle(QMouseEvent* event, Model_RM_widget* view) {
  return instance().release_event(event, view);
}
bool Panel_free_drawing::Mouse_double_click::handle(QMouseEvent* event, Model_RM_widget* view) {
  return instance().double_click_event(event, view);
}
bool Panel_free_drawing::Mouse_move::handle(QMouseEvent* event, Model_RM_widget* view) {
  return instance().move_event(event, view);
}

Panel_free_drawing::Sight Panel_free_drawing::cursor_point(QMouseEvent* event, Model_RM_widget* view) {
  // The cursor's offset from the view centre in pixels; a click at (400, 300) in an 800×600 view
  // gives (0, 0).
  const int dx = event->x() - view->width() / 2;
  const int dy = event->y() - view->height() / 2;
  const Model_RM_widget::Shift s = view->mouse_shift_to_model(event, dx, dy);
  Sight sight{};
  for (int k = 0; k < 3; ++k) {
    sight.p[k] = -s.T[k] - s.shift[k];
    sight.d[k] = s.A[k];
  }
  return sight;
}

Atom* Panel_free_drawing::atom_on_sight_line(Model& model, const Sight& sight) const {
  const float* d = sight.d;
  for (int i = 0; i < model.atom_count(); ++i) {
    Atom& atom = model.atom(i);
    // During a drag the moving atom sits under the cursor, so it is skipped; otherwise it would
    // always be found.
    if (&atom == moving_atom_) continue;
    const float r[3] = {float(atom.x() - sight.p[0]), float(atom.y() - sight.p[1]), float(atom.z() - sight.p[2])};
    const float c[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
    // For a unit d, |d × r| is the atom's distance from the line at any depth. With d = (0, 0, 1)
    // and r = (0.3, 0.4, 5) the product is (-0.4, 0.3, 0), of length 0.5 and not below it, so that
    // atom is missed. The first match in model order wins, not the one nearest the viewer.
    if (std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) < 0.5f) return &atom;
  }
  return nullptr;
}

Atom& Panel_free_drawing::new_atom(Model& model) {
  // A clone of the model's atom prototype in the panel's current element.
  Atom* atom = model.atom_prototype().clone(element);
  model.add_atom(atom);
  return *atom;
}

void Panel_free_drawing::end_gesture() {
  // Only forgets the gesture; the atoms and bonds it made stay in the model.
  anchor_ = nullptr;
  moving_atom_ = nullptr;
  gesture_model_ = nullptr;
}

bool Panel_free_drawing::gesture_alive() {
  if (!anchor_) return false;
  // Another tool or a closed window may have deleted the model or the atoms since the press; the
  // pointers are only compared with what lives, never followed before they are found.
  Project& project = Project::instance();
  bool model_lives = false;
  for (int i = 0; i < project.model_count() && !model_lives; ++i) model_lives = &project.model(i) == gesture_model_;
  // A null moving atom counts as alive, since a gesture can go on after its moving atom was merged
  // away.
  bool anchor_lives = false, moving_lives = moving_atom_ == nullptr;
  if (model_lives)
    for (int i = 0; i < gesture_model_->atom_count(); ++i) {
      const Atom* atom = &gesture_model_->atom(i);
      anchor_lives = anchor_lives || atom == anchor_;
      moving_lives = moving_lives || atom == moving_atom_;
    }
  if (model_lives && anchor_lives && moving_lives) return true;
  // Any vanished part ends the whole gesture, so later events find no anchor.
  end_gesture();
  return false;
}

bool Panel_free_drawing::press_event(QMouseEvent* event, Model_RM_widget* view) {
  // Other buttons go to the view; every left press, drawing or not, is kept from it and clears the
  // picked atoms.
  if (!(event->buttons() & Qt::LeftButton)) return false;
  guarded("Drawing with the mouse", [&] {
    Model& model = view->model();
    Selection& selection = model.kit().selection();
    selection.clear_picked();
    if (!exactly_shift_ctrl(event)) return;
    // A new press drops whatever an unfinished gesture left behind.
    end_gesture();
    view->pick(event->x(), event->y());
    // Exactly one picked atom under the cursor: a new atom grows from it.
    if (selection.picked().size() == 1) {
      grow_from_atom(model);
      return;
    }
    // The point is picked a second time; two or more picked atoms then mean a bond whose order
    // changes, and fewer start a new pair in empty space.
    view->pick(event->x(), event->y());
    if (selection.picked().size() > 1)
      reorder_picked_bond(model);
    else
      start_in_space(model, event, view);
  });
  return true;
}

void Panel_free_drawing::grow_from_atom(Model& model) {
  Atom& anchor = *model.kit().selection().picked().front();
  Atom* moving = nullptr;
  // With Clone checked the moving atom is a clone of the anchor; otherwise it is a new atom of the
  // panel's element and charge, placed on the anchor for the moves to drag away.
  if (pushButton_Clone->isChecked()) {
    moving = anchor.clone();
    model.add_atom(moving);
  } else {
    moving = &new_atom(model);
    moving->set_charge(doubleSpinBox_Charge->value());
    moving->set_position(anchor.x(), anchor.y(), anchor.z());
    moving->kit().visuals().set_style(ball_and_stick);
  }
  // The bond exists from the press on, so a release without a target leaves both atoms bonded.
  Bond* bond = model.bond_prototype().create(anchor, *moving, bond_order);
  model.add_bond(bond);
  anchor.kit().visuals().set_style(ball_and_stick);
  moving->kit().visuals().set_style(ball_and_stick);
  bond->kit().visuals().set_style(ball_and_stick);
  moving->notify();
  anchor_ = &anchor;
  moving_atom_ = moving;
  gesture_model_ = &model;
}

void Panel_free_drawing::start_in_space(Model& model, QMouseEvent* event, Model_RM_widget* view) {
  // Both atoms start at the cursor point; a stays there as the anchor and b follows the mouse.
  Atom& a = new_atom(model);
  Atom& b = new_atom(model);
  Bond* bond = model.bond_prototype().create(a, b, bond_order);
  model.add_bond(bond);
  const Sight sight = cursor_point(event, view);
  for (Atom* atom : {&a, &b}) {
    atom->set_position(sight.p[0], sight.p[1], sight.p[2]);
    atom->set_charge(doubleSpinBox_Charge->value());
    atom->kit().visuals().set_style(ball_and_stick);
    atom->notify();
  }
  bond->kit().visuals().set_style(ball_and_stick);
  anchor_ = &a;
  moving_atom_ = &b;
  gesture_model_ = &model;
}

void Panel_free_drawing::reorder_picked_bond(Model& model) {
  Selection& selection = model.kit().selection();
  Atom& a = *selection.picked().front();
  // Only the first picked atom's first picked neighbour is looked for; without one nothing
  // changes.
  for (int i = 0; i < a.bound_count(); ++i)
    if (a.bound(i).kit().is_picked()) {
      Bond& bond = a.bond(i);
      bond.set_order(bond_order);
      selection.report_bond(bond);
      return;
    }
}

bool Panel_free_drawing::move_event(QMouseEvent* event, Model_RM_widget* view) {
  // Without the left button and exactly Shift+Ctrl, the view handles the move itself.
  if (!(event->buttons() & Qt::LeftButton) || !exactly_shift_ctrl(event)) return false;
  guarded("Drawing with the mouse", [&] {
    // Moves in another model's view, or after the gesture's atoms have vanished, do nothing.
    if (!moving_atom_ || !gesture_alive() || gesture_model_ != &view->model()) return;
    const Sight sight = cursor_point(event, view);
    moving_atom_->set_position(sight.p[0], sight.p[1], sight.p[2]);
    moving_atom_->notify();
    // The atom that a release here would join is reported while dragging.
    if (Atom* target = atom_on_sight_line(view->model(), sight)) view->model().kit().selection().report_atom(*target);
    view->updateGL();
  });
  return true;
}

bool Panel_free_drawing::release_event(QMouseEvent* event, Model_RM_widget* view) {
  // A release with Ctrl alone, or with no gesture under way, abandons it and leaves the event to
  // the view; atoms made at the press remain.
  if (event->modifiers() == Qt::ControlModifier || !anchor_) {
    end_gesture();
    return false;
  }
  guarded("Drawing with the mouse", [&] {
    if (!gesture_alive()) return;
    Model& model = *gesture_model_;
    // A release in another model's view completes the gesture where it began, without a target.
    Atom* target = &view->model() == &model ? atom_on_sight_line(model, cursor_point(event, view)) : nullptr;
    Atom& anchor = *anchor_;
    if (target) {
      // The moving atom is deleted, its pointer cleared first so the gesture never keeps a deleted
      // atom.
      if (moving_atom_) {
        Cleaner cleaner(model);
        cleaner.atoms.append(moving_atom_);
        moving_atom_ = nullptr;
        cleaner.clean();
      }
      // A target other than the anchor gets a bond from the anchor. When the target is the anchor
      // itself, as when press and release land on the same atom, the anchor is retyped to the
      // panel's element and charge.
      if (target != &anchor) {
        Bond* bond = model.bond_prototype().create(anchor, *target, bond_order);
        model.add_bond(bond);
        bond->kit().visuals().set_style(ball_and_stick);
        model.kit().selection().report_bond(*bond);
      } else {
        anchor.set_element(element);
        anchor.set_charge(doubleSpinBox_Charge->value());
        model.kit().selection().report_atom(anchor);
      }
    } else if (moving_atom_) {
      model.kit().selection().report_atom(*moving_atom_);
    }
    end_gesture();
    Molecular_detector::detect(current_model());
  });
  // Ends the gesture again once the guarded block has returned, whichever path it took inside.
  end_gesture();
  return true;
}

bool Panel_free_drawing::double_click_event(QMouseEvent* event, Model_RM_widget*) {
  // Only a double click with the right button held is kept from the view.
  return (event->buttons() & Qt::RightButton) != 0;
}

}  // namespace QV

#include "Add_builder_impl.h"
#include "Modal_dialogs.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "New_model_Qt.h"
#include "Shell_fixture.h"
#include "View_pictures.h"
#include "View_projection.h"
#include "allocation/Failing_allocation.h"
#include "Module_base.h"
#include "Qt_interface.h"
#include "support/Address_space_limit.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Add_builder.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/Selection.h"
#include "Model/View_atom_type_manager.h"
#include "Model/Visual_style.h"
#include "Storable/Storable.h"
#include "Project/Project.h"
#include "Render/OpenRM_atom.h"
#include "Render/OpenRM_bond.h"
#include "Render/OpenRM_scene.h"
#include "rm/rm.h"
#include "support/Scene_drawing.h"
#include "support/Shipped_display_types.h"
#include "support/Installed.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTextBrowser>
#include <QTimer>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using QV::Model_RM_widget;
using QV::Model_RM_window;

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

using km_test::frame;
using km_test::Paints_noted;
using km_test::until_quiet;

class Model_window : public km_test::Shell {
 protected:
  void SetUp() override {
    km_test::load_shipped_display_types();
    Shell::SetUp();
    window().resize(1000, 800);
    window().show();
  }

  // A new model through the registered service, as File > New makes one.
  QV::Model& new_model(const char* name) {
    QV::New_model command(name);
    command.execute();
    settle();
    return QV::Project::instance().current_model();
  }
  // A new model read from a copy of the file: nothing here may write where a package keeps it.
  QV::Model& open_copy_of(const char* path) {
    const std::filesystem::path file(path);
    QV::Model& model = new_model(file.stem().string().c_str());
    const std::string copy = root() + "Work/" + file.filename().string();
    std::filesystem::create_directories(root() + "Work");
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    model.kit().storable().open(copy.c_str(), "auto detect");
    return model;
  }
  static Model_RM_window& window_of(QV::Model& model) {
    return dynamic_cast<Model_RM_window&>(model.kit().views().at(0));
  }

  // Staggered ethane: C-C along x, three hydrogens on each carbon; one molecule.
  void build_ethane(QV::Model& model) {
    QV::Default_builder builder;
    auto add = [&](const char* element, double x, double y, double z) -> QV::Atom& {
      QV::Atom& a = builder.add_atom(model, QV::Element(element));
      a.set_position(x, y, z);
      return a;
    };
    QV::Atom& c1 = add("C", -0.77, 0, 0);
    QV::Atom& c2 = add("C", 0.77, 0, 0);
    QV::Molecule& molecule = builder.add_molecule(model);
    molecule.add_atom(c1);
    molecule.add_atom(c2);
    builder.add_bond(model, c1, c2, QV::Order(QV::Order::Single));
    for (int side = 0; side < 2; ++side) {
      QV::Atom& c = side == 0 ? c1 : c2;
      const double x = side == 0 ? -1.13 : 1.13;
      for (int k = 0; k < 3; ++k) {
        const double angle = (side == 0 ? 0.0 : M_PI / 3) + k * 2 * M_PI / 3;
        QV::Atom& h = add("H", x, 1.03 * std::cos(angle), 1.03 * std::sin(angle));
        molecule.add_atom(h);
        builder.add_bond(model, c, h, QV::Order(QV::Order::Single));
      }
    }
    // Placed silently, as a reader places atoms; the views follow when told, as after a read.
    model.kit().views().renew_visuals();
    settle();
  }

  static void set_style(QV::Model& model, int style) {
    for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().visuals().set_style(QV::Visual_style(style));
    for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().set_style(QV::Visual_style(style));
  }

  // A model read from a PDB file of count waters on a grid 3.1 A apart, 16 by 16 in a layer.
  QV::Model& open_waters(int count) {
    const std::string file = root() + "Work/waters.pdb";
    std::filesystem::create_directories(root() + "Work");
    {
      std::ofstream out(file);
      char line[96];
      const char* const names[3] = {"O  ", "H1 ", "H2 "};
      const double offsets[3][3] = {{0, 0, 0}, {0.957, 0, 0}, {-0.240, 0.927, 0}};
      for (int w = 0, serial = 1; w < count; ++w)
        for (int k = 0; k < 3; ++k, ++serial) {
          std::snprintf(line, sizeof line, "ATOM  %5d  %s HOH A%4d    %8.3f%8.3f%8.3f  1.00  0.00           %c\n",
                        serial, names[k], w % 10000, 3.1 * (w % 16) + offsets[k][0], 3.1 * (w / 16 % 16) + offsets[k][1],
                        3.1 * (w / 256) + offsets[k][2], k == 0 ? 'O' : 'H');
          out << line;
        }
    }
    QV::New_model(file.c_str()).execute();
    QV::Model& model = QV::Project::instance().current_model();
    model.kit().storable().open(file.c_str(), "auto detect");
    return model;
  }

  // Whether the view draws a frame within 20 s, waiting for events.
  static bool painted_since(const Model_RM_widget& view, int before) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (view.paints() == before && std::chrono::steady_clock::now() < limit)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return view.paints() > before;
  }

  static QPoint projected(Model_RM_widget& view, const QV::Atom& atom) { return km_test::projected(view, atom); }

  // Whether a view's picture shows something other than the background and the blank grey of a
  // view that could not be drawn.
  static bool drawn(const QImage& image) {
    const QRgb blank = qRgb(128, 128, 128), corner = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        if (image.pixel(x, y) != corner && image.pixel(x, y) != blank) return true;
    return false;
  }

  static void click(QWidget& view, Qt::MouseButton button, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, button, button, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
  }
  static void key(QWidget& view, int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
  }
  static void right_drag(QWidget& view, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton, modifiers);
    QApplication::sendEvent(&view, &press);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton, modifiers);
    QApplication::sendEvent(&view, &move);
  }
};

TEST_F(Model_window, a_new_model_opens_in_a_window_of_two_views_with_the_right_one_collapsed) {
  QV::Model& model = new_model("/tmp/New.qvl");
  EXPECT_EQ(1, QV::Project::instance().model_count());
  ASSERT_EQ(1, model.kit().views().size());
  Model_RM_window& w = window_of(model);
  EXPECT_EQ(&w, window().current_window_widget());
  EXPECT_EQ(2, model.atom_prototype().kit().visuals().size());
  EXPECT_EQ(2, model.bond_prototype().kit().visuals().size());
  const QList<int> sizes = w.splitter->sizes();
  ASSERT_EQ(2, sizes.size());
  EXPECT_GT(sizes[0], 0);
  EXPECT_EQ(0, sizes[1]);
  EXPECT_EQ(w.first_view(), w.current_widget());
  EXPECT_TRUE(w.is_visible());
  EXPECT_EQ("Model_RM_window", w.objectName().toStdString());

  // Atoms made after the window exist in both views.
  build_ethane(model);
  const QV::Atom& carbon = model.atom(0);
  ASSERT_EQ(2, carbon.kit().visuals().size());
  for (Model_RM_widget* view : {w.first_view(), w.second_view()})
    EXPECT_EQ(model.atom_count(), rmNodeGetNumChildren(view->object()));  // CPK: atoms only
}

// A file opened as File > Open does it (window, reading and fit in one go, then the event loop)
// into an empty tab bar, which grows with the new tab after the window shows: the view is drawn
// once, at the size it keeps, and what is on the screen then is the model's whole picture, as
// the view draws it afresh.
TEST_F(Model_window, a_new_window_is_drawn_once_at_the_size_it_keeps) {
  QV::Model& before = new_model("before");
  qobject_cast<QMdiSubWindow*>(window_of(before).parentWidget())->close();
  settle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle();
  const std::string file = root() + "Work/water.pdb";
  std::filesystem::create_directories(root() + "Work");
  std::ofstream(file) << "ATOM      1  O   HOH A   1       0.000   0.000   0.000  1.00  0.00           O\n"
                         "ATOM      2  H1  HOH A   1       0.957   0.000   0.000  1.00  0.00           H\n"
                         "ATOM      3  H2  HOH A   1      -0.240   0.927   0.000  1.00  0.00           H\n";
  QV::New_model(file.c_str()).execute();
  QV::Model& model = QV::Project::instance().current_model();
  Model_RM_widget& view = *window_of(model).first_view();
  model.kit().storable().open(file.c_str(), "auto detect");
  ASSERT_EQ(3, model.atom_count());
  model.kit().views().fit_to_screen();
  settle();
  EXPECT_EQ(1, view.paints());
  const QImage drawn = frame(view).convertToFormat(QImage::Format_RGB32);
  const QImage shown = km_test::shown_on_screen(view, drawn);
  ASSERT_EQ(drawn.size(), shown.size());
  EXPECT_TRUE(drawn == shown) << "the screen shows another picture than the view draws";
  EXPECT_EQ(1, view.paints()) << "painted again while the screen was looked at";
}

// Every atom and bond changed asks the view to repaint, and a change after a paint brings the
// next paint.
TEST_F(Model_window, changed_atoms_and_bonds_repaint_the_view_again_after_each_paint) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_widget& view = *window_of(model).first_view();
  ASSERT_TRUE(painted_since(view, 0));
  settle();
  for (int round = 1; round <= 3; ++round) {
    const int before = view.paints();
    set_style(model, round % 2 ? 2 : 0);
    EXPECT_TRUE(painted_since(view, before)) << round;
  }
  const int before = view.paints();
  model.atom(0).kit().visuals().set_colour(255, 0, 0);
  EXPECT_TRUE(painted_since(view, before));
}

// A move of every atom of a large model is sent to the GL in a paint of its own and drawn in a
// later one, with the timers due meanwhile run between the two; a small model's move is drawn in
// the first paint after it. The routes by which the views learn of a move: a minimisation's
// shown step (the geometry renewed), the end of a run or a file read (all renewed), and each atom
// telling its drawing (a dynamics step, a drag).
TEST_F(Model_window, a_large_move_is_drawn_a_turn_after_it_is_sent_with_the_events_due_between) {
  auto move_all = [](QV::Model& model, bool silently) {
    for (int i = 0; i < model.atom_count(); ++i) model.atom(i).move_by(QV::Vector_3D_impl(0.1, 0, 0), silently);
  };
  const struct {
    const char* name;
    std::function<void(QV::Model&)> move;
  } routes[] = {
      {"a shown step",
       [&](QV::Model& m) {
         move_all(m, true);
         m.kit().views().renew_geometry();
       }},
      {"all renewed",
       [&](QV::Model& m) {
         move_all(m, true);
         m.kit().views().renew_visuals();
       }},
      {"each atom told", [&](QV::Model& m) { move_all(m, false); }},
  };
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "waters" : "ethane");
    QV::Model* model = nullptr;
    if (large) {
      model = &open_waters(4000);
      ASSERT_GE(model->atom_count(), Model_RM_widget::refresh_ahead_items);
    } else {
      model = &new_model("ethane");
      build_ethane(*model);
      ASSERT_LT(model->atom_count() + model->bond_count(), Model_RM_widget::refresh_ahead_items);
    }
    Model_RM_widget& view = *window_of(*model).first_view();
    model->kit().views().fit_to_screen();
    ASSERT_TRUE(painted_since(view, 0));
    for (const auto& route : routes) {
      SCOPED_TRACE(route.name);
      until_quiet(view);
      // What the loop did in turn: a paint event of the view (-1), or a timer that saw the
      // view's count of frames drawn.
      std::vector<int> journal;
      const Paints_noted paint_hook(view, journal);
      QTimer ticker;
      QObject::connect(&ticker, &QTimer::timeout, [&] { journal.push_back(view.paints()); });
      const int before = view.paints();
      ticker.start(0);
      route.move(*model);
      EXPECT_TRUE(painted_since(view, before));
      ticker.stop();
      const auto first_paint = std::find(journal.begin(), journal.end(), -1);
      ASSERT_NE(first_paint, journal.end());
      const auto next_timer = std::find_if(first_paint, journal.end(), [](int n) { return n >= 0; });
      ASSERT_NE(next_timer, journal.end());
      EXPECT_EQ(*next_timer, large ? before : before + 1) << "the frames drawn when a timer ran after the first paint";
      until_quiet(view);
      EXPECT_EQ(view.paints(), before + 1) << "drawn more than once";
    }
  }
}

TEST_F(Model_window, ethane_is_drawn_in_every_style_on_the_background_with_lit_atom_colours) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_window& w = window_of(model);
  Model_RM_widget& view = *w.first_view();
  const char* names[] = {"cpk", "stick", "ball_and_stick", "wire_frame", "wire_frame_cpk"};
  for (int style = 0; style < 5; ++style) {
    SCOPED_TRACE(names[style]);
    set_style(model, style);
    w.fit_to_screen();
    settle();
    const QImage image = frame(view);
    ASSERT_FALSE(image.isNull());
    image.save(QString(KM_BUILD_DIR "/view_ethane_%1.png").arg(names[style]));
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_NEAR(170, corner.red(), 1);
    EXPECT_NEAR(161, corner.green(), 1);
    EXPECT_NEAR(144, corner.blue(), 1);
    if (style == QV::Visual_style::Wire_frame) continue;  // no spheres
    // A hydrogen's centre: lit grey, brighter than the background, never its brown.
    const QV::Atom& hydrogen = model.atom(3);  // turned toward the viewer
    const QPoint at = projected(view, hydrogen);
    RMpick* pick = rmFramePick(view.pipe(), view.root(), at.x(), at.y());
    ASSERT_NE(nullptr, pick);
    EXPECT_EQ(&hydrogen.kit().visuals().at(0), rmNodeGetClientData(rmPickedNode(pick)));
    rmPickDelete(pick);
    const QColor c = image.pixelColor(at);
    EXPECT_LT(std::abs(c.red() - c.blue()), 25) << c.red() << " " << c.green() << " " << c.blue();
    EXPECT_LT(std::abs(c.red() - c.green()), 25);
    EXPECT_GT(c.red() + c.green() + c.blue(), 3 * 60);
    EXPECT_FALSE(std::abs(c.red() - 170) <= 3 && std::abs(c.blue() - 144) <= 3);
  }
}

namespace {

// The same frame drawn with meshes and with ray-cast spheres and cylinders, compared over the
// pixels where either shows the model (not the background of the corner). Tolerance: a pixel
// counts as apart when a channel differs by more than 40 of 255 (where a mesh facet cuts the
// exact silhouette or an exact highlight is sharper than per-vertex lighting); at most 6 % of
// the model's pixels may be apart, the mean absolute difference per channel stays below 6 of
// 255, and the mean signed difference of each channel within 1.5 of 255 (no shading drift:
// lights, material and fog as before). In one sample a pixel both smooth their outlines, but by
// different means (a ray-cast outline takes its exact share of the pixels beside it, a mesh's
// edges are drawn again as smoothed lines, which reach a little farther): a pixel beside the
// background in either picture is apart only when no pixel next to it in the other picture is
// near it, its difference is the least against those pixels, and the signed difference is taken
// over the pixels away from the outlines.
struct Picture_difference {
  double mean = 0;         // per channel, over the model's pixels
  double bias[3] = {};     // impostors minus meshes, per channel, away from the outlines
  double share_apart = 0;  // of the model's pixels
  bool identical = true;
};

Picture_difference compare(const QImage& a, const QImage& b) {
  Picture_difference d;
  const QColor background = a.pixelColor(2, 2);
  auto apart_by = [](const QColor& p, const QColor& q) {
    return std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
  };
  auto near = [](const QColor& p, const QColor& q) {
    return std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) <= 40;
  };
  // True when f holds for a pixel of the 3 x 3 block around (x, y).
  auto around = [&](int x, int y, auto f) {
    for (int v = std::max(y - 1, 0); v <= std::min(y + 1, a.height() - 1); ++v)
      for (int u = std::max(x - 1, 0); u <= std::min(x + 1, a.width() - 1); ++u)
        if (f(u, v)) return true;
    return false;
  };
  double sum = 0;
  long apart = 0, drawn = 0, inner = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (p == background && q == background) continue;
      ++drawn;
      const int difference = apart_by(p, q);
      if (difference) d.identical = false;
      const bool outline =
          around(x, y, [&](int u, int v) { return a.pixelColor(u, v) == background || b.pixelColor(u, v) == background; });
      if (!outline) {
        ++inner;
        sum += difference;
        d.bias[0] += q.red() - p.red(), d.bias[1] += q.green() - p.green(), d.bias[2] += q.blue() - p.blue();
        apart += !near(p, q);
        continue;
      }
      int least = difference;
      around(x, y, [&](int u, int v) {
        least = std::min({least, apart_by(p, b.pixelColor(u, v)), apart_by(a.pixelColor(u, v), q)});
        return false;
      });
      sum += least;
      apart += !near(p, q) && !around(x, y, [&](int u, int v) { return near(p, b.pixelColor(u, v)) || near(a.pixelColor(u, v), q); });
    }
  if (drawn == 0) return d;
  d.mean = sum / (3.0 * drawn);
  for (double& b : d.bias) b /= double(std::max(inner, 1L));
  d.share_apart = double(apart) / drawn;
  return d;
}

class Model_window_pictures : public Model_window {
 protected:
  // Both ways of drawing the view's current scene, meshes first.
  static std::pair<QImage, QImage> both(Model_RM_widget& view) {
    rmPipeSetImpostors(view.pipe(), RM_FALSE);
    const QImage meshes = frame(view);
    rmPipeSetImpostors(view.pipe(), RM_TRUE);
    const QImage impostors = frame(view);
    return {meshes, impostors};
  }
  static void expect_same_picture(const std::pair<QImage, QImage>& pictures, const QString& name, bool surfaces) {
    ASSERT_FALSE(pictures.first.isNull());
    ASSERT_EQ(pictures.first.size(), pictures.second.size());
    pictures.first.save(QString(KM_BUILD_DIR "/view_%1_meshes.png").arg(name));
    pictures.second.save(QString(KM_BUILD_DIR "/view_%1_impostors.png").arg(name));
    const Picture_difference d = compare(pictures.first, pictures.second);
    EXPECT_LT(d.mean, 6.0);
    EXPECT_LT(d.share_apart, 0.06);
    for (double b : d.bias) EXPECT_LT(std::abs(b), 1.5);
    // Exact surfaces never match a tessellation bit for bit: a frame of spheres or cylinders that
    // comes out identical was not ray-cast at all.
    if (surfaces) {
      EXPECT_FALSE(d.identical);
    }
  }
  // zoom brings the camera closer than the fit, so that atoms span many pixels.
  void check_every_style(QV::Model& model, const char* name, double zoom) {
    Model_RM_window& w = window_of(model);
    Model_RM_widget& view = *w.first_view();
    const char* names[] = {"cpk", "stick", "ball_and_stick", "wire_frame", "wire_frame_cpk"};
    for (int style = 0; style < 5; ++style) {
      SCOPED_TRACE(names[style]);
      set_style(model, style);
      w.fit_to_screen();
      view.set_camera_distance(view.camera_distance() * zoom);
      settle();
      expect_same_picture(both(view), QString("%1_%2").arg(name, names[style]), style != QV::Visual_style::Wire_frame);
    }
  }
};

}  // namespace

TEST_F(Model_window_pictures, ethane_looks_the_same_drawn_from_meshes_or_ray_cast_in_every_style) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  check_every_style(model, "ethane", 0.3);
}

TEST_F(Model_window_pictures, a_peptide_looks_the_same_drawn_from_meshes_or_ray_cast_in_every_style) {
  const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";
  if (!std::filesystem::exists(peptide)) KM_SKIP_MISSING(peptide << " missing (Debian package pymol-data)");
  QV::Model& model = open_copy_of(peptide);
  settle();
  ASSERT_GT(model.atom_count(), 50);
  check_every_style(model, "peptide", 0.5);
}

// Kept buffers follow the model: a selected (recoloured) atom, a moved atom and a new style
// show the same as a frame drawn from meshes, after frames drawn from the buffers before.
TEST_F(Model_window_pictures, colour_position_and_style_changes_reach_the_kept_buffers) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_window& w = window_of(model);
  Model_RM_widget& view = *w.first_view();
  set_style(model, QV::Visual_style::Ball_and_stick);
  w.fit_to_screen();
  view.set_camera_distance(view.camera_distance() * 0.3);
  settle();
  const QImage before = both(view).second;
  model.kit().selection().select_atom(model.atom(0), true);
  settle();
  const auto selected = both(view);
  expect_same_picture(selected, "ethane_selected", true);
  EXPECT_GT(compare(before, selected.second).share_apart, 0.001) << "the selected colour never showed";

  QV::Atom& hydrogen = model.atom(3);
  hydrogen.set_position(hydrogen.x(), hydrogen.y() + 0.6, hydrogen.z());
  hydrogen.kit().visuals().renew_geometry();
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().renew_geometry();
  settle();
  const auto moved = both(view);
  expect_same_picture(moved, "ethane_moved", true);
  EXPECT_GT(compare(selected.second, moved.second).share_apart, 0.001) << "the move never showed";

  set_style(model, QV::Visual_style::Stick);
  settle();
  expect_same_picture(both(view), "ethane_restyled", true);
}

// The side view costs nothing while collapsed: no widget and no scene nodes. Dragged open after
// the model was read, restyled, recoloured, moved, selected and partly hidden, it shows what the
// first view shows: the same nodes and, at the same size, the same picture.
TEST_F(Model_window_pictures, the_side_view_is_made_when_first_opened_and_shows_the_model_as_it_is_then) {
  const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";
  if (!std::filesystem::exists(peptide)) KM_SKIP_MISSING(peptide << " missing (Debian package pymol-data)");
  QV::Model& model = open_copy_of(peptide);
  model.kit().views().fit_to_screen();
  settle();
  ASSERT_GT(model.bond_count(), 10);
  Model_RM_window& w = window_of(model);
  EXPECT_FALSE(w.has_second_view());
  auto atom_in = [&](int i, int view) -> const QV::OpenRM_atom& {
    return dynamic_cast<const QV::OpenRM_atom&>(model.atom(i).kit().visuals().at(view));
  };
  auto bond_in = [&](int i, int view) -> const QV::OpenRM_bond& {
    return dynamic_cast<const QV::OpenRM_bond&>(model.bond(i).kit().visuals().at(view));
  };
  for (int i = 0; i < model.atom_count(); ++i) ASSERT_EQ(nullptr, atom_in(i, 1).node()) << i;

  set_style(model, QV::Visual_style::Ball_and_stick);
  model.atom(0).kit().visuals().set_colour(0, 220, 60);
  model.kit().selection().select_atom(model.atom(1), true);
  QV::Atom& moved = model.atom(2);
  moved.set_position(moved.x() + 0.7, moved.y(), moved.z());
  moved.kit().visuals().renew_geometry();
  for (int i = 0; i < moved.bound_count(); ++i) moved.bond(i).kit().visuals().renew_geometry();
  QV::Atom& hidden = model.atom(5);
  hidden.kit().visuals().show(false);
  for (int i = 0; i < hidden.bound_count(); ++i) hidden.bond(i).kit().visuals().show(false);
  model.bond(0).kit().visuals().set_style(QV::Visual_style(QV::Visual_style::Stick));
  settle();

  // The user drags the splitter's handle from the right edge to the middle.
  QSplitterHandle* handle = w.splitter->handle(1);
  const QPoint grip(handle->width() / 2, handle->height() / 2);
  const QPoint middle = w.splitter->mapToGlobal(QPoint(w.splitter->width() / 2, handle->height() / 2));
  auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
  };
  mouse(QEvent::MouseButtonPress, handle->mapToGlobal(grip), Qt::LeftButton);
  mouse(QEvent::MouseMove, middle, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, middle, Qt::NoButton);
  settle();
  ASSERT_TRUE(w.has_second_view());
  Model_RM_widget& first = *w.first_view();
  Model_RM_widget& second = *w.second_view();
  ASSERT_GT(second.width(), 0);

  EXPECT_EQ(rmNodeGetNumChildren(first.object()), rmNodeGetNumChildren(second.object()));
  for (int i = 0; i < model.atom_count(); ++i)
    EXPECT_TRUE(km_test::same_drawing(atom_in(i, 0).attached_node(), atom_in(i, 1).attached_node())) << "atom " << i;
  for (int i = 0; i < model.bond_count(); ++i)
    EXPECT_TRUE(km_test::same_drawing(bond_in(i, 0).attached_node(), bond_in(i, 1).attached_node())) << "bond " << i;

  const int total = w.splitter->sizes()[0] + w.splitter->sizes()[1];
  w.splitter->setSizes({total / 2, total - total / 2});
  settle();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_DOUBLE_EQ(first.camera_distance(), second.camera_distance());
  const QImage left = frame(first), right = frame(second);
  right.save(KM_BUILD_DIR "/view_peptide_side_view.png");
  QImage empty(right.size(), right.format());
  empty.fill(right.pixelColor(2, 2));
  EXPECT_GT(compare(empty, right).share_apart, 0.01) << "the side view draws nothing";
  const Picture_difference d = compare(left, right);
  EXPECT_TRUE(d.identical) << "mean " << d.mean << ", share apart " << d.share_apart;

  // Atoms made now are drawn in the side view at once.
  QV::Default_builder builder;
  QV::Atom& late = builder.add_atom(model, QV::Element("O"));
  EXPECT_NE(nullptr, dynamic_cast<const QV::OpenRM_atom&>(late.kit().visuals().at(1)).attached_node());
}

TEST_F(Model_window, an_oxygen_is_drawn_red_and_a_nitrogen_blue) {
  QV::Model& model = new_model("two");
  QV::Default_builder builder;
  QV::Atom& o = builder.add_atom(model, QV::Element("O"));
  o.set_position(-2, 0, 0);
  QV::Atom& n = builder.add_atom(model, QV::Element("N"));
  n.set_position(2, 0, 0);
  model.kit().views().renew_visuals();
  Model_RM_widget& view = *window_of(model).first_view();
  view.fit_to_screen();
  settle();
  const QImage image = frame(view);
  image.save(KM_BUILD_DIR "/view_oxygen_nitrogen.png");
  const QColor red = image.pixelColor(projected(view, o)), blue = image.pixelColor(projected(view, n));
  EXPECT_GT(red.red(), red.green() + 60);
  EXPECT_GT(red.red(), red.blue() + 60);
  EXPECT_GT(blue.blue(), blue.red() + 60);
  EXPECT_GT(blue.blue(), blue.green() + 60);
}

TEST_F(Model_window, a_left_click_on_an_atom_picks_it_and_a_right_click_toggles_its_selection) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_widget& view = *window_of(model).first_view();
  view.fit_to_screen();
  settle();
  QV::Atom& hydrogen = model.atom(3);  // a hydrogen turned toward the viewer
  const QPoint at = projected(view, hydrogen);
  click(view, Qt::LeftButton, at);
  ASSERT_EQ(1u, model.kit().selection().picked().size());
  EXPECT_EQ(&hydrogen, model.kit().selection().picked().front());
  EXPECT_TRUE(hydrogen.kit().is_picked());

  click(view, Qt::RightButton, at);
  EXPECT_TRUE(hydrogen.kit().is_selected());
  click(view, Qt::RightButton, at);
  EXPECT_FALSE(hydrogen.kit().is_selected());

  // A release 20 pixels from its press is a drag, not a click.
  QMouseEvent press(QEvent::MouseButtonPress, at + QPoint(-20, 0), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &release);
  EXPECT_FALSE(hydrogen.kit().is_selected());

  click(view, Qt::RightButton, at);
  key(view, Qt::Key_Escape);
  EXPECT_FALSE(hydrogen.kit().is_selected());
  EXPECT_TRUE(model.kit().selection().picked().empty());
}

TEST_F(Model_window, space_fits_the_model_and_does_nothing_in_an_empty_model) {
  QV::Model& empty = new_model("empty");
  Model_RM_widget& empty_view = *window_of(empty).first_view();
  empty_view.set_camera_distance(321);
  key(empty_view, Qt::Key_Space);
  EXPECT_NEAR(321, empty_view.camera_distance(), 1e-3);

  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_widget& view = *window_of(model).first_view();
  view.set_camera_distance(500);
  key(view, Qt::Key_Space);
  // extents of the hydrogens 2.26, 2.06 and 2 * 1.03 * sin 60, plus 5
  const double z = 2 * 1.03 * std::sin(M_PI / 3);
  const double size = std::sqrt(2.26 * 2.26 + 2.06 * 2.06 + z * z) + 5;
  EXPECT_NEAR(size * 0.5 / std::tan(20 * 0.008722222222222223), view.camera_distance(), 0.05);
}

TEST_F(Model_window, a_right_drag_without_displacement_turns_nothing) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_widget& view = *window_of(model).first_view();
  for (int i = 0; i < model.atom_count(); ++i) model.kit().selection().select_atom(model.atom(i), true);
  const double x = model.atom(2).x(), y = model.atom(2).y(), z = model.atom(2).z();
  right_drag(view, QPoint(50, 50), QPoint(50, 50), Qt::NoModifier);
  EXPECT_DOUBLE_EQ(x, model.atom(2).x());
  EXPECT_DOUBLE_EQ(y, model.atom(2).y());
  EXPECT_DOUBLE_EQ(z, model.atom(2).z());
  right_drag(view, QPoint(50, 50), QPoint(60, 50), Qt::NoModifier);  // turns about the screen's up
  EXPECT_FALSE(std::isnan(model.atom(2).z()));
  EXPECT_NE(z, model.atom(2).z());
}

TEST_F(Model_window, a_selection_without_mass_turns_about_its_geometric_centre) {
  QV::Model& model = new_model("dummies");
  QV::Default_builder builder;
  QV::Molecule& molecule = builder.add_molecule(model);
  for (double x : {10.0, 12.0}) {
    QV::Atom& a = builder.add_atom(model, QV::Element("Dummy"));
    a.set_position(x, 0, 0);
    molecule.add_atom(a);
    model.kit().selection().select_atom(a, true);
  }
  ASSERT_EQ(0.0, model.atom(0).element().mass());
  Model_RM_widget& view = *window_of(model).first_view();
  right_drag(view, QPoint(50, 50), QPoint(70, 50), Qt::NoModifier);  // turns about the screen's up
  const double cx = (model.atom(0).x() + model.atom(1).x()) / 2;
  const double cy = (model.atom(0).y() + model.atom(1).y()) / 2;
  const double cz = (model.atom(0).z() + model.atom(1).z()) / 2;
  EXPECT_NEAR(11, cx, 1e-9);
  EXPECT_NEAR(0, cy, 1e-9);
  EXPECT_NEAR(0, cz, 1e-9);
  EXPECT_NE(0.0, model.atom(0).z() - model.atom(1).z());  // it did turn
}

TEST_F(Model_window, a_right_drag_with_shift_or_ctrl_moves_the_selected_molecules_at_the_next_repaint) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_widget& view = *window_of(model).first_view();
  model.kit().selection().select_atom(model.atom(0), true);
  const double x = model.atom(5).x(), z = model.atom(5).z();
  right_drag(view, QPoint(50, 50), QPoint(70, 50), Qt::ControlModifier);
  EXPECT_GT(model.atom(5).x(), x + 0.01);  // follows the mouse to the right
  right_drag(view, QPoint(50, 50), QPoint(50, 70), Qt::ShiftModifier);
  EXPECT_NE(z, model.atom(5).z());
}

TEST_F(Model_window, closing_the_window_closes_the_model_unless_a_calculation_holds_it) {
  QV::Model& kept = new_model("kept");
  QV::Model& gone = new_model("gone");
  build_ethane(gone);
  ASSERT_EQ(2, QV::Project::instance().model_count());
  kept.kit().busy = 1;
  QMdiSubWindow* kept_sub = qobject_cast<QMdiSubWindow*>(window_of(kept).parentWidget());
  ASSERT_NE(nullptr, kept_sub);
  kept_sub->close();
  settle();
  EXPECT_EQ(2, QV::Project::instance().model_count());
  EXPECT_TRUE(kept_sub->isVisible());
  // The user learns why the window stays.
  EXPECT_TRUE(window().warn->toPlainText().contains("its window can not be closed until it ends"))
      << window().warn->toPlainText().toStdString();

  // The ethane was never saved: closing asks about it first, and Discard closes it.
  answer_dialogs([](QDialog&) { return int(QMessageBox::Discard); });
  qobject_cast<QMdiSubWindow*>(window_of(gone).parentWidget())->close();
  settle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(1, QV::Project::instance().model_count());
  EXPECT_EQ(&kept, &QV::Project::instance().current_model());
  kept.kit().busy = 0;
}

TEST_F(Model_window, the_mouse_hooks_take_the_events_first_and_a_false_answer_lets_the_view_handle_them) {
  struct Hook : Model_RM_widget::Mouse_handler {
    bool answer = true;
    int calls = 0;
    bool handle(QMouseEvent*, Model_RM_widget*) override {
      ++calls;
      return answer;
    }
  } hook;
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_widget& view = *window_of(model).first_view();
  view.fit_to_screen();
  settle();
  const QPoint at = projected(view, model.atom(0));
  Model_RM_widget::press_handler = &hook;
  Model_RM_widget::release_handler = &hook;
  click(view, Qt::LeftButton, at);
  EXPECT_EQ(2, hook.calls);
  EXPECT_TRUE(model.kit().selection().picked().empty());
  hook.answer = false;
  click(view, Qt::LeftButton, at);
  EXPECT_EQ(1u, model.kit().selection().picked().size());
  Model_RM_widget::press_handler = nullptr;
  Model_RM_widget::release_handler = nullptr;
}

TEST_F(Model_window, a_closed_view_lets_go_of_its_scene_and_stays_blank_while_the_atoms_go_on) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  Model_RM_window& w = window_of(model);
  Model_RM_widget& view = *w.first_view();
  settle();
  ASSERT_NE(nullptr, view.scene());
  view.close();  // only its own nodes, fog and pipe go; the atoms' nodes stay theirs
  EXPECT_EQ(nullptr, view.scene());
  EXPECT_EQ(nullptr, view.pipe());
  // Nothing may reach the scene that is gone: styles, moves, fits, zooms, picks and repaints.
  set_style(model, QV::Visual_style::Stick);
  model.atom(0).set_x(0.5);
  view.fit_to_screen();
  key(view, Qt::Key_Space);
  click(view, Qt::LeftButton, QPoint(10, 10));
  view.updateGL();
  EXPECT_TRUE(model.kit().selection().picked().empty());
  // The other view still draws.
  EXPECT_EQ(model.atom_count() + model.bond_count(), rmNodeGetNumChildren(w.second_view()->object()));
  // New atoms are still made with a visual for every view.
  QV::Default_builder builder;
  QV::Atom& extra = builder.add_atom(model, QV::Element("O"));
  EXPECT_EQ(2, extra.kit().visuals().size());
}

// An addition shows its atoms small beside the model's; its prototypes hand style and views on
// to them but are no atoms of either model: no node of theirs may be drawn, or picked, while the
// addition is under way or after it is cancelled.
TEST_F(Model_window, an_addition_draws_the_model_and_the_added_atoms_and_nothing_else) {
  QV::add_adopted<QV::Add_builder>(new QV::Add_builder_impl);
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  // Ethane on the left, water on the right: the prototype's place, the origin, lies free between
  // them in the fitted view.
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).set_x(model.atom(i).x() - 3);
  const std::string water = root() + "Work/water.xyz";
  std::ofstream(water) << "3\nwater\nO 3.0 0.0 0.0\nH 3.96 0.0 0.0\nH 2.76 0.93 0.0\n";
  auto& adding = dynamic_cast<QV::Add_builder_impl&>(model.kit().add_builder());
  adding.add_file(water.c_str(), "auto detect");
  settle();
  QV::Model& addition = adding.added();
  ASSERT_EQ(3, addition.atom_count());

  // The client data of every node under a view's "Object" node: the visual it draws.
  auto drawn = [](Model_RM_widget& view) {
    std::set<const void*> out;
    for (int i = 0; i < rmNodeGetNumChildren(view.object()); ++i)
      out.insert(rmNodeGetClientData(rmNodeGetIthChild(view.object(), i)));
    return out;
  };
  auto visuals_of = [](QV::Model& m, std::set<const void*>& out) {
    for (int i = 0; i < m.atom_count(); ++i)
      for (int k = 0; k < m.atom(i).kit().visuals().size(); ++k) out.insert(&m.atom(i).kit().visuals().at(k));
    for (int i = 0; i < m.bond_count(); ++i)
      for (int k = 0; k < m.bond(i).kit().visuals().size(); ++k) out.insert(&m.bond(i).kit().visuals().at(k));
  };
  std::set<const void*> known;
  visuals_of(model, known);
  visuals_of(addition, known);
  Model_RM_window& w = window_of(model);
  Model_RM_widget* views[2] = {w.first_view(), w.second_view()};
  for (int k = 0; k < 2; ++k) {
    const std::set<const void*> nodes = drawn(*views[k]);
    EXPECT_EQ(nodes.size(), static_cast<std::size_t>(rmNodeGetNumChildren(views[k]->object())));
    for (const void* visual : nodes) EXPECT_EQ(1u, known.count(visual)) << "a node of something that is no atom or bond";
    for (int i = 0; i < addition.atom_count(); ++i) EXPECT_EQ(1u, nodes.count(&addition.atom(i).kit().visuals().at(k)));
  }

  // A click where the prototype stands picks nothing.
  Model_RM_widget& view = *w.first_view();
  view.fit_to_screen();
  settle();
  ASSERT_NEAR(0, std::hypot(addition.atom_prototype().x(), addition.atom_prototype().y(), addition.atom_prototype().z()), 1e-9);
  const QPoint at = projected(view, addition.atom_prototype());
  ASSERT_TRUE(view.rect().contains(at));
  if (RMpick* pick = rmFramePick(view.pipe(), view.root(), at.x(), at.y())) {
    EXPECT_EQ(1u, known.count(rmNodeGetClientData(rmPickedNode(pick))));
    rmPickDelete(pick);
  }
  click(view, Qt::LeftButton, at);
  EXPECT_TRUE(model.kit().selection().picked().empty());

  adding.cancel();
  settle();
  for (Model_RM_widget* v : views) {
    std::set<const void*> left;
    visuals_of(model, left);
    for (const void* visual : drawn(*v)) EXPECT_EQ(1u, left.count(visual)) << "a node left after the cancel";
  }
}

// A native file that breaks off at a bond order that is none, read
// into a model shown in a window: the user is told where the file is broken, and the model and
// its view stay as they were.
TEST_F(Model_window, a_broken_native_file_read_into_a_shown_model_is_reported_and_leaves_it_as_it_was) {
  QV::Model& model = new_model("ethane");
  build_ethane(model);
  const std::string broken = root() + "Work/broken.qvl";
  std::ofstream(broken) << "@Table Atoms\nt\nn\n1 O 0 0 0 0\n2 O 1.2 0 0 0\n@Table Bonds\nt\nn\n1 2 q\n@End\n";
  EXPECT_NO_THROW(model.load_replacing(broken.c_str(), "auto detect"));
  settle();
  ASSERT_EQ(8, model.atom_count());
  EXPECT_STREQ("C", model.atom(0).element().symbol());
  EXPECT_EQ(7, model.bond_count());
  Model_RM_window& w = window_of(model);
  for (Model_RM_widget* view : {w.first_view(), w.second_view()})
    EXPECT_EQ(model.atom_count(), rmNodeGetNumChildren(view->object()));  // CPK: ethane's atoms only
  const std::string warned = window().warn->toPlainText().toStdString();
  EXPECT_NE(warned.find("is broken at line 9:"), std::string::npos) << warned;
  EXPECT_NE(warned.find("'q' is no bond order."), std::string::npos) << warned;
}

// A read into a shown model may ask a question (a fine type the program does not know): the views
// repaint behind the dialog and show what is being read, never the prototypes the read copies.
TEST_F(Model_window, a_read_that_asks_a_question_shows_no_prototype_meanwhile) {
  QV::Model& model = new_model("read");
  const std::string file = root() + "Work/unknown type.qvl";
  std::ofstream(file) << "@Table Atoms\nt\nn\n1 O 3 0 0 0 NEVER_SEEN_TYPE\n2 H 3.96 0 0 0 -\n@End\n";
  Model_RM_window& w = window_of(model);
  std::vector<std::string> drawn;  // the elements of every atom node while the question is up
  int questions = 0;
  QV::set_modal_runner([&](QDialog&) {
    ++questions;
    for (Model_RM_widget* view : {w.first_view(), w.second_view()})
      for (int i = 0; i < rmNodeGetNumChildren(view->object()); ++i) {
        auto* visual = static_cast<QV::OpenRM_atom*>(rmNodeGetClientData(rmNodeGetIthChild(view->object(), i)));
        drawn.push_back(visual->kit().atom().element().symbol());
      }
    return int(QDialog::Rejected);
  });
  model.load_replacing(file.c_str(), "auto detect");
  QV::set_modal_runner([](QDialog& dialog) {
    ADD_FAILURE() << "Unexpected modal dialog " << dialog.objectName().toStdString();
    return int(QDialog::Rejected);
  });
  ASSERT_EQ(1, questions);
  EXPECT_EQ((std::vector<std::string>{"O", "O"}), drawn) << "the oxygen read so far, in each view";
  EXPECT_EQ(2, model.atom_count());
}

// Near the process's memory limit (ulimit -v) no new model window is made, through File > New or
// File > Open, and a view already open is not drawn: the software OpenGL is not called where it
// may not survive (a small model's first frame ended the program there). Each refusal says how
// much memory is left, a view's once; the models stay as they were, and once memory is back the
// view draws again and a new model opens.
TEST_F(Model_window, near_the_memory_limit_no_view_is_made_or_drawn_and_the_program_goes_on) {
  QV::Module_base::instance().install();
  QV::Model& small = new_model("ethane");
  build_ethane(small);
  small.kit().views().fit_to_screen();
  settle();
  Model_RM_widget& view = *window_of(small).first_view();
  ASSERT_TRUE(drawn(frame(view)));
  const std::string file = root() + "Work/water.pdb";
  std::filesystem::create_directories(root() + "Work");
  std::ofstream(file) << "ATOM      1  O   HOH A   1       0.000   0.000   0.000  1.00  0.00           O\n"
                         "ATOM      2  H1  HOH A   1       0.957   0.000   0.000  1.00  0.00           H\n"
                         "ATOM      3  H2  HOH A   1      -0.240   0.927   0.000  1.00  0.00           H\n";
  QV::set_modal_runner([&](QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
      files->selectFile(QString::fromStdString(file));
      return int(QDialog::Accepted);
    }
    ADD_FAILURE() << "Unexpected modal dialog " << dialog.objectName().toStdString();
    return int(QDialog::Rejected);
  });
  QV::Project& project = QV::Project::instance();
  const int models = project.model_count();
  window().warn->clear();
  {
    km_test::Address_space_limit near_the_limit(16 << 20);
    ASSERT_TRUE(near_the_limit.set());
    for (const char* route : {"&New", "&Open"}) {
      SCOPED_TRACE(route);
      QAction* action = QV::Qt_interface::find_action(route);
      ASSERT_NE(action, nullptr);
      action->trigger();
      settle();
      EXPECT_EQ(project.model_count(), models);
      EXPECT_EQ(&project.current_model(), &small);
    }
    const int paints = view.paints();
    view.repaint();
    view.repaint();
    EXPECT_EQ(view.paints(), paints + 2);
  }
  const QString warned = window().warn->toPlainText();
  EXPECT_EQ(3, warned.count("Not enough memory is left for a 3D view")) << warned.toStdString();
  EXPECT_EQ(1, warned.count("The view can not be drawn")) << warned.toStdString();
  EXPECT_EQ(8, small.atom_count());

  EXPECT_TRUE(drawn(frame(view)));
  QV::Qt_interface::find_action("&Open")->trigger();
  settle();
  EXPECT_EQ(project.model_count(), models + 1);
  EXPECT_EQ(project.current_model().atom_count(), 3);
  QV::set_modal_runner([](QDialog& dialog) {
    ADD_FAILURE() << "Unexpected modal dialog " << dialog.objectName().toStdString();
    return int(QDialog::Rejected);
  });
}

// Memory runs out in the first frame of a large model (its spheres' batches): the user is told
// in words, once, the view stays blank, what the frame took goes back, both models stay open, the
// other model's view goes on drawing, and the large one is drawn once memory is there again.
TEST_F(Model_window, a_frame_short_of_memory_is_reported_and_the_models_and_the_program_go_on) {
  QV::Model& small = new_model("ethane");
  build_ethane(small);
  QV::Model& big = open_waters(4000);
  ASSERT_EQ(12000, big.atom_count());
  Model_RM_widget& big_view = *window_of(big).first_view();
  Model_RM_widget& small_view = *window_of(small).first_view();
  window().warn->clear();
  {
    km_test::Failing_allocation short_of_memory(1, 256 * 1024);
    EXPECT_NO_THROW(big.kit().views().fit_to_screen(); settle(); big_view.repaint(); settle());
    ASSERT_TRUE(short_of_memory.failed());
  }
  // What the heap holds free after the failed frame has gone back to the system (the views keep
  // hundreds of megabytes of freed heap for their next frames otherwise, which near the process's
  // memory limit left it at that limit).
  EXPECT_LT(mallinfo2().fordblks, std::size_t(64) << 20);
  const QString warned = window().warn->toPlainText();
  EXPECT_TRUE(warned.contains("The view can not be drawn")) << warned.toStdString();
  EXPECT_TRUE(warned.contains("not enough memory to")) << warned.toStdString();
  EXPECT_FALSE(warned.contains("bad_alloc")) << warned.toStdString();
  EXPECT_EQ(1, warned.count("The view can not be drawn")) << warned.toStdString();
  EXPECT_EQ(2, QV::Project::instance().model_count());
  EXPECT_EQ(12000, big.atom_count());
  EXPECT_EQ(8, small.atom_count());

  // Drawn again in both views: something other than the blank grey shows.
  EXPECT_TRUE(drawn(frame(big_view)));
  small.kit().views().fit_to_screen();
  settle();
  EXPECT_TRUE(drawn(frame(small_view)));
}

}  // namespace

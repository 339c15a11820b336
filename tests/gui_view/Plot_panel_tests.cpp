/*
 * Shows the graph-plot panel in a visible window, lets events settle, then checks that its single
 * GL child has a context and a frame of its own size, and that closing removes the panel.
 */
#include "Shell_fixture.h"

#include "Panel_graph_plot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGLWidget>
#include <QImage>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using km_test::Shell;

// The plot draws the library's empty scene in a GL context of its own, and goes with its panel.
TEST_F(Shell, the_plot_panel_draws_an_empty_surface_plot_in_the_left_area) {
  window().resize(1000, 800);
  window().show();
  QV::Panel_graph_plot& panel = QV::Panel_graph_plot::instance();
  panel.show_panel();
  window().tabWidget_left->resize(400, 500);
  // Runs events for 300 ms so the layout and the plot's first paint finish before the widget is
  // inspected.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QApplication::processEvents();
  const QList<QGLWidget*> plots = panel.frame_plot->findChildren<QGLWidget*>();
  ASSERT_EQ(plots.size(), 1);
  QGLWidget* plot = plots[0];
  EXPECT_TRUE(plot->isVisible());
  EXPECT_TRUE(plot->isValid()) << "no GL context for the plot";
  EXPECT_GT(plot->width(), 10);
  const QImage frame = plot->grabFrameBuffer();
  EXPECT_FALSE(frame.isNull());
  EXPECT_EQ(frame.size(), plot->size());
  panel.close();
  // Runs the pending deferred deletions, so a panel deleted later on close is gone before
  // existing() is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QV::Panel_graph_plot::existing(), nullptr);
}

}  // namespace

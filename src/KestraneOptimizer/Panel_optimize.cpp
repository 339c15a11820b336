#include "Panel_optimize.h"

#include "ChemTools/Force_field.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Main_window.h"
#include "Minimisation_mark.h"
#include "Minimisation_report.h"
#include "Minimizer.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_adapter.h"
#include "Util/Flaw.h"
#include "Util/Stopwatch.h"
#include "Util/Text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

#include <memory>

namespace QV {

namespace {

// The method list's texts and the minimiser's direction formulas they stand for.
struct Method_row {
  const char* text;
  int type;
};
const Method_row method_rows[] = {{"Hybrid LS and CD", Minimizer::hybrid_LS_CD},
                                  {"Hybrid Hu Storey", Minimizer::hybrid_PR_FR},
                                  {"Hybrid Dai Yuan zero", Minimizer::hybrid_HS_DY},
                                  {"HS - Hestenes Stiefel", Minimizer::HS},
                                  {"LS - Lui Storey", Minimizer::LS},
                                  {"PR - Polak Ribiere", Minimizer::PR},
                                  {"FR - Fletcher Reeves", Minimizer::FR},
                                  {"CD - Conjugate Descent", Minimizer::CD},
                                  {"DY - Dai Yuan", Minimizer::DY},
                                  {"Steepest Descent", Minimizer::steepest_descent}};

}  // namespace

Panel_optimize::Panel_optimize() : Panel("Optimize", "left"), main_window_(Main_window::instance()) {
  setupUi(this);
  doubleSpinBox_Gradient->setValue(0.001);
  doubleSpinBox_Step->setValue(0.01);
  doubleSpinBox_Functional->setValue(0.001);
  spinBox_Iterations->setValue(100);
  connect(checkBox_Advanced, &QCheckBox::toggled, this, &Panel_optimize::set_advanced);
  set_advanced(false);
}

Panel_optimize::~Panel_optimize() = default;

void Panel_optimize::set_advanced(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(comboBox_Stop_logic), static_cast<QWidget*>(label_Step),
                     static_cast<QWidget*>(doubleSpinBox_Step), static_cast<QWidget*>(label_Functional),
                     static_cast<QWidget*>(doubleSpinBox_Functional), static_cast<QWidget*>(label_Scale),
                     static_cast<QWidget*>(doubleSpinBox_Scale), static_cast<QWidget*>(label_Bracketing),
                     static_cast<QWidget*>(doubleSpinBox_Bracketing), static_cast<QWidget*>(label_Line_search),
                     static_cast<QWidget*>(comboBox_Line_search)})
    w->setVisible(on);
}

void Panel_optimize::activate(bool on) {
  if (!take_player_buttons(on)) return;
  connect(main_window_.toolButton_Stop, &QToolButton::clicked, this, &Panel_optimize::stop);
  connect(main_window_.toolButton_Run, &QToolButton::clicked, this, &Panel_optimize::run);
  set_idle();
}

void Panel_optimize::set_idle() {
  main_window_.release_calculation(*this);
  if (!owns_player_buttons()) return;
  main_window_.toolButton_Stop->setEnabled(false);
  main_window_.toolButton_Run->setEnabled(true);
  // A panel hidden during its run gives the buttons up now.
  if (isHidden()) activate(false);
}

void Panel_optimize::set_running() {
  if (!owns_player_buttons()) activate(true);
  main_window_.hold_calculation(*this, "A minimisation");
  if (!owns_player_buttons()) return;
  main_window_.toolButton_Stop->setEnabled(true);
  main_window_.toolButton_Run->setEnabled(false);
}

void Panel_optimize::closeEvent(QCloseEvent* event) {
  if (running_ || setting_up_) {
    event->ignore();
    return;
  }
  // A plain close: hiding deactivates the panel, which then deletes itself.
  QWidget::closeEvent(event);
}

double Panel_optimize::display_frame_seconds() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double rate = screen ? screen->refreshRate() : 0;
  return rate >= 1 ? 1 / rate : 1.0 / 60;
}

void Panel_optimize::stop() {
  // The evaluation under way ends too: on a large model it takes seconds.
  Interruption::ask();
  if (running_) running_->user_break();
  else if (setting_up_) stop_asked_ = true;
}

void Panel_optimize::stop_run() { stop(); }

int Panel_optimize::method_type() const {
  const QString text = method->currentText();
  for (const Method_row& r : method_rows)
    if (text == r.text) return r.type;
  QV_FLAW(Text("Wrong simulation method - ") + Text(text));
}

void Panel_optimize::set_up(Gradient_minimizer& minimizer) const {
  minimizer.stop_logic = comboBox_Stop_logic->currentText() == "And" ? 0 : 1;
  const QString search = comboBox_Line_search->currentText();
  if (search == "Cubic") minimizer.line_search = 1;
  else if (search == "Brent") minimizer.line_search = 0;
  else QV_FLAW("Wrong Line search type.");
  // Missing parameters filled with defaults make the energy rough: the bracketing search copes.
  if (ad_hoc) minimizer.line_search = 0;
  minimizer.set_bracketing_factor(1.618034);
  minimizer.set_gradient_tolerance(doubleSpinBox_Gradient->value());
  minimizer.scale = doubleSpinBox_Scale->value();
  if (checkBox_Advanced->isChecked()) {
    minimizer.set_step_tolerance(doubleSpinBox_Step->value());
    minimizer.set_function_tolerance(doubleSpinBox_Functional->value());
  } else {
    minimizer.set_step_tolerance(doubleSpinBox_Gradient->value() * 0.1);
    minimizer.set_function_tolerance(doubleSpinBox_Gradient->value() * 0.01);
  }
}

void Panel_optimize::run() {
  try {
    const Stopwatch watch;
    minimise(watch);
  } catch (...) {
    report_minimisation_failure();
  }
}

void Panel_optimize::minimise(const Stopwatch& watch) {
  running_ = nullptr;
  Model& model = current_model();
  Text refusal = main_window_.calculation_refusal(*this, "a minimisation");
  if (refusal.is_blank()) refusal = Minimisation_mark::refusal(model);
  if (!refusal.is_blank()) {
    refuse(refusal);
    return;
  }
  Model_adapter adapter(model);
  adapter.set_frame_seconds(display_frame_seconds());
  // Window events run during the minimisation: the panel could be deleted by then.
  const QPointer<Panel_optimize> self(this);
  bool running_state = false;
  try {
    const Minimisation_mark mark(model);
    const int iterations = spinBox_Iterations->value();
    User::instance().status("Optimization Started");
    // A failure during the run (the start's energy, which the minimiser evaluates when it is
    // made, among it) is told once; the status line and the log then say that the run ended
    // with it, instead of reporting an energy that would fail again.
    Text failure;
    std::unique_ptr<Gradient_minimizer> made;
    try {
      // Stop works from the start: on a large model the start's energy, evaluated as the
      // minimiser is made, takes seconds with window events running inside it. A Stop then ends
      // the run before its first step, inside that evaluation.
      const Interruption::Run stoppable;
      stop_asked_ = false;
      setting_up_ = true;
      set_running();
      running_state = true;
      made = std::make_unique<Gradient_minimizer>(adapter, adapter, 1.0, 1.0, 1.0, doubleSpinBox_Bracketing->value(),
                                                  100, 1, 0.0001, 0.0002, 0.0001);
      set_up(*made);
      const int type = method_type();
      if (self) {
        running_ = made.get();
        setting_up_ = false;
      }
      if (self && stop_asked_) made->user_break();
      else made->conjugate_gradient(type, iterations);
    } catch (const Interruption::Asked&) {
      // Stopped before the minimiser was made: nothing moved, and no energy is known.
    } catch (...) {
      report_minimisation_failure();
      failure = minimisation_failure_text();
      put_back_checkpoint(adapter);
    }
    // The model the run started on, whichever window is active by now, in its last positions.
    if (self) setting_up_ = false;
    adapter.show_final();
    running_state = false;
    if (self) set_idle();
    if (!failure.is_blank()) report_minimisation_error(failure, watch, model);
    else if (made) report_minimisation(*made, watch, model);
    else report_minimisation_stopped_at_start(watch, model);
    if (self) running_ = nullptr;
  } catch (...) {
    if (self) {
      running_ = nullptr;
      setting_up_ = false;
      if (running_state) set_idle();
    }
    report_minimisation_failure();
  }
}

}  // namespace QV

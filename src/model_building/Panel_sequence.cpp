#include "Panel_sequence.h"

#include "Atom/Atom.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Molecular_group.h"
#include "Atom_groups/Residue_group.h"
#include "Atom_groups/Molecule.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Factory/Prototype_repository.h"
#include "Guarded_call.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_impl.h"
#include "Model/Boundary_conditions.h"
#include "Model/Builder.h"
#include "Model/Crystal_builder.h"
#include "Model/Model_kit.h"
#include "Model/Model_event.h"
#include "Model/Replica.h"
#include "Model/Sequence_editor.h"
#include "Panel_sequence_editor.h"
#include "Util/Text.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <typeinfo>
#include <vector>

namespace QV {

namespace {

bool short_alias_chosen(const QComboBox* box) { return box->currentIndex() == 0; }

// A chain build in progress: the model's announcements are held back, the panels that start
// builds are disabled, and the busy clock runs with the model held so that the events it lets
// through neither close nor change the model. Its end (done, or a failure) announces the change
// once and renews the model's display once.
class Building {
 public:
  Building(Model_kit& kit, std::initializer_list<QWidget*> panels) : kit_(kit) {
    for (QWidget* panel : panels) {
      panels_.emplace_back(panel);
      panel->setEnabled(false);
    }
    ++kit_.suspended;
  }
  ~Building() {
    try {
      done();
    } catch (...) {
      report_failure_to_user("Showing the built chain");
    }
    for (const QPointer<QWidget>& panel : panels_)
      if (panel) panel->setEnabled(true);
  }
  Building(const Building&) = delete;
  Building& operator=(const Building&) = delete;

  void tick() {
    Model_kit::Run_hold hold(kit_, "Building a chain");
    User::instance().clock();
  }
  void done() {
    if (!suspended_) return;
    suspended_ = false;
    --kit_.suspended;
    kit_.views().renew_visuals();
    kit_.notify(Model_event::changed);
  }

 private:
  Model_kit& kit_;
  std::vector<QPointer<QWidget>> panels_;
  bool suspended_ = true;
};

// A regular alpha-helix has no room for a proline after three or more helical residues: its ring
// lands on the carbonyl oxygen four residues back. The prolines whose atoms lie nearer than this
// (angstrom) to an atom two to five residues back are named after the build.
const double crowded = 1.6;

// Says which prolines of the chain, from its residue `first` on, the conformation has put on top
// of an earlier residue, each residue by the number a saved file gives it; an empty text when none.
Text crowded_prolines(const Model& model, Molecule& chain, int first) {
  Text found;
  int count = 0;
  for (int r = std::max(first, 2); r < chain.residue_count(); ++r) {
    Residue& pro = chain.residue(r);
    if (!(pro.name() == Text("PRO"))) continue;
    double nearest = crowded;
    int back = -1;
    for (int k = std::max(0, r - 5); k <= r - 2; ++k) {
      Residue& earlier = chain.residue(k);
      for (int i = 0; i < pro.atom_count(); ++i)
        for (int j = 0; j < earlier.atom_count(); ++j) {
          const Atom &a = pro.atom(i), &b = earlier.atom(j);
          const double d = std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) +
                                     (a.z() - b.z()) * (a.z() - b.z()));
          if (d < nearest) nearest = d, back = k;
        }
    }
    if (back < 0) continue;
    if (++count <= 10)
      found += Text(count > 1 ? ", " : "") + "Pro " + Text(Builder::residue_number(model, pro)) + " " + Text(nearest, 2) +
               " A from residue " + Text(Builder::residue_number(model, chain.residue(back)));
  }
  if (count > 10) found += Text(", and ") + Text(count - 10) + " more";
  return found;
}
}  // namespace

Panel_sequence::Panel_sequence() : Panel("Sequence", "bottom") {
  setupUi(this);
  for (QWidget* unused : std::initializer_list<QWidget*>{checkBox_threading, pushButton_New, comboBox, pushButton_Delete})
    unused->hide();
  // Aliases come from files: they are shown as the words they are, never read as markup.
  textEdit->setAcceptRichText(false);
  connect(pushButton_Apply, &QPushButton::clicked, this, &Panel_sequence::apply);
  connect(pushButton_Cancel, &QPushButton::clicked, this, &Panel_sequence::cancel);
}

Panel_sequence::~Panel_sequence() = default;

void Panel_sequence::cancel() { textEdit->clear(); }

void Panel_sequence::insert_residue(const Text& name) {
  User::instance().status(name);
  const QDir folder = Panel_sequence_editor::instance().repository();
  const QString file = name.to_QString() + ".qvl";
  if (!QFileInfo(folder.filePath(file)).isFile()) {
    User::instance().error(Text("No file ") + Text(folder.absoluteFilePath(file)));
    return;
  }
  {
    Model_impl residue;
    residue.load_replacing(Text(folder.absoluteFilePath(file)), "auto detect");
    const Text alias = residue.kit().alias, short_alias = residue.kit().short_alias;
    const bool short_first = short_alias_chosen(comboBox_Alias);
    QString word;
    bool padded = false;
    if (short_first && !short_alias.is_blank()) word = short_alias.to_QString();
    else if (!alias.is_blank()) word = alias.to_QString(), padded = true;
    else if (!short_alias.is_blank()) word = short_alias.to_QString();
    if (word.isEmpty()) {
      User::instance().error(Text("Model '") + name + "' does not have alias.");
    } else {
      if (padded) {
        const QString text = textEdit->toPlainText();
        word = (!text.isEmpty() && !text.endsWith(' ') ? " " : "") + word + " ";
      }
      textEdit->insertPlainText(word);
    }
  }
  if (checkBox_Auto_apply->isChecked()) apply();
}

void Panel_sequence::apply() {
  guarded("Building the sequence", [&] {
    Panel_sequence_editor& chain_panel = Panel_sequence_editor::instance();
    const QDir folder = chain_panel.repository();
    // The words of the folder's residue files, in file-name order.
    struct Word {
      QString path;
      QString word;
    };
    std::vector<Word> words;
    const bool short_first = short_alias_chosen(comboBox_Alias);
    for (const QString& file : folder.entryList({"*.qvl"}, QDir::Files, QDir::Name)) {
      const QString path = folder.absoluteFilePath(file);
      Model_impl residue;
      residue.load_replacing(Text(path), "auto detect");
      const Text& short_alias = residue.kit().short_alias;
      const Text word = short_first && !short_alias.is_blank() ? short_alias : residue.kit().alias;
      if (word.is_blank()) {
        User::instance().error(Text("Model '") + Text(path) + "' does not have alias.");
        return;
      }
      words.push_back({path, word.to_QString()});
    }

    const QString text = textEdit->toPlainText();
    std::vector<QString> residues;
    for (int p = 0; p < text.size();) {
      if (text[p] == ' ' || text[p] == '\n') {
        ++p;
        continue;
      }
      const Word* match = nullptr;
      for (const Word& w : words)
        if (text.midRef(p, w.word.size()).compare(w.word, Qt::CaseInsensitive) == 0) {
          match = &w;
          break;
        }
      if (!match) {
        const int end = text.indexOf('\n', p);
        User::instance().error(Text("Alias for '") + Text(text.mid(p, end < 0 ? -1 : end - p)) + "' was not found.");
        return;
      }
      residues.push_back(match->path);
      p += match->word.size();
    }

    Model& model = current_model();
    Model_kit& kit = model.kit();
    Sequence_editor& editor = kit.sequence_editor();
    int w = editor.chains().molecule_count() - 1;
    QSpinBox* number = chain_panel.spinBox_Conformation_N;
    // Read before the build disables the panels, which disables the spin box with them.
    const bool conformations_on = number->isEnabled();
    // The model announces its change once, when the chain is built: each announcement refreshes
    // the display of the whole model, and one per residue made a long chain cost the square of
    // its length. Meanwhile the busy clock keeps the window alive; the model is held while it
    // runs, so nothing the user does then closes or changes it, and the panels that would start
    // another build wait.
    Building building(kit, {this, &chain_panel});
    const int first_new = w < 0 ? 0 : editor.chains().molecule(w).residue_count() - 1;
    for (const QString& file : residues) {
      building.tick();
      int n = 0;
      if (w < 0) {
        editor.start_chain(Text(file));
        w = 0;
        n = editor.chains().molecule(0).residue_count() - 1;
      } else {
        const int c = editor.chains().molecule(w).residue_count();
        n = c - 1 + editor.insert_residue(w, c - 1, Text(file));
      }
      if (conformations_on && n > 0 && w < editor.chains().molecule_count()) {
        Torsion_setter& conformations = chain_panel.conformations;
        Molecule& chain = const_cast<Molecular_group&>(editor.chains()).molecule(w);
        conformations.apply_to_residue(model, chain, n - 1, number->value());
        int next = number->value() + 1;
        if (next >= conformations.type_count()) next = 0;
        number->setValue(next);
        // The new residue's own torsions wait for its right neighbour, but the join to it is made
        // now: it takes the torsion across it at once, or the chain's last join would keep the
        // one the join leaves (trans, a strand's clash of neighbouring sugars at its 3' end).
        conformations.apply_joint_to_residue(model, chain, n, next);
      }
    }
    building.done();
    const QString folder_name = folder.dirName();
    User::instance().status(Text(folder_name));
    if (conformations_on && w >= 0 && w < editor.chains().molecule_count()) {
      const QListWidgetItem* chosen = chain_panel.listWidget_Conformational_type->currentItem();
      const Text conformation(chosen ? chosen->text() : QString("the chosen conformation"));
      const Text crowding = crowded_prolines(model, const_cast<Molecular_group&>(editor.chains()).molecule(w), first_new);
      if (!crowding.is_blank()) {
        const Text message = Text("The ") + conformation + " conformation puts prolines on an earlier residue (" + crowding +
                             "; residues numbered as a saved PDB file numbers them: from 1 over the model, caps included): a regular helix has no room for a "
                             "proline after three helical residues, and these contacts give a very high energy.";
        User::instance().warning(message);
        User::instance().status(Text("Prolines crowded in the ") + conformation + ": see the Warn tab.");
      }
    }
    if (folder_name.contains("- B-DNA")) Bond_detector::detect_bonds(model);
    // A model without a periodic box has its cell fitted around its atoms: around the whole chain,
    // not the first residue that the cell was fitted to when the chain began.
    if (!kit.boundary_conditions().is_periodic() && !residues.empty() &&
        !Prototype_repository::instance().find(typeid(Crystal_builder*)).is_empty())
      kit.crystal_builder().fit_cell_to_model();
    textEdit->clear();
    kit.views().fit_to_screen();
    if (kit.replica().has_force_field()) set_force_field(kit, force_field(kit).name);
  });
}

}  // namespace QV

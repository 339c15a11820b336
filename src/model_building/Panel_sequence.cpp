#include "Panel_sequence.h"

#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Molecular_group.h"
#include "Atom_groups/Residue_group.h"
#include "Atom_groups/Molecule.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Guarded_call.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Model/Sequence_editor.h"
#include "Panel_sequence_editor.h"
#include "Util/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <vector>

void Ui_Panel_sequence::setupUi(QWidget* panel) {
  auto tr = [](const char* text) { return QApplication::translate("Panel_sequence", text, nullptr); };
  if (panel->objectName().isEmpty()) panel->setObjectName("Panel_sequence");
  panel->setWindowTitle(tr("Form"));
  verticalLayout = new QVBoxLayout(panel);
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  frame = new QFrame(panel);
  frame->setObjectName("frame");
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Raised);
  frame->setMinimumSize(16, 14);
  horizontalLayout = new QHBoxLayout(frame);
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  auto button = [&](const char* name, const char* text) {
    auto* b = new QPushButton(tr(text), frame);
    b->setObjectName(name);
    horizontalLayout->addWidget(b);
    return b;
  };
  auto check = [&](const char* name, const char* text) {
    auto* c = new QCheckBox(tr(text), frame);
    c->setObjectName(name);
    horizontalLayout->addWidget(c);
    return c;
  };
  pushButton_Apply = button("pushButton_Apply", "Apply");
  checkBox_Auto_apply = check("checkBox_Auto_apply", "Auto");
  checkBox_Auto_apply->setChecked(true);
  pushButton_Cancel = button("pushButton_Cancel", "Cancel");
  horizontalLayout->addStretch();
  checkBox_threading = check("checkBox_threading", "Threading");
  checkBox_threading->hide();
  horizontalLayout->addStretch();
  pushButton_New = button("pushButton_New", "New");
  pushButton_New->hide();
  comboBox = new QComboBox(frame);
  comboBox->setObjectName("comboBox");
  comboBox->hide();
  horizontalLayout->addWidget(comboBox);
  pushButton_Delete = button("pushButton_Delete", "Delete");
  pushButton_Delete->hide();
  horizontalLayout->addStretch();
  comboBox_Alias = new QComboBox(frame);
  comboBox_Alias->setObjectName("comboBox_Alias");
  comboBox_Alias->addItems({tr("Short alias"), tr("Alias")});
  horizontalLayout->addWidget(comboBox_Alias);
  verticalLayout->addWidget(frame);
  textEdit = new QTextEdit(panel);
  textEdit->setObjectName("textEdit");
  textEdit->setMinimumHeight(22);
  // Aliases come from files: they are shown as the words they are, never read as markup.
  textEdit->setAcceptRichText(false);
  verticalLayout->addWidget(textEdit);
}

namespace QV {

namespace {

bool short_alias_chosen(const QComboBox* box) { return box->currentIndex() == 0; }

}  // namespace

Panel_sequence::Panel_sequence() : Panel("Sequence", "bottom") {
  setupUi(this);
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
    Sequence_editor& editor = model.kit().sequence_editor();
    int w = editor.chains().molecule_count() - 1;
    QSpinBox* number = chain_panel.spinBox_Conformation_N;
    for (const QString& file : residues) {
      int n = 0;
      if (w < 0) {
        editor.start_chain(Text(file));
        w = 0;
        n = editor.chains().molecule(0).residue_count() - 1;
      } else {
        const int c = editor.chains().molecule(w).residue_count();
        n = c - 1 + editor.insert_residue(w, c - 1, Text(file));
      }
      if (number->isEnabled() && n > 0 && w < editor.chains().molecule_count()) {
        Torsion_setter& conformations = chain_panel.conformations;
        Molecule& chain = const_cast<Molecular_group&>(editor.chains()).molecule(w);
        conformations.apply_to_residue(model, chain, n - 1, number->value());
        int next = number->value() + 1;
        if (next >= conformations.type_count()) next = 0;
        number->setValue(next);
      }
    }
    const QString folder_name = folder.dirName();
    User::instance().status(Text(folder_name));
    if (folder_name.contains("- B-DNA")) Bond_detector::detect_bonds(model);
    textEdit->clear();
    model.kit().views().fit_to_screen();
    if (model.kit().replica().has_force_field()) set_force_field(model.kit(), force_field(model.kit()).name);
  });
}

}  // namespace QV

/*
 * Builds the About dialog: a picture from the program's images folder sits beside a text browser.
 * The browser shows rich text with the application's title, a subtitle, a version line and the
 * credits, laid out in two nested bordered tables.
 */
#include "Panel_about.h"

#include "Main_window.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>

namespace QV {

namespace {

// This is rich text, so each credit ends in a line break tag; the newline alone would not break
// the line.
const char* const credits =
    "Written in C++ with the Qt toolkit and OpenGL.<br>\n"
    "Force-field tables made from the GROMACS data files (AMBER94, OPLS-AA).<br>\n"
    "Thanks to the authors of Qt, Mesa, Open Babel, LAMMPS, OpenMM and GROMACS.<br>\n";

}  // namespace

Text Panel_about::about_text() {
  // The outer table draws a light double border around an inner white one whose cell centres the
  // text. The pieces are joined as Text so application_title can be placed between them.
  return Text(
             "<table border=\"0\" style=\"border: 3px; border-style: double; border-color: #f4f5ef;\" "
             "align=\"center\" cellpadding=\"6\">\n<tbody>\n<tr>\n<td width=\"100%\" height=\"100%\">\n"
             "<table style=\"border: 3px; border-style: double; border-color: #dddddd; background-color: "
             "#ffffff;\" align=\"center\" width=\"100%\" height=\"100%\">\n<tr height=\"90%\">\n<td "
             "align=\"center\" valign=\"middle\">\n<br>\n<h1><font color=\"#d79b3d\" style=\"font-family: "
             "Helvetica;\">\n<b><u>") +
         application_title() + "</u></b></font></h1>\n<h3><font color=\"#ac7620\" face=\"Verdana\">\n" +
         "Molecular Modelling Suite" + "</font></h3>\n<h4><font color=\"#3a7874\" face=\"Verdana\">\n" +
         "Version 1.7.12" + "</font></h4>\n<p align=\"center\"><font color=\"#316663\">\n<br>\n<br>\n" + credits +
         "</font></p>\n</td>\n<td>&nbsp;</td>\n</tr>\n</table>\n</td>\n</tr>\n</tbody>\n</table>\n";
}

Panel_about::Panel_about() : QDialog(&Main_window::instance()) {
  setObjectName("Panel_about");
  resize(761, 318);
  setWindowTitle("About");
  QHBoxLayout* hboxLayout = new QHBoxLayout(this);
  hboxLayout->setObjectName("hboxLayout");
  label_Left = new QLabel(this);
  label_Left->setObjectName("label_Left");
  label_Left->setAlignment(Qt::AlignCenter);
  label_Left->setPixmap(QPixmap((Program_folders::images() + "About_Kes.png").to_QString()));
  hboxLayout->addWidget(label_Left);
  textBrowser = new QTextBrowser(this);
  textBrowser->setObjectName("textBrowser");
  hboxLayout->addWidget(textBrowser);
  // insertHtml adds the text at the cursor of the browser, which is still empty here, so the
  // browser holds only this text.
  textBrowser->insertHtml(about_text().to_QString());
}

}  // namespace QV

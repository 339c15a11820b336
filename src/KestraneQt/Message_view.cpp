/*
 * Adds and rewrites records through a cursor set at the document's end, not the view's cursor, so
 * a click elsewhere in the view never moves where records go.
 */
#include "Message_view.h"

#include <QString>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace QV {

void Message_view::bound(QTextBrowser* view) { view->document()->setMaximumBlockCount(kept_paragraphs); }

void Message_view::add(QTextBrowser* view, const QString& html, bool new_paragraph) {
  QTextCursor cursor(view->document());
  cursor.movePosition(QTextCursor::End);
  if (new_paragraph && !view->document()->isEmpty()) cursor.insertBlock();
  cursor.insertHtml(html);
  view->setTextCursor(cursor);
}

void Message_view::replace_last(QTextBrowser* view, const QString& html) {
  QTextCursor cursor(view->document());
  cursor.movePosition(QTextCursor::End);
  // Selecting back to the block's start lets insertHtml overwrite only the last paragraph.
  cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  cursor.insertHtml(html);
  view->setTextCursor(cursor);
}

}  // namespace QV

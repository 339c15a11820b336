#ifndef KESTRANE_MESSAGE_VIEW_H
#define KESTRANE_MESSAGE_VIEW_H

class QString;
class QTextBrowser;

namespace QV {

// The text views of the Log, Warn and Info tabs. Each record is a paragraph of its own, so adding
// one lays out that paragraph only, and a view keeps at most `kept_paragraphs` of them (the
// oldest go first): a record costs the same however much the tab already holds. The log file
// keeps every record.
namespace Message_view {

constexpr int kept_paragraphs = 5000;

// Bounds the view to the kept paragraphs.
void bound(QTextBrowser* view);
// Inserts the HTML at the end of the view, starting a new paragraph first when asked to (and the
// view is not empty), and leaves the view's cursor at the end.
void add(QTextBrowser* view, const QString& html, bool new_paragraph);
// Replaces the last paragraph's contents with the HTML; the cursor is left at the end.
void replace_last(QTextBrowser* view, const QString& html);

}  // namespace Message_view

}  // namespace QV

#endif

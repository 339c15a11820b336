/*
 * Pairs Qt's override-cursor push and pop with the object's lifetime.
 */
#include "Busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace QV {

Busy_cursor::Busy_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

Busy_cursor::~Busy_cursor() { QApplication::restoreOverrideCursor(); }

}  // namespace QV

#ifndef KESTRANE_FORM_NAMING_H
#define KESTRANE_FORM_NAMING_H

#include <QObject>

namespace QV {

// Gives a form's widget or layout its object name (by which tests and style sheets find it) and
// returns it, so a form is built one named object per line.
template <class T>
T* named(T* object, const char* name) {
  object->setObjectName(name);
  return object;
}

}  // namespace QV

#endif

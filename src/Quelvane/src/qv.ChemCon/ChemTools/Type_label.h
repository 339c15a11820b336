#ifndef QV_CHEMTOOLS_TYPE_LABEL_H
#define QV_CHEMTOOLS_TYPE_LABEL_H

namespace QV {

class Text;

// The name of a micro-object type index for messages. An index the type list does not hold
// (-1 for "no type yet", or one stored before the list was read anew) is printed in decimal,
// so that a message about a bad type never fails itself.
Text type_label(int index);

}  // namespace QV

#endif

#ifndef QV_UTIL_TYPE_NAME_H
#define QV_UTIL_TYPE_NAME_H

#include <typeinfo>

namespace QV {

class Text;

// The one printed form of a type's name in messages and logs, e.g. "class QV::Model *", "int".
Text type_name(const std::type_info& type);

}  // namespace QV

#endif

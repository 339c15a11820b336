#ifndef QV_PROJECT_PROTOCOL_CURSOR_H
#define QV_PROJECT_PROTOCOL_CURSOR_H

#include "Util/DbC.h"

namespace QV {

class Protocol;

// The current stage of a protocol: the stage at index. Only loading the protocol moves it.
class Protocol_cursor : public DbC {
 public:
  explicit Protocol_cursor(Protocol& protocol) : protocol(&protocol) {}

  Protocol* protocol;
  int index = 0;
};

}  // namespace QV

#endif

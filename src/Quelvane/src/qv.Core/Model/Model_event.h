#ifndef QV_MODEL_MODEL_EVENT_H
#define QV_MODEL_MODEL_EVENT_H

namespace QV {

// What a model change event tells its listeners.
class Model_event {
 public:
  enum Hint {
    changed = 0,      // structure or content: atoms added or removed, cleared, merged, purged, loaded
    moved = 1,        // atom coordinates
    force_field = 2,  // a force field was assigned: atom types and charges set again
  };
};

}  // namespace QV

#endif

#ifndef QV_PROJECT_PROTOCOL_VIEW_H
#define QV_PROJECT_PROTOCOL_VIEW_H

namespace QV {

// Shows which stage of a protocol is current. A protocol takes the view registered under
// Protocol_view* when it is made.
class Protocol_view {
 public:
  virtual ~Protocol_view() = default;
  virtual void set_current_stage(int index) = 0;
};

// The view of a front end that shows no protocol.
class No_protocol_view : public Protocol_view {
 public:
  void set_current_stage(int) override {}
};

}  // namespace QV

#endif

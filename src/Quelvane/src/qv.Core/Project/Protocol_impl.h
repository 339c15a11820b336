#ifndef QV_PROJECT_PROTOCOL_IMPL_H
#define QV_PROJECT_PROTOCOL_IMPL_H

#include "Collections/Array_of.h"
#include "Model/Model_proxy.h"
#include "Project/Protocol.h"
#include "Project/Protocol_cursor.h"
#include "Project/Protocol_stage.h"
#include "Util/DbC.h"
#include "Util/Text.h"

namespace QV {

// The protocol: its stages in file order (owned), the view registered under Protocol_view*,
// the cursor and the model proxy its stages work through (on the null model at first).
class Protocol_impl : public Protocol, public DbC {
 public:
  // Takes the registered protocol view; none registered fails.
  explicit Protocol_impl(const Text& name);
  ~Protocol_impl() override;
  Protocol_impl(const Protocol_impl&) = delete;
  Protocol_impl& operator=(const Protocol_impl&) = delete;

  Text name() const override { return name_; }
  Model& model() override { return model_; }
  // Stays on the present model while a simulator runs on it (its kit's busy count is above 0);
  // otherwise moves the proxy and tells every stage in order.
  void set_model(Model& model) override;
  const Protocol_stage& stage(int index) const override;
  Protocol_stage& stage(int index) override;
  int stage_count() const override { return stages_.size(); }
  const Protocol_cursor& cursor() const override { return cursor_; }
  Protocol_cursor& cursor() override { return cursor_; }
  const Protocol_view& view() const override { return *view_; }
  Protocol_view& view() override { return *view_; }
  // All or nothing: the stages of every line are made first, and only when each line gave one
  // do they replace the old stages. Then the cursor and the view go to stage 0 and the first
  // stage learns its model. "Can not open file <name>" when the file can not be read.
  void load(const Text& file_name) override;

 private:
  Text name_;
  Array_of_own<Protocol_stage> stages_;
  Protocol_view* view_;
  Protocol_cursor cursor_;
  Model_proxy model_;
};

}  // namespace QV

#endif

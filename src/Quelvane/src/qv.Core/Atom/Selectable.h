#ifndef QV_ATOM_SELECTABLE_H
#define QV_ATOM_SELECTABLE_H

namespace QV {

// What a view can pick (the current pick in a view).
class Pickable {
 public:
  virtual bool is_picked() const = 0;
  virtual ~Pickable() = default;
};

// What a user can select.
class Selectable : public Pickable {
 public:
  virtual bool is_selected() const = 0;
  virtual void set_selected(bool selected) = 0;
};

}  // namespace QV

#endif

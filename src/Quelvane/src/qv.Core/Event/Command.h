#ifndef QV_EVENT_COMMAND_H
#define QV_EVENT_COMMAND_H

namespace QV {

// Commands: small functors with zero to three arguments; the engine's only callback mechanism.
class Command {
 public:
  virtual void execute() = 0;
  virtual ~Command() = default;
};

template <class A1>
class Command_1 {
 public:
  virtual void execute(A1 a1) = 0;
  virtual ~Command_1() = default;
};

template <class A1, class A2>
class Command_2 {
 public:
  virtual void execute(A1 a1, A2 a2) = 0;
  virtual ~Command_2() = default;
};

template <class A1, class A2, class A3>
class Command_3 {
 public:
  virtual void execute(A1 a1, A2 a2, A3 a3) = 0;
  virtual ~Command_3() = default;
};

// A command that can copy itself, so every menu entry owns its own command object.
class Cloneable_command : public Command {
 public:
  virtual Cloneable_command* clone() const = 0;
};

// The checkable counterpart of Cloneable_command.
class Cloneable_command_bool : public Command_1<bool> {
 public:
  virtual Cloneable_command_bool* clone() const = 0;
};

// Placeholder for an owner that must always hold some command.
class No_command : public Command {
 public:
  void execute() override {}
};

// Commands bound to an object and one of its member operations; they do not own the object.
template <class T>
class Command_template : public Command {
 public:
  using Member = void (T::*)();
  Command_template(T* target, Member member) : target_(target), member_(member) {}
  void execute() override { (target_->*member_)(); }

 private:
  T* target_;
  Member member_;
};

template <class T, class A1>
class Command_template_1 : public Command_1<A1> {
 public:
  using Member = void (T::*)(A1);
  Command_template_1(T* target, Member member) : target_(target), member_(member) {}
  void execute(A1 a1) override { (target_->*member_)(static_cast<A1>(a1)); }

 private:
  T* target_;
  Member member_;
};

template <class T, class A1, class A2>
class Command_template_2 : public Command_2<A1, A2> {
 public:
  using Member = void (T::*)(A1, A2);
  Command_template_2(T* target, Member member) : target_(target), member_(member) {}
  void execute(A1 a1, A2 a2) override { (target_->*member_)(static_cast<A1>(a1), static_cast<A2>(a2)); }

 private:
  T* target_;
  Member member_;
};

template <class T, class A1, class A2, class A3>
class Command_template_3 : public Command_3<A1, A2, A3> {
 public:
  using Member = void (T::*)(A1, A2, A3);
  Command_template_3(T* target, Member member) : target_(target), member_(member) {}
  void execute(A1 a1, A2 a2, A3 a3) override {
    (target_->*member_)(static_cast<A1>(a1), static_cast<A2>(a2), static_cast<A3>(a3));
  }

 private:
  T* target_;
  Member member_;
};

}  // namespace QV

#endif

/*
 * Process-wide Stop state: counts of open runs and holds, and whether a Stop is asked or already
 * thrown. The outermost Run resets it, ask arms it, and at_clock throws Asked once unless a Stop
 * is held back.
 */
#include "IO/Interruption.h"

namespace QV {

namespace {

enum class State { none, asked, thrown };

int open_runs = 0;
int held = 0;
State state = State::none;

}  // namespace

Interruption::Run::Run() {
  if (open_runs++ == 0) state = State::none;
}

Interruption::Run::~Run() {
  if (--open_runs == 0) state = State::none;
}

Interruption::Held::Held() { ++held; }

Interruption::Held::~Held() { --held; }

void Interruption::ask() {
  if (open_runs > 0 && state == State::none) state = State::asked;
}

void Interruption::at_clock() {
  // While a Stop is held back, the state stays asked, so the next clock call after the hold ends
  // throws.
  if (state != State::asked || held > 0) return;
  state = State::thrown;
  throw Asked();
}

bool Interruption::in_hand() noexcept {
  try {
    throw;
  } catch (const Asked&) {
    return true;
  } catch (...) {
    return false;
  }
}

void Interruption::pass_on() {
  if (in_hand()) throw;
}

}  // namespace QV

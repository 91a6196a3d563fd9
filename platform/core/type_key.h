#pragma once

namespace marivex {

// Names a type without run-time type information: one address per type, the same in every
// source file. Components are stored and found by it.
using TypeKey = const void*;

template <class T>
TypeKey TypeKeyOf() {
  static const char key = 0;
  return &key;
}

}  // namespace marivex

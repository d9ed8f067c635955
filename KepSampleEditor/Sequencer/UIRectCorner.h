/*
 * Holds a set of rectangle corners as bits in rawValue, one bit per corner, and offers set
 * operations over those bits. A value comes from the corner factories, a braced list of corners or
 * a raw integer. Every operation works on rawValue alone, so bits above the four corners are kept
 * and compared like any other bit.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kep {

// A set of rectangle corners, one bit each.
struct UIRectCorner {
  uint32_t rawValue = 0;

  static constexpr uint32_t kTopLeft = 1;
  static constexpr uint32_t kTopRight = 2;
  static constexpr uint32_t kBottomLeft = 4;
  static constexpr uint32_t kBottomRight = 8;

  constexpr UIRectCorner() = default;
  explicit constexpr UIRectCorner(uint32_t raw) : rawValue(raw) {}
  // A list of corners is the union of their bits.
  constexpr UIRectCorner(std::initializer_list<UIRectCorner> members) {
    // An empty list leaves rawValue at 0, and a repeated corner adds nothing because OR is
    // idempotent, so {topLeft(), topLeft()} equals topLeft().
    for (const UIRectCorner& m : members) rawValue |= m.rawValue;
  }

  static constexpr UIRectCorner topLeft() { return UIRectCorner(kTopLeft); }
  static constexpr UIRectCorner topRight() { return UIRectCorner(kTopRight); }
  static constexpr UIRectCorner bottomLeft() { return UIRectCorner(kBottomLeft); }
  static constexpr UIRectCorner bottomRight() { return UIRectCorner(kBottomRight); }
  static constexpr UIRectCorner allCorners() { return UIRectCorner(kTopLeft | kTopRight | kBottomLeft | kBottomRight); }

  constexpr UIRectCorner unioned(UIRectCorner o) const { return UIRectCorner(rawValue | o.rawValue); }
  constexpr UIRectCorner intersection(UIRectCorner o) const { return UIRectCorner(rawValue & o.rawValue); }
  constexpr UIRectCorner symmetricDifference(UIRectCorner o) const { return UIRectCorner(rawValue ^ o.rawValue); }
  constexpr void insert(UIRectCorner o) { rawValue |= o.rawValue; }
  constexpr void remove(UIRectCorner o) { rawValue &= ~o.rawValue; }
  // True when every bit of o is also set here, so an empty o is contained in any set;
  // allCorners().contains({topLeft(), bottomRight()}) is true because 15 & 9 == 9.
  constexpr bool contains(UIRectCorner o) const { return (rawValue & o.rawValue) == o.rawValue; }
  // True when no bit lies outside of: topLeft (1) against allCorners (15) gives 1 & ~15 == 0, so
  // it is a subset.
  constexpr bool isSubset(UIRectCorner of) const { return (rawValue & ~of.rawValue) == 0; }
  constexpr bool isSuperset(UIRectCorner of) const { return of.isSubset(*this); }
  constexpr bool isDisjoint(UIRectCorner with) const { return (rawValue & with.rawValue) == 0; }
  constexpr bool isEmpty() const { return rawValue == 0; }
  friend constexpr bool operator==(UIRectCorner a, UIRectCorner b) { return a.rawValue == b.rawValue; }
};

}  // namespace kep
